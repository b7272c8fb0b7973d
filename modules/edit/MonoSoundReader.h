#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// The first sound stream of a local file decoded in order as 16-bit mono at
// 22050 Hz, scaled by a percentage (100 unchanged, samples clipped), the
// way the jobs edit sound. Only sound packets are decoded; a damaged packet
// is left out. Memory stays small however long the file is.
class MonoSoundReader {
public:
    MonoSoundReader() = default;
    ~MonoSoundReader();
    MonoSoundReader(const MonoSoundReader&) = delete;
    MonoSoundReader& operator=(const MonoSoundReader&) = delete;

    // False when the file cannot be opened or holds no decodable sound stream.
    bool Open(const std::string& path, int percent = 100);
    // Up to count samples: fewer only at the end, 0 once it is reached.
    std::size_t Read(std::int16_t* out, std::size_t count);
    // From the first sample again; false when the file cannot be opened again.
    bool Restart();
    void Close();
    // The file's length in seconds as its container tells it; 0 when unknown.
    double Seconds() const { return seconds_; }

private:
    // Decodes until samples are waiting or the end is reached.
    bool Fill();
    void Convert(const AVFrame* frame);
    void Flush();

    std::string path_;
    int percent_ = 100;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool inputEnded_ = false;
    bool ended_ = false;
    double seconds_ = 0;
    std::vector<std::int16_t> ready_;
    std::size_t head_ = 0;
    std::vector<float> convert_;
};
