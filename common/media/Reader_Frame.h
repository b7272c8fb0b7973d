#pragma once
#include <deque>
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

    AVFrame* frames[2] = {nullptr, nullptr};
    Decoder decoders[2];
    double lastMs[2] = {0, 0};
    bool drained[2] = {false, false};
    bool ready[2] = {false, false};
    int frameMs = 0;
    // The last video frame returned, null when none.
    AVFrame* lastVideo = nullptr;
    std::deque<AudioChunk> audioChunks;

private:
    int OpenDecoders();
    void ClearState();
    void Take(int kind, AVFrame** out);
    int lastFed_ = -1;
};
