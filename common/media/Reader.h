#pragma once
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

// The best video and sound stream of a file, handed by value to a writer so
// that its output matches. Unknown values are 0.
struct StreamInfo {
    int videoCodecId = 0;
    int videoBitRate = 0;
    int width = 0;
    int height = 0;
    double fps = 0;
    int pixFmt = 0;     // set by Reader_Frame
    int frameCount = 0; // declared by the container; 0 when it does not know
    long long durationMs = 0;
    int audioCodecId = 0;
    int audioBitRate = 0;
    int sampleRate = 0;
    int channelLayout = 0; // channel mask
    int frameSize = 0;
    int channels = 0;
    int sampleFmt = 0;    // set by Reader_Frame
    int quarterTurns = 0; // clockwise quarter turns that show the pictures upright (display matrix)
};

struct KeyFrameMark {
    int frame = 0; // position among the video packets, from 0
    double ms = 0;
};

// Demuxer of one local media file: the best video and sound stream, packets,
// seeking by milliseconds. Packets of other streams are skipped; a packet's
// stream index is 0 for video and 1 for sound.
class Reader {
public:
    Reader();
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // 0 or the library's negative code. Only local regular files are opened.
    virtual int Open(std::string path);
    virtual void FindStream(AVStream** out, int kind);
    // 0 with the next packet of the two streams (the reader's own, valid
    // until the next read) or the library's negative code (AVERROR_EOF at
    // the end). Both ended flags are set at the end of the file.
    virtual int ReadPacket(AVPacket** out);
    // To the key frame at or before ms; counters and end flags start again.
    virtual int Seek(int ms);
    virtual int Rewind();
    virtual double GetPosition();
    // 0 compatible, -1 another codec (or a stream missing on one side),
    // -2 another picture size or timing, -3 other sound.
    virtual int Compare(Reader* other, bool strict);
    virtual void Close();
    // 0 video, 1 sound; 0 when the stream or its duration is unknown.
    virtual double GetDuration(int stream);
    virtual bool IsOpen() { return isOpen; }
    void IndexKeyFrames();

    AVFormatContext* fmtCtx = nullptr;
    StreamInfo info;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket* packet = nullptr;
    std::string path;
    int packetCount[2] = {0, 0};
    bool ended[2] = {false, false};
    std::vector<KeyFrameMark> keyFrames;
    int packetMs = 0;
    bool isOpen = false;

protected:
    AVStream* StreamOf(int kind) const { return kind == 0 ? videoStream : audioStream; }
    void ResetCounters();
    double positionMs_ = 0;
};

// 0 duration in seconds, 1 frame count, 2 width, 3 height, 4 frames per
// second times 1000; 0 for anything unknown.
double GetVideoProperty(std::string path, int which);
int CompareCodecParams(const AVCodecParameters* a, const AVCodecParameters* b, bool strict);
// Clockwise quarter turns (0..3) that show a video stream's pictures
// upright, from its display matrix (a phone's "rotate" tag).
int QuarterTurns(const AVStream* video);
// Milliseconds of ts in tb; 0 for an unknown timestamp.
double TimestampMs(int64_t ts, AVRational tb);
// Milliseconds as an int, clamped to the int range (NaN: 0): times read from
// a damaged file can be anything.
int ClampMs(double ms);
// A count or size from a file as an int: 0 when it is negative or too large.
int CountOrZero(int64_t n);
