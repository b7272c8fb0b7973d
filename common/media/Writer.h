#pragma once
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

    const AVOutputFormat* outFmt = nullptr;
    AVFormatContext* fmtCtx = nullptr;
    std::string path;
    bool headerWritten = false;

protected:
    void CloseFile();
};
