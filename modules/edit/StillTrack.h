#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;
struct AVPacket;

// A track of still pictures for the tool in one file: each still PNG, shown
// from its time (microseconds) until the next one's. The tool opens one
// input and decodes a still only where the pictures change, instead of
// opening a file per still. The file is NUT, which keeps any time base.
class StillTrack {
public:
    StillTrack() = default;
    StillTrack(const StillTrack&) = delete;
    StillTrack& operator=(const StillTrack&) = delete;
    ~StillTrack();

    // Every still is size x size; false when the file cannot be made.
    bool Open(const std::string& path, QSize size);
    // The still as the track holds it (PNG); empty when it cannot be encoded
    // or is not of the track's size.
    QByteArray Encode(const QImage& still) const;
    // A still from fromUs on, after every earlier one.
    bool Add(const QByteArray& png, long long fromUs);
    // Writes the file's end and closes it.
    bool Close();

    // The tool's input of a track: its own reader, and a decoder without
    // frame threads (they would hold each still back by as many stills as
    // threads, and the video's pictures would pile up waiting for it).
    static void AddInput(std::vector<std::string>& args, const std::string& path);

private:
    AVFormatContext* out_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    QSize size_;
    long long lastUs_ = -1;
};
