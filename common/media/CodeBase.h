#pragma once
#include <deque>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Results of Decode and Encode.
constexpr int CODE_MORE = 0;  // the codec needs more input
constexpr int CODE_FRAME = 1; // one frame (or packet) was received
constexpr int CODE_END = 2;   // end of stream after a flush, or an error (see LastError)

// Holder of one codec context.
class CodeBase {
public:
    CodeBase() = default;
    virtual ~CodeBase();
    CodeBase(const CodeBase&) = delete;
    CodeBase& operator=(const CodeBase&) = delete;

    virtual int GetFrameSize();
    virtual AVRational GetTimeBase();
    virtual int GetPixFmt();
    virtual int GetSampleFmt();
    // Frees the context; closing twice is harmless.
    virtual void Close();

    bool IsOpen() const { return ctx != nullptr; }
    // The library's code of the last failure, 0 when none; tells an error
    // apart from the end of the stream after CODE_END.
    int LastError() const { return lastError; }

    AVCodecContext* ctx = nullptr;
    const AVCodec* codec = nullptr;
    int rate = 0;

protected:
    int lastError = 0;
};

class Decoder : public CodeBase {
public:
    ~Decoder() override;
    // Opens a decoder for the stream's codec parameters; 0 or the library's
    // code. threads 0: as many as the library finds useful.
    int Open(const AVCodecParameters* par, AVRational packetTimeBase = AVRational{0, 1}, int threads = 0);
    void Close() override;
    // Hands the packet (null: start draining) to the decoder and takes at
    // most one frame. A packet that the decoder cannot take yet is kept and
    // handed over before anything else, so no input is lost; Decode(null)
    // after the end of the input returns every frame still held, then 2.
    virtual int Decode(const AVPacket* packet, AVFrame* frame);
    // Takes one more frame without new input (a packet can hold several).
    int Receive(AVFrame* frame);
    // Forgets all input and output (after a seek).
    void Flush();

private:
    int Pump(AVFrame* frame);
    std::deque<AVPacket*> queue_;
    bool drainWanted_ = false;
    bool drainSent_ = false;
};

// Frame threads of libx264 for a file written as fast as it can be: one per
// core, at most 16. The library's own default, one and a half per core, keeps
// frames waiting on each other rather than running.
int PictureEncoderThreads(unsigned cores);

class Encoder : public CodeBase {
public:
    ~Encoder() override;
    // Video (a video codec id): widthOrLayout is the width, rate the frame rate.
    // Audio: widthOrLayout is the channel mask, height 0, rate the sample rate.
    // 0 or the library's negative code; a failed open leaves no context.
    int Open(AVCodecID id, int bitRate, uint64_t widthOrLayout, int height, double rate);
    void Close() override;
    // Set before Open: a picture leaves the encoder within about half a
    // second (a short look-ahead, few frame threads), for a file that is
    // read while it is written.
    bool lowDelay = false;
    // Set before Open: pictures leave the encoder in display order (no B
    // pictures), so a file's decoding times are its pictures' own times and
    // pictures of uneven durations keep them in the container.
    bool displayOrder = false;
    virtual int CopyParamsTo(AVStream* stream);
    virtual void SetSize(int width, int height);
    // Sends the frame (null: drain) and takes at most one packet.
    virtual int Encode(const AVFrame* frame, AVPacket* packet);
    // Takes one more packet without new input.
    int Receive(AVPacket* packet);

private:
    int Pump(AVPacket* packet);
    std::deque<AVFrame*> queue_;
    bool drainWanted_ = false;
    bool drainSent_ = false;
};
