#pragma once
#include <deque>
#include <functional>
#include <memory>

#include "CodeBase.h"
#include "Reader.h"

// Decoded sound queued for a player: data holds size bytes (and one more).
struct AudioChunk {
    std::unique_ptr<uint8_t[]> data;
    int size = 0;
    int ms = 0;
};

// A Reader that decodes both streams. Frames come in file order while the
// file lasts; after its end the frames still held by the decoders follow,
// the earlier of the two first.
class Reader_Frame : public Reader {
public:
    Reader_Frame();
    ~Reader_Frame() override;

    int Open(std::string path) override;
    // 1 with the next frame in *out (the reader's own, valid until the next
    // call; a video frame has a positive width), 0 when nothing is left.
    virtual int ReadFrame(AVFrame** out);
    // Decodes the packet (its stream index 0 or 1) or, with null, drains the
    // decoder of stream index. 1 frame, 0 more input, 2 end or error. The
    // packet is released.
    int DecodePacket(AVPacket* packet, AVFrame** out, int index);
    void ResetDecoders();
    // Seeking also empties the decoders, so no frame of the old position
    // comes out afterwards.
    int Seek(int ms) override;
    int Rewind() override;
    void Close() override;
    // Positions the reader for a player's seek and decodes up to the first
    // picture at or after targetMs, which becomes pendingVideo; the sound
    // decoded from targetMs on is queued in audioChunks as 16-bit
    // interleaved samples. Mode 1 and 3 start at the key frame at or before
    // the target, mode -1 at the start of the file, mode 2 where the reader
    // stands. Returns 1 with a pending picture, 0 without. In mode 1 the
    // sound is read first: onSoundAtTarget is called once audioChunks holds
    // the sound from the target on (it may take them), before the pictures
    // up to the target are decoded.
    int SeekQueueAudio(int targetMs, int mode);
    // Copies the frame's sound as 16-bit interleaved samples into a chunk;
    // false when the converter cannot take it.
    bool QueueAudio(class AudioFrame& converter, AVFrame* frame, int ms);
    // A sound converter from the decoder's format to 16-bit interleaved
    // samples at the same rate and layout; null without a sound decoder.
    std::unique_ptr<class AudioFrame> MakeS16Converter();

    AVFrame* frames[2] = {nullptr, nullptr};
    Decoder decoders[2];
    double lastMs[2] = {0, 0};
    bool drained[2] = {false, false};
    bool ready[2] = {false, false};
    int frameMs = 0;
    // The last video frame returned, null when none.
    AVFrame* lastVideo = nullptr;
    std::deque<AudioChunk> audioChunks;
    // The picture a seek stopped at (the reader's own), null when none.
    AVFrame* pendingVideo = nullptr;
    std::function<void()> onSoundAtTarget;
    // Threads of the picture decoder, set before Open; 0: as many as the
    // library finds useful; -1: as few as decoding in real time needs (one
    // per 1280x720 pictures' worth of pixels, at most 4).
    int pictureThreads = 0;

private:
    // Reads ahead to the sound at the target, keeping the picture packets
    // passed on the way for ReadFrame.
    void ReadSoundFirst(int targetMs, class AudioFrame* converter);
    // Time of the picture key frame at or before targetMs, as the index
    // says; targetMs when unknown.
    int KeyFrameMsBefore(int targetMs) const;
    int OpenDecoders();
    void ClearState();
    void Take(int kind, AVFrame** out);
    int lastFed_ = -1;
    AVFrame* seekFrame_ = nullptr;
    std::deque<AVPacket*> held_; // picture packets read ahead, in file order
};
