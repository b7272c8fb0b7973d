#pragma once
#include <map>

#include "CodeBase.h"
#include "Reader.h"
#include "Writer.h"

// A Writer with one video and one sound stream and their encoders (the
// video stream alone when `pictureOnly` is set before Open). Frames
// must already have the encoders' size and format (see VideoFrame and
// AudioFrame). Every encoder runs at 600000 bit/s for pictures and 64000
// bit/s for sound, whatever rates the caller passes.
class Writer_Frame : public Writer {
public:
    Writer_Frame();
    ~Writer_Frame() override;

    // As Writer::Open, then adds the video and the sound stream.
    int Open(std::string path) override;
    // Drains both encoders (sound first), then writes the trailer: 0 or the
    // first failure.
    int WriteTrailer() override;
    // The output gets the input's picture size, frame rate, sample rate and
    // channel layout.
    virtual int SetEncoders(StreamInfo info);
    // 0 or the library's negative code.
    virtual int OpenEncoders(int videoBitRate, double fps, int width, int height, int audioBitRate, int sampleRate,
                             int channelLayout);
    // Opens the sound encoder only: the video stream takes the parameters
    // of `video`, an open encoder that the caller runs (one encoder can
    // feed several files in turn) and whose packets it hands to
    // WriteVideoPacket. 0 or the library's negative code.
    int OpenSoundEncoder(Encoder& video, int sampleRate, int channelLayout);
    // Writes a packet of that encoder with `start` (in the encoder's time
    // base) taken off its timestamps. 0 or the library's negative code.
    int WriteVideoPacket(AVPacket* packet, Encoder& video, int64_t start);
    // True when the next video frame is due no later than the next sound frame.
    bool NeedVideo();
    // Stamps the frame with its stream's next timestamp, encodes it and
    // writes every packet it gives. A frame of width below 1 is sound. Null
    // is ignored. 0 or the library's negative code.
    // With a picture encoder in display order (Encoder::displayOrder), a
    // caller may move nextPts[0] on before a picture: the picture before
    // lasts until it.
    int WriteFrame(AVFrame* frame);
    // With a picture encoder in display order: the last picture lasts until
    // `end` (in the encoder's time base).
    void EndPictures(int64_t end);

    bool pictureOnly = false;                  // no sound stream, no sound encoder
    AVStream* streams[2] = {nullptr, nullptr}; // video, sound
    Encoder encoders[2];
    int64_t nextPts[2] = {0, 0};
    AVPacket* packet = nullptr;

    static constexpr int kVideoBitRate = 600000;
    static constexpr int kAudioBitRate = 64000;

private:
    // Writes every packet the encoder has ready (all of them when draining).
    int WritePackets(int kind);
    // Stamps the packet for its stream and writes it.
    int WriteEncoded(int kind);
    int WriteEncoded(int kind, AVRational timeBase);
    int OpenSound(int sampleRate, int channelLayout);

    // The pictures in the encoder by timestamp, each with how long it lasts.
    std::map<int64_t, int64_t> durations_;
    int64_t lastPicture_ = -1;
};
