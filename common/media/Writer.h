#pragma once
#include <chrono>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// Muxer of one output file; the container follows the file name's extension.
// Nothing reaches the disk before WriteHeader, and nothing after a failure.
class Writer {
public:
    Writer() = default;
    virtual ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // 0 or the library's negative code (no container for the extension).
    virtual int Open(std::string path);
    // A stream with the container's default codec of its kind.
    virtual void AddStream(AVStream** out, bool audio);
    // Opens the file and writes the header: 0 or the library's negative code;
    // headerWritten only on success.
    virtual int WriteHeader(AVDictionary** options);
    // Writes the trailer and closes the file: 0 or the library's code.
    virtual int WriteTrailer();
    // Interleaved write once the header is written; before that the packet is
    // dropped. 0 or the library's negative code.
    virtual int WritePacket(AVPacket* packet);

    // Written as it is made (call before WriteHeader): an mp4 or mov file is
    // written in fragments (one per key frame or per second, whichever comes
    // first), each handed to the kernel as soon as it is complete, and the
    // file is synced to the disk at least every syncSeconds. Whatever ends
    // the process, the file holds what was written up to the last fragment.
    void SetGrowing(double syncSeconds = 5.0);
    bool Growing() const { return growing_; }

    const AVOutputFormat* outFmt = nullptr;
    AVFormatContext* fmtCtx = nullptr;
    std::string path;
    bool headerWritten = false;

    static bool IsMp4Family(const AVOutputFormat* format);

protected:
    void CloseFile();

private:
    int OpenGrowingFile();
    static int WriteOut(void* opaque, uint8_t* data, int size);
    static int64_t SeekOut(void* opaque, int64_t offset, int whence);

    bool growing_ = false;
    double syncSeconds_ = 5.0;
    int fd_ = -1;
    std::chrono::steady_clock::time_point lastSync_{};
};
