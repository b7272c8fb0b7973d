/*
 * Cuts the incoming frames into runs that either go out as source packets or are encoded by a
 * worker thread. Add copies a frame into slots_, Step turns what can already be decided into
 * pieces at the back of running_, and Collect takes pieces from the front and feeds their packets
 * to the sink, which keeps the order. Finish does the same for what is left. Slots, counters and
 * the sink are used on the calling thread alone; a worker touches only its own Piece. A failure
 * sets failed_ for good.
 */
#include "SoundChunks.h"

#include <algorithm>
#include <cstdint>
#include <thread>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

#include "CodeBase.h"

// One run of frames and its packets. Once started, the worker has the fields to itself until it is
// joined, so ok and packets may be read only after that; a copied run has no worker and starts
// with ok set.
struct SoundChunks::Piece {
    std::vector<AVFrame*> frames; // from frame index from on
    int64_t from = 0;
    int64_t keepFrom = 0; // frame indexes of the packets kept: [keepFrom, keepTo)
    int64_t keepTo = 0;   // INT64_MAX for the last piece
    int frameSize = 1024;
    std::vector<AVPacket*> packets;
    bool ok = false;
    std::thread worker;

    ~Piece()
    {
        if (worker.joinable())
            worker.join();
        for (AVFrame*& f : frames)
            av_frame_free(&f);
        for (AVPacket*& p : packets)
            av_packet_free(&p);
    }

    void Run(AVCodecID codec, int bitRate, uint64_t mask, int rate)
    {
        Encoder enc;
        AVPacket* packet = av_packet_alloc();
        ok = packet && enc.Open(codec, bitRate, mask, 0, rate) >= 0;
        const AVRational samples{1, rate};
        // A packet of pts p (samples from this encoder's start) holds the
        // frame that decodes to samples p..p+size: frame index from + p / size.
        auto take = [&] {
            av_packet_rescale_ts(packet, enc.ctx->time_base, samples);
            const int64_t local = packet->pts;
            // With frameSize 1024 and from 254, a packet at sample 2048 has index 256 and moves by
            // 254 * 1024 to 262144. Samples before 0 give from - 1, which only the first piece
            // keeps.
            const int64_t index = from + (local >= 0 ? local / frameSize : -1);
            if (index >= keepFrom && index < keepTo) {
                const int64_t shift = from * frameSize;
                packet->pts += shift;
                packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts + shift;
                packets.push_back(av_packet_clone(packet));
                if (!packets.back())
                    ok = false;
            }
            av_packet_unref(packet);
        };
        int64_t pts = 0;
        for (std::size_t k = 0; ok && k <= frames.size(); ++k) {
            AVFrame* f = k < frames.size() ? frames[k] : nullptr;
            if (f) {
                f->pts = pts;
                pts += f->nb_samples;
            }
            int r = enc.Encode(f, packet);
            while (ok && r == CODE_FRAME) {
                take();
                r = enc.Receive(packet);
            }
            // After a frame the encoder must want more input; after the closing null it must have
            // reached its end without an error.
            ok = ok && (f ? r == CODE_MORE : (r == CODE_END && enc.LastError() >= 0));
        }
        av_packet_free(&packet);
    }
};

// hardware_concurrency may return 0 when it cannot tell; the clamp then gives 2 workers.
SoundChunks::SoundChunks(AVCodecID codec, int bitRate, uint64_t channelMask, int sampleRate,
                         std::function<bool(AVPacket*)> sink)
    : codec_(codec), bitRate_(bitRate), mask_(channelMask), rate_(sampleRate), sink_(std::move(sink)),
      workers_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4))
{
}

SoundChunks::~SoundChunks()
{
    running_.clear();
    for (Slot& slot : slots_) {
        av_frame_free(&slot.frame);
        av_packet_free(&slot.source);
    }
}

// source is owned here from the call on, so the failing paths free it as well.
bool SoundChunks::Add(const AVFrame* in, AVPacket* source)
{
    AVFrame* f = failed_ || !in ? nullptr : av_frame_alloc();
    if (!f) {
        av_packet_free(&source);
        return failed_ = true, false;
    }
    f->format = in->format;
    f->nb_samples = in->nb_samples;
    f->sample_rate = in->sample_rate;
    if (av_channel_layout_copy(&f->ch_layout, &in->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0 ||
        av_frame_copy(f, in) < 0) {
        av_frame_free(&f);
        av_packet_free(&source);
        return failed_ = true, false;
    }
    slots_.push_back(Slot{f, source, source != nullptr});
    ++received_;
    return Step(false) && Collect(workers_);
}

bool SoundChunks::Offered(int64_t k) const
{
    return k >= first_ && k < first_ + static_cast<int64_t>(slots_.size()) &&
           slots_[static_cast<std::size_t>(k - first_)].offered;
}

bool SoundChunks::Copies(int64_t k) const
{
    // Frame 0 has no left neighbour and the last frame no right one, so both are always encoded.
    return k >= 1 && Offered(k - 1) && Offered(k) && Offered(k + 1);
}

bool SoundChunks::Step(bool finishing)
{
    for (;;) {
        // A frame is decided once the one after it has come.
        const int64_t decided = finishing ? received_ : received_ - 1;
        if (next_ >= decided)
            break;
        if (Copies(next_)) {
            auto piece = std::make_unique<Piece>();
            piece->ok = true;
            for (; next_ < decided && Copies(next_); ++next_) {
                AVPacket*& p = slots_[static_cast<std::size_t>(next_ - first_)].source;
                const int size = slots_[static_cast<std::size_t>(next_ - first_)].frame->nb_samples;
                // Frame k starts at sample k * size, the timestamp Piece::Run gives an encoded
                // packet of the same index, so both kinds line up.
                p->pts = p->dts = next_ * size;
                p->duration = size;
                piece->packets.push_back(p);
                p = nullptr;
                ++copied_;
            }
            running_.push_back(std::move(piece));
            continue;
        }
        int64_t to = next_;
        while (to < decided && !Copies(to) && to - next_ < kPieceFrames)
            ++to;
        const bool last = finishing && to == received_;
        // With nothing to copy, the first piece covers frames 0 to 255 and starts when 258 frames
        // are in: 256 plus the two of the tail.
        if (!finishing && ((to == decided && to - next_ < kPieceFrames) || received_ < to + kTail))
            break; // the run may go on, or what follows it has not come
        if (!Launch(next_, to, last))
            return false;
        next_ = to;
    }
    // Frames only the next piece's lead still needs stay.
    while (!slots_.empty() && first_ < next_ - kLead) {
        av_frame_free(&slots_.front().frame);
        av_packet_free(&slots_.front().source);
        slots_.pop_front();
        ++first_;
    }
    return true;
}

bool SoundChunks::Launch(int64_t keepFrom, int64_t keepTo, bool last)
{
    auto piece = std::make_unique<Piece>();
    piece->from = std::max<int64_t>(0, keepFrom - kLead);
    piece->keepFrom = keepFrom == 0 ? INT64_MIN : keepFrom; // the first keeps the priming packet
    piece->keepTo = last ? INT64_MAX : keepTo;
    const int64_t to = last ? received_ : std::min(received_, keepTo + kTail);
    for (int64_t k = piece->from; k < to; ++k) {
        // A clone shares the samples but has its own pts field, so neighbouring pieces can use the
        // same frame at once and the slot may be dropped.
        AVFrame* f = k >= first_ && k - first_ < static_cast<int64_t>(slots_.size())
                         ? av_frame_clone(slots_[static_cast<std::size_t>(k - first_)].frame)
                         : nullptr;
        if (!f)
            return failed_ = true, false;
        piece->frames.push_back(f);
    }
    if (!piece->frames.empty())
        piece->frameSize = piece->frames.front()->nb_samples;
    Piece* p = piece.get();
    const AVCodecID codec = codec_;
    const int bitRate = bitRate_;
    const uint64_t mask = mask_;
    const int rate = rate_;
    p->worker = std::thread([p, codec, bitRate, mask, rate] { p->Run(codec, bitRate, mask, rate); });
    running_.push_back(std::move(piece));
    return true;
}

// Waits for the oldest piece while more than keep are pending, which bounds the frames and packets
// held in memory. The sink gets a borrowed packet: the piece frees it when it goes.
bool SoundChunks::Collect(std::size_t keep)
{
    while (running_.size() > keep) {
        std::unique_ptr<Piece> piece = std::move(running_.front());
        running_.pop_front();
        if (piece->worker.joinable())
            piece->worker.join();
        if (!piece->ok)
            return failed_ = true, false;
        for (AVPacket* p : piece->packets)
            if (!sink_(p))
                return failed_ = true, false;
    }
    return true;
}

bool SoundChunks::Finish()
{
    if (failed_)
        return false;
    // Without any frame, an empty piece still opens an encoder and flushes it.
    if (received_ == 0 && !Launch(0, 0, true))
        return false;
    return Step(true) && Collect(0);
}
