#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVFrame;
struct AVPacket;

// Encodes one sound track in pieces on several threads, so a long track
// takes a fraction of one encoder's time. Every piece has its own encoder,
// fed from two frames before its first (so its first kept packet has the
// same history as in one long run) to two frames after its last (its window
// choice sees what follows); only the piece's own packets are kept. A frame
// may come with the source's packet that decodes to it: when its neighbours
// came with theirs too (so the packets that overlap it hold the same sound),
// that packet goes out as it is and the frame is not encoded. The packets
// come out in order, with the timestamps one encoder would have given them,
// on the thread that calls Add and Finish.
class SoundChunks {
public:
    // The encoder's codec, bit rate, channel mask and sample rate; sink
    // takes each packet (timestamps in samples) and returns false to stop.
    SoundChunks(AVCodecID codec, int bitRate, uint64_t channelMask, int sampleRate,
                std::function<bool(AVPacket*)> sink);
    ~SoundChunks();
    SoundChunks(const SoundChunks&) = delete;
    SoundChunks& operator=(const SoundChunks&) = delete;

    // The next frame of the encoder's frame size (copied) and, when there is
    // one, the source's packet that decodes to it (taken over); false on
    // failure.
    bool Add(const AVFrame* frame, AVPacket* source = nullptr);
    // Frames that went out as the source's packets.
    int64_t Copied() const { return copied_; }
    // Encodes what is left (the last frame may be short) and hands out the
    // rest of the packets; false on failure.
    bool Finish();

    // Frames a piece keeps; the pieces encoded at once.
    static constexpr int64_t kPieceFrames = 256;
    // The samples of a frame whose source packets may go out as they are.
    static constexpr int64_t kFrameSize = 1024;
    static constexpr int64_t kLead = 2;
    static constexpr int64_t kTail = 2;

private:
    struct Piece;
    struct Slot {
        AVFrame* frame = nullptr;
        AVPacket* source = nullptr;
        bool offered = false; // stays when the packet has gone out
    };
    bool Offered(int64_t k) const;
    bool Copies(int64_t k) const;
    bool Step(bool finishing);
    bool Launch(int64_t from, int64_t to, bool last);
    bool Collect(std::size_t keep);

    AVCodecID codec_;
    int bitRate_;
    uint64_t mask_;
    int rate_;
    std::function<bool(AVPacket*)> sink_;
    std::size_t workers_;
    std::deque<Slot> slots_; // from frame index first_ on
    int64_t first_ = 0;
    int64_t received_ = 0;
    int64_t next_ = 0; // the first frame not yet in a piece
    int64_t copied_ = 0;
    std::deque<std::unique_ptr<Piece>> running_;
    bool failed_ = false;
};
