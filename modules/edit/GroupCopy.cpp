/*
 * Cuts or joins H.264 files mostly without re-encoding pictures. Plan reads the source's packets
 * once and accepts it only if its groups are closed and evenly spaced; Pass reads it again, copies
 * a group whose pictures all go to one output and decodes the others. A second thread decodes the
 * sound and uses the spans posted for each picture to choose which samples go where. CopyOutput
 * puts copied and encoded packets in one track, and GroupJoin runs several planned sources into
 * one shared CopyOutput. Plan must succeed before Run.
 */
#include "GroupCopy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "CodeBase.h"
#include "FrameOutput.h"
#include "JobReporter.h"
#include "SoundChunks.h"
#include "SoundQueue.h"
#include "Writer_Frame.h"

namespace {

using Nals = std::vector<std::vector<uint8_t>>;

// The parameter sets of an avcC record; empty when it is not one with
// four-byte lengths.
Nals FromAvcC(const uint8_t* d, int size)
{
    // The result holds the sequence sets first, then the picture sets, since that is their order
    // in the record. The smallest record is 7 bytes: five of header and two counts. Anything cut
    // short or of length zero gives an empty list, which Compatible treats as a refusal.
    Nals nals;
    if (!d || size < 7 || d[0] != 1 || (d[4] & 3) != 3)
        return {};
    int pos = 5;
    for (int kind = 0; kind < 2; ++kind) {
        if (pos >= size)
            return {};
        const int count = kind == 0 ? (d[pos] & 0x1f) : d[pos];
        ++pos;
        for (int k = 0; k < count; ++k) {
            if (pos + 2 > size)
                return {};
            const int len = (d[pos] << 8) | d[pos + 1];
            pos += 2;
            if (len <= 0 || pos + len > size)
                return {};
            nals.emplace_back(d + pos, d + pos + len);
            pos += len;
        }
    }
    return nals;
}

// The units of an Annex B stream (start codes taken off, and the zeros that
// trail a unit).
Nals FromAnnexB(const uint8_t* d, int size)
{
    Nals nals;
    int i = 0;
    // Only the three-byte code is searched. With 00 00 00 01 the match is at the second zero, and
    // the first is removed as a trailing zero of the unit before.
    auto startAt = [&](int p) { return p + 2 < size && d[p] == 0 && d[p + 1] == 0 && d[p + 2] == 1; };
    while (i < size && !startAt(i))
        ++i;
    while (i < size) {
        const int begin = i + 3;
        int end = begin;
        while (end < size && !startAt(end))
            ++end;
        int last = end;
        // An H.264 unit does not end in a zero byte, so this takes off padding and nothing of the
        // unit.
        while (last > begin && d[last - 1] == 0)
            --last;
        if (last > begin)
            nals.emplace_back(d + begin, d + last);
        i = end;
    }
    return nals;
}

void AppendPrefixed(std::vector<uint8_t>& out, const std::vector<uint8_t>& nal)
{
    const auto n = static_cast<uint32_t>(nal.size());
    // Big-endian: a unit of 300 bytes gets 00 00 01 2C in front.
    const uint8_t len[4] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
    out.insert(out.end(), len, len + 4);
    out.insert(out.end(), nal.begin(), nal.end());
}

std::vector<uint8_t> Prefixed(const Nals& nals)
{
    std::vector<uint8_t> out;
    for (const auto& n : nals)
        AppendPrefixed(out, n);
    return out;
}

// profile_idc of the first sequence parameter set; -1 when there is none.
int ProfileOf(const Nals& nals)
{
    for (const auto& n : nals)
        if (n.size() > 3 && (n[0] & 0x1f) == 7)
            return n[1];
    return -1;
}

// A new packet of `data` with `front` before it and p's properties.
AVPacket* Repacked(const AVPacket* p, const std::vector<uint8_t>& front, const uint8_t* data, std::size_t size)
{
    AVPacket* out = av_packet_alloc();
    // The properties carry timestamps, flags and side data but not the payload, which is copied
    // below. The caller owns the result; a failure frees the half-made packet and gives null.
    if (!out || av_new_packet(out, static_cast<int>(front.size() + size)) < 0 || av_packet_copy_props(out, p) < 0) {
        av_packet_free(&out);
        return nullptr;
    }
    if (!front.empty())
        std::memcpy(out->data, front.data(), front.size());
    if (size > 0)
        std::memcpy(out->data + front.size(), data, size);
    return out;
}

} // namespace

// One output file: copied and newly encoded pictures in one track (given in
// decoding order, timestamps in pictures), and sound encoded from decoded
// samples, made to end with the pictures.
class CopyOutput {
public:
    CopyOutput() : packet_(av_packet_alloc()) {}
    ~CopyOutput()
    {
        // Goes first because its callback writes through this object, and its threads may still be
        // at work.
        chunks_.reset();
        for (auto& o : offers_)
            av_packet_free(&o.second);
        seam_.reset();
        av_packet_free(&packet_);
    }

    bool Open(const std::string& path, const AVCodecParameters* par, bool inBand, const StreamInfo& info, int delay)
    {
        info_ = info;
        delay_ = delay;
        soundless_ = !HasSound(info);
        if (!packet_ || writer_.Open(path) < 0 || !Writer::IsMp4Family(writer_.outFmt))
            return false;
        writer_.AddStream(&video_, false);
        if (!video_ || avcodec_parameters_copy(video_->codecpar, par) < 0)
            return false;
        // Parameter sets inside the samples need the avc3 tag; with avc1 they would have to be in
        // the header alone. Tag 0 leaves the choice to the muxer.
        video_->codecpar->codec_tag = inBand ? MKTAG('a', 'v', 'c', '3') : 0;
        // One tick of this time base is one picture: 25 fps gives 1000/25000 s. Picture timestamps
        // in this class are counted in pictures until WriteVideo rescales them, as the muxer may
        // pick another time base in WriteHeader.
        const int ticks = static_cast<int>(info.fps * 1000);
        timeBase_ = AVRational{1000, ticks};
        video_->time_base = timeBase_;
        video_->avg_frame_rate = av_inv_q(timeBase_);
        if (!soundless_) {
            writer_.AddStream(&audio_, true);
            if (!audio_ ||
                sound_.Open(audio_->codecpar->codec_id, Writer_Frame::kAudioBitRate,
                            static_cast<uint32_t>(FrameOutput::ChannelMask(info)), 0, info.sampleRate) < 0 ||
                sound_.CopyParamsTo(audio_) < 0)
                return false;
            audio_->time_base = AVRational{1, info.sampleRate};
            const AVCodecContext* a = sound_.ctx;
            // The sound encoder above only gives the track its parameters:
            // the pieces have encoders of their own, on threads of their own.
            chunks_ = std::make_unique<SoundChunks>(
                a->codec_id, Writer_Frame::kAudioBitRate, static_cast<uint32_t>(FrameOutput::ChannelMask(info)),
                info.sampleRate, [this](AVPacket* p) { return WriteSoundPacket(p); });
            if (!queue_.Open(a->sample_fmt, a->ch_layout, a->sample_rate, a->frame_size,
                             (a->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                                 (a->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)))
                return false;
        }
        return writer_.WriteHeader(nullptr) >= 0;
    }

    // A packet with length-prefixed units and its pts in pictures; taken over.
    bool WriteVideo(AVPacket* p)
    {
        // Packets come in decoding order, so dts simply counts up, shifted down by the reorder
        // delay. With delay 1, packets of pts 0, 3, 1, 2 get dts -1, 0, 1, 2 and pass; with delay
        // 0 the third would have pts 1 below dts 2 and be refused.
        p->dts = written_ - delay_;
        p->duration = 1;
        if (p->pts == AV_NOPTS_VALUE || p->pts < p->dts) {
            av_packet_free(&p);
            return false;
        }
        ++written_;
        p->stream_index = video_->index;
        av_packet_rescale_ts(p, timeBase_, video_->time_base);
        // Sound packets may be written at the same moment, and the muxer takes one call at a time.
        const std::lock_guard<std::mutex> lock(writing_);
        const int r = writer_.WritePacket(p);
        av_packet_free(&p);
        return r >= 0;
    }

    // Encodes a decoded picture into the next slot: the first after a copied
    // group (or at the start) opens a new run with a key frame.
    bool Encode(AVFrame* picture, const std::vector<uint8_t>& params, bool inBand)
    {
        if (!seam_) {
            seam_ = std::make_unique<Encoder>();
            if (seam_->Open(AV_CODEC_ID_H264, Writer_Frame::kVideoBitRate,
                            static_cast<uint64_t>(video_->codecpar->width), video_->codecpar->height, info_.fps) < 0)
                return false;
            keyNext_ = true;
        }
        // Only a pointer is kept, and WriteEncoded may use it as late as EndRun, so the caller's
        // vector has to outlive the run.
        params_ = &params;
        inBand_ = inBand;
        picture->pict_type = keyNext_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        // placed counts slots given out, not packets written: the encoder may hold this picture
        // back until a later call or EndRun.
        picture->pts = placed++;
        keyNext_ = false;
        return Drain(seam_->Encode(picture, packet_));
    }

    // Ends the run of encoded pictures: the encoder gives out the rest.
    bool EndRun()
    {
        if (!seam_)
            return true;
        const bool ok = Drain(seam_->Encode(nullptr, packet_)) && seam_->LastError() >= 0;
        // A drained encoder takes no more pictures, so the next Encode builds a new one, which
        // starts with a key frame.
        seam_.reset();
        return ok;
    }

    bool AddSound(const AVFrame* samples) { return soundless_ || (queue_.Add(samples) && WriteSound(LLONG_MAX)); }

    // The output's sample where picture k starts.
    int64_t SampleAt(long long k) const
    {
        return soundless_ ? 0 : av_rescale_q(k, timeBase_, AVRational{1, info_.sampleRate});
    }
    // Samples handed to the sound so far.
    int64_t SoundAdded() const { return soundless_ ? 0 : queue_.Sent() + queue_.Queued(); }

    // Whether the source's sound packets of these parameters decode as the
    // track's own (the same encoder's parameters: AAC of the same rate,
    // channels and frame size).
    bool TakesPackets(const AVCodecParameters* source) const
    {
        const AVCodecContext* a = sound_.ctx;
        // A difference in the decoder setup bytes could make a copied packet decode wrongly in
        // this track, so they are compared byte for byte.
        return !soundless_ && source && a && source->codec_id == a->codec_id && source->sample_rate == a->sample_rate &&
               source->ch_layout.nb_channels == a->ch_layout.nb_channels && a->frame_size == SoundChunks::kFrameSize &&
               a->extradata && source->extradata_size == a->extradata_size &&
               std::memcmp(source->extradata, a->extradata, static_cast<std::size_t>(a->extradata_size)) == 0;
    }
    // The source's packet that decodes to the sound frame k (a copy is kept).
    void Offer(int64_t k, const AVPacket* p)
    {
        if (k < nextFrame_ || offers_.count(k))
            return;
        if (AVPacket* copy = av_packet_clone(p))
            offers_[k] = copy;
    }

    // The sound so far ends with the pictures so far.
    bool AlignSound()
    {
        if (soundless_)
            return true;
        // The limit follows placed, so missing sound becomes silence and surplus is cut. While the
        // sound thread runs, the queue is its own; AlignSound is used only before that thread
        // starts or after it was joined.
        const long long limit = av_rescale_q(placed, timeBase_, AVRational{1, info_.sampleRate});
        return queue_.Align(limit) && WriteSound(limit);
    }

    bool Finish()
    {
        // Pictures are drained first, then the sound is aligned, its last short frame and the
        // chunk encoders are finished, and the trailer follows the last packet. The later steps
        // run even after a failure.
        bool ok = EndRun() && AlignSound();
        if (!soundless_) {
            if (AVFrame* rest = queue_.Rest())
                ok = EncodeSound(rest) && ok;
            ok = EncodeSound(nullptr) && ok;
        }
        return writer_.WriteTrailer() >= 0 && ok;
    }

    long long placed = 0; // pictures written so far

private:
    bool Drain(int r)
    {
        while (r == CODE_FRAME) {
            if (!WriteEncoded())
                return false;
            r = seam_->Receive(packet_);
        }
        return r == CODE_MORE || (r == CODE_END && seam_->LastError() >= 0);
    }

    bool WriteEncoded()
    {
        // The encoder gives start codes, while the track holds units with four-byte lengths like
        // the source's, so every unit is rewritten. On a key frame the encoder's own sets go in
        // front when the track carries sets in band; otherwise they equal those in the header.
        av_packet_rescale_ts(packet_, seam_->ctx->time_base, timeBase_);
        std::vector<uint8_t> body;
        for (const auto& nal : FromAnnexB(packet_->data, packet_->size))
            AppendPrefixed(body, nal);
        static const std::vector<uint8_t> none;
        const bool key = packet_->flags & AV_PKT_FLAG_KEY;
        AVPacket* p = Repacked(packet_, key && inBand_ ? *params_ : none, body.data(), body.size());
        av_packet_unref(packet_);
        return p && WriteVideo(p);
    }

    bool WriteSound(long long limit)
    {
        while (AVFrame* s = queue_.Next(limit))
            if (!EncodeSound(s))
                return false;
        return true;
    }

    bool EncodeSound(AVFrame* s)
    {
        if (!s)
            return chunks_->Finish();
        AVPacket* source = nullptr;
        // nextFrame_ numbers the sound frames in the order they leave the queue, and an offer with
        // the same number goes along with its frame. Erasing without freeing hands the packet on
        // to chunks_.
        auto it = offers_.find(nextFrame_);
        if (it != offers_.end()) {
            source = it->second;
            offers_.erase(it);
        }
        // Offers for frames gone by are of no use any more.
        while (!offers_.empty() && offers_.begin()->first < nextFrame_) {
            av_packet_free(&offers_.begin()->second);
            offers_.erase(offers_.begin());
        }
        ++nextFrame_;
        return chunks_->Add(s, source);
    }

    bool WriteSoundPacket(AVPacket* p)
    {
        p->stream_index = audio_->index;
        av_packet_rescale_ts(p, AVRational{1, info_.sampleRate}, audio_->time_base);
        const std::lock_guard<std::mutex> lock(writing_);
        return writer_.WritePacket(p) >= 0;
    }

    Writer writer_;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    AVRational timeBase_{1, 25};
    StreamInfo info_;
    int delay_ = 0;
    bool soundless_ = false;
    // Counts packets in decoding order; it trails placed while seam_ holds pictures and catches up
    // in EndRun.
    long long written_ = 0;
    std::unique_ptr<Encoder> seam_;
    bool keyNext_ = false;
    const std::vector<uint8_t>* params_ = nullptr;
    bool inBand_ = false;
    Encoder sound_;
    std::unique_ptr<SoundChunks> chunks_;
    int64_t nextFrame_ = 0; // the sound frame handed on next
    std::map<int64_t, AVPacket*> offers_;
    SoundQueue queue_;
    AVPacket* packet_ = nullptr; // pictures
    std::mutex writing_;         // the muxer takes both
};

GroupCopy::GroupCopy(JobReporter* reporter, const std::atomic<bool>* stop1, const std::atomic<bool>* stop2)
    : reporter_(reporter), stops_{stop1, stop2}
{
}

GroupCopy::~GroupCopy()
{
    // An empty item ends SoundLoop. The thread has to be gone before outputs_ and the fifo are
    // freed, since it works on both.
    if (soundThread_.joinable()) {
        Post(SoundItem{});
        soundThread_.join();
    }
    for (SoundItem& item : items_)
        av_packet_free(&item.packet);
    for (AVPacket*& kept : soundPackets_)
        av_packet_free(&kept);
    outputs_.clear();
    av_audio_fifo_free(fifo_);
    av_frame_free(&soundFrame_);
    avcodec_parameters_free(&par_);
}

bool GroupCopy::StopWanted() const
{
    return (stops_[0] && stops_[0]->load()) || (stops_[1] && stops_[1]->load());
}

bool GroupCopy::Compatible(const AVCodecParameters* par)
{
    // Copied and newly encoded pictures share one track, so the source must be what the encoder
    // also makes: even-sized, progressive 4:2:0 H.264.
    if (par->codec_id != AV_CODEC_ID_H264 || par->format != AV_PIX_FMT_YUV420P || par->width <= 1 || par->height <= 1 ||
        (par->width & 1) || (par->height & 1) ||
        (par->field_order != AV_FIELD_PROGRESSIVE && par->field_order != AV_FIELD_UNKNOWN))
        return false;
    const Nals source = FromAvcC(par->extradata, par->extradata_size);
    if (source.empty())
        return false;
    // What the writer's encoder makes of this size and rate.
    Encoder probe;
    // Opened with the same settings as seam_ in CopyOutput, so its sets are the ones the later
    // encoded pictures will need.
    if (probe.Open(AV_CODEC_ID_H264, Writer_Frame::kVideoBitRate, static_cast<uint64_t>(par->width), par->height,
                   info_.fps) < 0)
        return false;
    const Nals encoded = FromAnnexB(probe.ctx->extradata, probe.ctx->extradata_size);
    if (ProfileOf(encoded) < 0 || ProfileOf(encoded) != ProfileOf(source))
        return false;
    params_ = Prefixed(source);
    encoded_ = Prefixed(encoded);
    // When the sets differ, one header cannot describe both kinds of picture, so each key frame
    // carries its own. The larger delay is taken so that dts stays at or below pts for copied and
    // encoded packets alike.
    inBand_ = source != encoded;
    delay_ = std::max(par->video_delay, probe.ctx->has_b_frames);
    return true;
}

bool GroupCopy::Plan(const std::string& src)
{
    src_ = src;
    Reader r;
    if (r.Open(src) < 0 || !r.videoStream || QuarterTurns(r.videoStream) != 0)
        return false;
    const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
    if (!mp4 || mp4->video_codec != AV_CODEC_ID_H264)
        return false;
    info_ = r.info;
    durationMs_ = r.GetDuration(0) * 1000.0;
    tb_ = r.videoStream->time_base;
    if (info_.fps <= 0 || tb_.num <= 0 || tb_.den <= 0 || !Compatible(r.videoStream->codecpar))
        return false;
    par_ = avcodec_parameters_alloc();
    if (!par_ || avcodec_parameters_copy(par_, r.videoStream->codecpar) < 0)
        return false;

    // Every group closed (its pictures follow its key frame and come before
    // the next group's), every picture one step after the last.
    std::vector<std::vector<int64_t>> pts;
    AVPacket* p = nullptr;
    // Only packets are read here, nothing is decoded. Each key frame opens a new list, so a source
    // whose first picture packet is not a key frame is refused.
    while (r.ReadPacket(&p) >= 0) {
        if (p->stream_index != 0)
            continue;
        if (p->pts == AV_NOPTS_VALUE)
            return false;
        if (p->flags & AV_PKT_FLAG_KEY)
            pts.emplace_back();
        if (pts.empty())
            return false;
        pts.back().push_back(p->pts);
    }
    if (pts.empty())
        return false;
    // Any non-zero distance will do as a first guess; the sorted lists below bring it down to the
    // smallest one. If every group has a single picture, no distance is found and the source is
    // refused.
    for (const auto& g : pts)
        for (std::size_t k = 1; k < g.size() && step_ == 0; ++k)
            step_ = std::abs(g[k] - g[0]);
    for (auto& g : pts) {
        // Once sorted, the key frame must still be first: a picture shown before it could need the
        // group before.
        const int64_t key = g.front();
        std::sort(g.begin(), g.end());
        if (g.front() != key)
            return false;
    }
    if (step_ <= 0)
        return false;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const auto& g = pts[k];
        for (std::size_t j = 1; j < g.size(); ++j)
            step_ = std::min(step_, g[j] - g[j - 1]);
    }
    if (step_ <= 0)
        return false;
    // With a time base of 1/12800 and a step of 512 the rate is 25. More than 0.1 percent away
    // from the declared rate is refused, because the output counts its time by info_.fps.
    const double rate = static_cast<double>(tb_.den) / (static_cast<double>(tb_.num) * static_cast<double>(step_));
    if (std::abs(rate - info_.fps) > info_.fps * 0.001)
        return false;
    firstPts_ = pts.front().front();
    std::size_t index = 0;
    // Each timestamp must be exactly firstPts_ + n * step_, with n running on across the groups.
    // This rules out gaps, duplicates and groups that overlap, and lets Copy and DecodeGroup find
    // a picture's number by one division.
    for (const auto& g : pts) {
        for (std::size_t j = 0; j < g.size(); ++j)
            if (g[j] != firstPts_ + static_cast<int64_t>(index + j) * step_)
                return false;
        groups_.push_back(Group{index, g.size()});
        index += g.size();
    }
    times_.reserve(index);
    for (std::size_t i = 0; i < index; ++i) {
        const int64_t ms =
            av_rescale_rnd(firstPts_ + static_cast<int64_t>(i) * step_, 1000LL * tb_.num, tb_.den, AV_ROUND_ZERO);
        times_.push_back(static_cast<int>(std::clamp<int64_t>(ms, INT_MIN, INT_MAX)));
    }
    return true;
}

CopyOutput* GroupCopy::Output(int o)
{
    if (o != lastOutput_ && lastOutput_ >= 0 && !outputs_[static_cast<std::size_t>(lastOutput_)]->EndRun())
        return nullptr;
    lastOutput_ = o;
    // The list has its length from the start: the sound thread reads it.
    if (o < 0 || static_cast<std::size_t>(o) >= outputs_.size())
        return nullptr;
    // Outputs are opened in order: asking for number 2 first opens 0 and 1 too if needed. In a
    // join the only output is supplied by GroupJoin::Run, so pathOf_ is not used.
    for (std::size_t k = 0; k <= static_cast<std::size_t>(o); ++k) {
        if (outputs_[k])
            continue;
        auto out = std::make_shared<CopyOutput>();
        if (!pathOf_ || !out->Open(pathOf_(static_cast<int>(k)), par_, inBand_, info_, delay_))
            return nullptr;
        outputs_[k] = std::move(out);
    }
    return outputs_[static_cast<std::size_t>(o)].get();
}

void GroupCopy::Progress(std::size_t i)
{
    if (join_) {
        join_->Picture();
        return;
    }
    const int pct = progress_->Next(times_[i]);
    if (pct >= 0 && reporter_)
        reporter_->Report(pct);
}

void GroupCopy::AddSpan(int o, std::size_t i, long long outPicture)
{
    if (!soundThread_.joinable())
        return;
    const AVRational rate{1, info_.sampleRate};
    // Both ends are computed from picture times, so one span's end equals the next one's start and
    // TakeSpan can merge them. With firstPts_ 0, step 512 at 1/12800 and 48000 Hz, picture 1
    // covers samples 1920 to 3840. A left-out picture is posted too: its span moves horizon_ on.
    const int64_t at = firstPts_ + static_cast<int64_t>(i) * step_;
    const int64_t from = av_rescale_q(at, tb_, rate);
    const int64_t to = av_rescale_q(at + step_, tb_, rate);
    const int64_t outAt = o >= 0 ? outputs_[static_cast<std::size_t>(o)]->SampleAt(outPicture) : 0;
    Post(SoundItem{true, nullptr, Span{o, from, to, outAt}});
}

bool GroupCopy::TakeSpan(const Span& s)
{
    horizon_ = s.to;
    if (s.output < 0)
        return PumpSound();
    if (!spans_.empty() && spans_.back().output == s.output && spans_.back().to == s.from)
        spans_.back().to = s.to;
    else
        spans_.push_back(s);
    return PumpSound();
}

void GroupCopy::Post(SoundItem item)
{
    {
        // The pictures keep within a few seconds of the sound, so the
        // muxer interleaves them without holding back many pictures.
        std::unique_lock<std::mutex> lock(itemsMutex_);
        // SoundLoop goes on taking items after a failure, so this wait ends even then.
        roomCv_.wait(lock, [this] { return items_.size() < kMaxItems || !soundThread_.joinable(); });
        items_.push_back(item);
    }
    itemsCv_.notify_one();
}

void GroupCopy::SoundLoop()
{
    AVFrame* samples = av_frame_alloc();
    bool ok = samples != nullptr;
    for (;;) {
        SoundItem item;
        {
            std::unique_lock<std::mutex> lock(itemsMutex_);
            itemsCv_.wait(lock, [this] { return !items_.empty(); });
            item = items_.front();
            items_.pop_front();
        }
        roomCv_.notify_one();
        if (ok && item.span) {
            ok = TakeSpan(item.what);
        } else if (ok) {
            // Kept with pts in samples, so that Offer can pass the original packet on instead of
            // encoding its sound again.
            if (item.packet && item.packet->pts != AV_NOPTS_VALUE) {
                AVPacket* keep = av_packet_clone(item.packet);
                if (keep) {
                    av_packet_rescale_ts(keep, soundTimeBase_, AVRational{1, info_.sampleRate});
                    soundPackets_.push_back(keep);
                }
            }
            // A damaged sound packet loses its samples, not the job.
            int r = audio_.Decode(item.packet, samples);
            while (ok && r == CODE_FRAME) {
                ok = Sound(samples);
                av_frame_unref(samples);
                r = audio_.Receive(samples);
            }
        }
        // If nothing failed, the end item has also drained the decoder, as Decode was given a null
        // packet above.
        const bool end = !item.span && !item.packet;
        av_packet_free(&item.packet);
        if (!ok)
            soundOk_ = false;
        if (end)
            break;
    }
    av_frame_free(&samples);
}

bool GroupCopy::PumpSound()
{
    while (fifo_) {
        // Positions here are source samples: fifo_ holds those from fifoStart_ up to end, and
        // readPos_ is the next one to use.
        const int64_t end = fifoStart_ + av_audio_fifo_size(fifo_);
        if (spans_.empty()) {
            // Sound of left-out pictures is not kept.
            readPos_ = std::max(readPos_, std::min(horizon_, end));
            Trim();
            return true;
        }
        Span& s = spans_.front();
        CopyOutput* out = outputs_[static_cast<std::size_t>(s.output)].get();
        if (!s.started && s.output == runOutput_ && s.from == runTo_) {
            // The pictures go on where the last ones ended: so does the sound.
            s.started = true;
        } else if (!s.started) {
            s.started = true;
            // The span starts where its first picture does (what went out
            // before may run over or short by a little). Where the source's
            // packets can go out as they are, the start moves by less than
            // one sound frame so that they fall on the output's frames.
            const int64_t pos = out->SoundAdded();
            int64_t from = s.from + (pos - s.outAt);
            const int64_t size = SoundChunks::kFrameSize;
            if (!soundPackets_.empty() && out->TakesPackets(soundPar_)) {
                const int64_t grid = ((soundPackets_.front()->pts % size) + size) % size;
                // d moves the start so that a source packet begins on an output frame. With frames
                // of 1024, pos 0, grid 0 and from 96100, d is 156 and from becomes 96256, which is
                // 94 * 1024. A d of half a frame or more is turned into a move back, so the shift
                // is never over half a frame.
                int64_t d = ((pos - from + grid) % size + size) % size;
                if (d >= size / 2)
                    d -= size;
                // Before the source's first sound: silence leads in (after
                // a cover's silent head, or at the output's start); in a
                // join, where sound of the source before would be cut off,
                // the run stays where it is and is encoded.
                if (from + d < fifoStart_ && join_)
                    d = 0;
                from += d;
            }
            const int64_t lead = std::clamp<int64_t>(fifoStart_ - from, 0, size);
            if (lead > 0 && !AddSilence(out, static_cast<int>(lead)))
                return false;
            s.from = std::max(from, fifoStart_);
            runOutput_ = s.output;
            runFrom_ = s.from;
            runTo_ = s.from;
            // Adding runAlign_ to a source sample gives its output sample; Offer relies on it for
            // the whole run.
            runAlign_ = pos + lead - s.from;
            readPos_ = s.from;
        }
        if (readPos_ >= s.to) {
            spans_.pop_front();
            continue;
        }
        readPos_ = std::max(readPos_, s.from);
        // Limited by what is held, what the span still wants and the chunk buffer. Zero means that
        // more decoded sound has to arrive first; the span stays at the front until then.
        const int n = static_cast<int>(std::min<int64_t>({end - readPos_, s.to - readPos_, soundFrame_->nb_samples}));
        if (n <= 0)
            return true;
        AVFrame* chunk = av_frame_alloc();
        bool ok = chunk && av_frame_ref(chunk, soundFrame_) >= 0;
        if (ok) {
            chunk->nb_samples = n;
            // Peeked, not read: Trim decides what goes, because a later span may start a little
            // before this one's end.
            ok = av_audio_fifo_peek_at(fifo_, reinterpret_cast<void**>(chunk->extended_data), n,
                                       static_cast<int>(readPos_ - fifoStart_)) == n;
            if (ok) {
                // The offer has to precede AddSound, which may encode the very frame it is meant
                // for.
                Offer(out, readPos_, n);
                ok = out->AddSound(chunk);
            }
        }
        av_frame_free(&chunk);
        if (!ok)
            return false;
        readPos_ += n;
        runTo_ = readPos_;
        Trim();
    }
    return true;
}

bool GroupCopy::AddSilence(CopyOutput* out, int n)
{
    // soundFrame_'s buffer is shared by reference, so the frame is made writable before silence is
    // put in. It holds 4096 samples, which bounds n.
    AVFrame* quiet = av_frame_alloc();
    bool ok =
        quiet && av_frame_ref(quiet, soundFrame_) >= 0 && av_frame_make_writable(quiet) >= 0 && n <= quiet->nb_samples;
    if (ok) {
        quiet->nb_samples = n;
        ok = av_samples_set_silence(quiet->extended_data, 0, n, quiet->ch_layout.nb_channels,
                                    static_cast<AVSampleFormat>(quiet->format)) >= 0 &&
             out->AddSound(quiet);
    }
    av_frame_free(&quiet);
    return ok;
}

void GroupCopy::Offer(CopyOutput* out, int64_t at, int64_t n)
{
    // Packets whose sound is all given out, within one run, with this chunk.
    const int64_t size = SoundChunks::kFrameSize;
    if (!out->TakesPackets(soundPar_))
        return;
    for (AVPacket* p : soundPackets_) {
        // A packet is offered with the chunk that holds its last sample, so just once. It must lie
        // wholly in the run and land on a frame boundary: pts 2048 with runAlign_ -1024 and frames
        // of 1024 is output sample 1024, frame 1.
        const int64_t end = p->pts + size;
        if (end > at + n)
            break;
        const int64_t o = p->pts + runAlign_;
        if (end > at && p->pts >= runFrom_ && o >= 0 && o % size == 0 && p->duration == size)
            out->Offer(o / size, p);
    }
}

void GroupCopy::Trim()
{
    // A span may start up to a sound frame before the last one ended.
    constexpr int64_t kHistory = 2 * SoundChunks::kFrameSize;
    const int64_t drop = std::min<int64_t>(av_audio_fifo_size(fifo_), readPos_ - kHistory - fifoStart_);
    if (drop > 0) {
        av_audio_fifo_drain(fifo_, static_cast<int>(drop));
        fifoStart_ += drop;
    }
    while (!soundPackets_.empty() && soundPackets_.front()->pts + SoundChunks::kFrameSize < fifoStart_)
        av_packet_free(&soundPackets_.front()), soundPackets_.pop_front();
}

bool GroupCopy::Sound(const AVFrame* f)
{
    if (f->sample_rate != info_.sampleRate || f->nb_samples <= 0)
        return false;
    if (!fifo_) {
        fifo_ = av_audio_fifo_alloc(static_cast<AVSampleFormat>(f->format), f->ch_layout.nb_channels, 8192);
        soundFrame_ = av_frame_alloc();
        if (!fifo_ || !soundFrame_)
            return false;
        // A buffer of 4096 samples in the decoder's format, for the chunks.
        soundFrame_->format = f->format;
        soundFrame_->sample_rate = f->sample_rate;
        soundFrame_->nb_samples = 4096;
        if (av_channel_layout_copy(&soundFrame_->ch_layout, &f->ch_layout) < 0 ||
            av_frame_get_buffer(soundFrame_, 0) < 0)
            return false;
    }
    if (f->format != soundFrame_->format || f->ch_layout.nb_channels != soundFrame_->ch_layout.nb_channels)
        return false;
    // Without a timestamp the frame follows the last one directly. A difference of one sample
    // either way counts as rounding and is ignored.
    int64_t start = nextSample_;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE)
        start = av_rescale_q(f->best_effort_timestamp, soundTimeBase_, AVRational{1, info_.sampleRate});
    int skip = 0;
    if (start > nextSample_ + 1) {
        // A gap in the sound: silence, so later sound keeps its time.
        const int64_t gap = start - nextSample_;
        if (gap > static_cast<int64_t>(info_.sampleRate) * 3600)
            return false;
        for (int64_t left = gap; left > 0;) {
            const int n = static_cast<int>(std::min<int64_t>(left, soundFrame_->nb_samples));
            if (av_frame_make_writable(soundFrame_) < 0 ||
                av_samples_set_silence(soundFrame_->extended_data, 0, n, soundFrame_->ch_layout.nb_channels,
                                       static_cast<AVSampleFormat>(soundFrame_->format)) < 0 ||
                av_audio_fifo_write(fifo_, reinterpret_cast<void**>(soundFrame_->extended_data), n) != n)
                return false;
            left -= n;
        }
        nextSample_ = start;
    } else if (start < nextSample_ - 1) {
        // Sound that overlaps what is already held is cut at the front: with nextSample_ 5000 and
        // a frame at 4900, the first 100 samples are skipped.
        skip = static_cast<int>(std::min<int64_t>(nextSample_ - start, f->nb_samples));
    }
    const int n = f->nb_samples - skip;
    if (n > 0) {
        const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(f->format));
        const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format));
        const int planes = planar ? f->ch_layout.nb_channels : 1;
        const int offset = skip * bytes * (planar ? 1 : f->ch_layout.nb_channels);
        std::vector<void*> data(static_cast<std::size_t>(planes));
        for (int k = 0; k < planes; ++k)
            data[static_cast<std::size_t>(k)] = f->extended_data[k] + offset;
        if (av_audio_fifo_write(fifo_, data.data(), n) != n)
            return false;
        nextSample_ += n;
    }
    return PumpSound();
}

bool GroupCopy::Copy(std::vector<AVPacket*>& packets, std::size_t g, int o)
{
    CopyOutput* out = Output(o);
    // Pictures still in the encoder precede this group, so they are written before the first
    // copied packet; placed is then the group's base slot.
    if (!out || !out->EndRun())
        return false;
    const Group& group = groups_[g];
    const long long base = out->placed;
    static const std::vector<uint8_t> none;
    for (AVPacket* p : packets) {
        // The packets are in decoding order; dividing gives the display place. With firstPts_ 0,
        // step 512 and a group starting at picture 50, pts 27136 is picture 53 and index 3.
        const int64_t index = (p->pts - firstPts_) / step_ - static_cast<int64_t>(group.first);
        if (index < 0 || index >= static_cast<int64_t>(group.count))
            return false;
        const bool key = p->flags & AV_PKT_FLAG_KEY;
        AVPacket* copy = Repacked(p, key && inBand_ ? params_ : none, p->data, static_cast<std::size_t>(p->size));
        if (!copy)
            return false;
        copy->pts = base + index;
        if (!out->WriteVideo(copy))
            return false;
    }
    out->placed += static_cast<long long>(group.count);
    for (std::size_t i = group.first; i < group.first + group.count; ++i) {
        AddSpan(o, i, base + static_cast<long long>(i - group.first));
        Progress(i);
    }
    return soundOk_.load();
}

bool GroupCopy::Picture(AVFrame* f, std::size_t i, int o)
{
    long long placed = 0;
    if (o >= 0) {
        CopyOutput* out = Output(o);
        if (!out || !out->Encode(f, encoded_, inBand_))
            return false;
        placed = out->placed - 1;
        Progress(i);
    }
    AddSpan(o, i, placed);
    return soundOk_.load();
}

bool GroupCopy::DecodeGroup(std::vector<AVPacket*>& packets, std::size_t g, const std::vector<int>& route)
{
    const Group& group = groups_[g];
    AVFrame* f = av_frame_alloc();
    if (!f)
        return false;
    bool ok = true;
    auto take = [&] {
        const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        const int64_t i = (ts - firstPts_) / step_;
        if (ts == AV_NOPTS_VALUE || i < static_cast<int64_t>(group.first) ||
            i >= static_cast<int64_t>(group.first + group.count) || f->width != par_->width ||
            f->height != par_->height || f->format != AV_PIX_FMT_YUV420P)
            ok = false;
        else
            ok = Picture(f, static_cast<std::size_t>(i), route[static_cast<std::size_t>(i)]);
        av_frame_unref(f);
    };
    // The round after the last packet passes null and drains the decoder; Flush then readies it
    // for the next group, which needs nothing from this one as every group is closed. The whole
    // group is decoded even if only some pictures are wanted, since they may refer to one another.
    for (std::size_t k = 0; ok && k <= packets.size(); ++k) {
        int r = video_.Decode(k < packets.size() ? packets[k] : nullptr, f);
        while (ok && r == CODE_FRAME) {
            take();
            r = ok ? video_.Receive(f) : CODE_END;
        }
        if (r == CODE_END && (k < packets.size() || video_.LastError() < 0))
            ok = false;
    }
    av_frame_free(&f);
    video_.Flush();
    return ok;
}

bool GroupCopy::TakeGroup(std::vector<AVPacket*>& packets, std::size_t g, const std::vector<int>& route)
{
    if (g >= groups_.size() || packets.size() != groups_[g].count)
        return false;
    const Group& group = groups_[g];
    const int o = route[group.first];
    // A group cut by a route change, or left out altogether, goes to DecodeGroup. For left-out
    // pictures that call still posts their spans, which the sound thread needs to move past them.
    bool whole = o >= 0;
    for (std::size_t i = group.first; whole && i < group.first + group.count; ++i)
        whole = route[i] == o;
    return whole ? Copy(packets, g, o) : DecodeGroup(packets, g, route);
}

bool GroupCopy::Run(const std::vector<int>& route, const std::function<std::string(int)>& pathOf, StillRun head,
                    StillRun tail)
{
    stopped_ = false;
    if (route.empty() || route.size() != times_.size() || !par_)
        return false;
    pathOf_ = pathOf;
    progress_ = std::make_unique<FrameProgress>(info_, durationMs_);
    outputs_.clear();
    // One entry per output number, and at least one, because the still pictures use output 0 even
    // if the route leaves all pictures out.
    outputs_.resize(static_cast<std::size_t>(std::max(1, *std::max_element(route.begin(), route.end()) + 1)));

    auto still = [&](const StillRun& run) {
        if (!run.picture || run.frames <= 0)
            return true;
        CopyOutput* out = Output(0);
        if (!out)
            return false;
        for (long long k = 0; k < run.frames; ++k) {
            if (StopWanted())
                return stopped_ = true, false;
            // Encode writes the type and timestamp into the picture, so it gets a clone and the
            // caller's picture stays as it was.
            AVFrame* picture = av_frame_clone(run.picture);
            const bool ok = picture && out->Encode(picture, encoded_, inBand_);
            av_frame_free(&picture);
            if (!ok)
                return false;
        }
        return out->EndRun() && out->AlignSound();
    };
    if (!still(head) || !Pass(route) || !still(tail))
        return false;
    bool ok = true;
    bool any = false;
    for (auto& out : outputs_) {
        if (out)
            ok = out->Finish() && ok;
        any = any || out;
    }
    return ok && any;
}

bool GroupCopy::Pass(const std::vector<int>& route)
{
    Reader r;
    if (r.Open(src_) < 0 || !r.videoStream || video_.Open(r.videoStream->codecpar, r.videoStream->time_base) < 0)
        return false;
    const bool sound = HasSound(info_) && r.audioStream;
    if (sound) {
        soundTimeBase_ = r.audioStream->time_base;
        soundPar_ = r.audioStream->codecpar;
        if (audio_.Open(r.audioStream->codecpar, r.audioStream->time_base) < 0)
            return false;
    }
    soundOk_ = true;
    std::vector<AVPacket*> packets;
    auto freePackets = [&] {
        for (AVPacket*& p : packets)
            av_packet_free(&p);
        packets.clear();
    };
    if (sound)
        soundThread_ = std::thread([this] { SoundLoop(); });
    bool ok = true;
    std::size_t g = 0;
    AVPacket* p = nullptr;
    while (ok && r.ReadPacket(&p) >= 0) {
        if (StopWanted()) {
            stopped_ = true;
            ok = false;
            break;
        }
        if (p->stream_index == 1) {
            if (sound) {
                AVPacket* copy = av_packet_clone(p);
                ok = copy != nullptr;
                if (ok)
                    Post(SoundItem{false, copy, Span{}});
            }
            continue;
        }
        // A group is held until the next key frame shows that it is complete; the last one is
        // taken after the loop.
        if ((p->flags & AV_PKT_FLAG_KEY) && !packets.empty()) {
            ok = TakeGroup(packets, g++, route);
            freePackets();
        }
        AVPacket* copy = av_packet_clone(p);
        if (!copy)
            ok = false;
        else
            packets.push_back(copy);
    }
    if (ok && !packets.empty())
        ok = TakeGroup(packets, g++, route);
    freePackets();
    // Fewer groups than planned can mean that the file was not read to its end or has changed
    // since Plan.
    ok = ok && g == groups_.size();
    // The join comes before the outputs' sound queues are used below and before r, which soundPar_
    // points into, goes away.
    if (soundThread_.joinable()) {
        Post(SoundItem{});
        soundThread_.join();
    }
    soundPar_ = nullptr;
    for (AVPacket*& kept : soundPackets_)
        av_packet_free(&kept);
    soundPackets_.clear();
    ok = ok && soundOk_.load();
    // Pictures whose sound never came get silence.
    spans_.clear();
    for (auto& out : outputs_)
        ok = ok && (!out || (out->EndRun() && out->AlignSound()));
    return ok;
}

GroupJoin::GroupJoin(JobReporter* reporter, const std::atomic<bool>* stop1, const std::atomic<bool>* stop2)
    : reporter_(reporter), stops_{stop1, stop2}
{
}

GroupJoin::~GroupJoin() = default;

bool GroupJoin::Plan(const std::vector<std::string>& inputs)
{
    sources_.clear();
    for (const std::string& path : inputs) {
        auto source = std::make_unique<GroupCopy>(nullptr, stops_[0], stops_[1]);
        if (!source->Plan(path))
            return false;
        sources_.push_back(std::move(source));
    }
    if (sources_.empty())
        return false;
    const GroupCopy& first = *sources_.front();
    info_ = first.info_;
    inBand_ = false;
    delay_ = 0;
    long long pictures = 0;
    // All sources are measured against the first: same size, a rate within 0.1 percent and the
    // same profile. The first source with sound sets the sound format, and later ones with sound
    // must match it.
    for (const auto& s : sources_) {
        const AVCodecParameters* a = first.par_;
        const AVCodecParameters* b = s->par_;
        if (b->width != a->width || b->height != a->height ||
            std::abs(s->info_.fps - first.info_.fps) > first.info_.fps * 1e-3 ||
            ProfileOf(FromAvcC(b->extradata, b->extradata_size)) !=
                ProfileOf(FromAvcC(a->extradata, a->extradata_size)))
            return false;
        // Sources without sound take silence in the others' format.
        if (HasSound(s->info_)) {
            if (!HasSound(info_)) {
                info_.sampleRate = s->info_.sampleRate;
                info_.channels = s->info_.channels;
                info_.channelLayout = s->info_.channelLayout;
            } else if (s->info_.sampleRate != info_.sampleRate || s->info_.channels != info_.channels) {
                return false;
            }
        }
        inBand_ = inBand_ || s->params_ != first.params_;
        delay_ = std::max(delay_, s->delay_);
        pictures += static_cast<long long>(s->times_.size());
    }
    // The sum over all sources, so the progress runs once through the join, not once per source.
    info_.frameCount = static_cast<int>(std::min<long long>(pictures, INT_MAX));
    return true;
}

void GroupJoin::Picture()
{
    PictureWritten(++written_);
}

void GroupJoin::PictureWritten(long long)
{
    // The frame count is known from Plan, so the time given here is not used.
    const int pct = progress_->Next(0);
    if (pct >= 0 && reporter_)
        reporter_->Report(pct);
}

bool GroupJoin::Run(const std::string& path)
{
    stopped_ = false;
    written_ = 0;
    if (sources_.empty())
        return false;
    auto out = std::make_shared<CopyOutput>();
    if (!out->Open(path, sources_.front()->par_, inBand_, info_, delay_))
        return false;
    progress_ = std::make_unique<FrameProgress>(info_, 0);
    for (auto& s : sources_) {
        // All sources share this output. Its picture count and sound carry on from one to the
        // next, so the pictures of the second follow the first without a gap, and Finish runs once
        // at the end.
        s->outputs_ = {out};
        s->join_ = this;
        // Every key frame carries its own source's sets when they differ.
        s->inBand_ = inBand_;
        // A route of zeros makes every group whole, so pictures are only copied and the encoder is
        // not used.
        const bool ok = s->Pass(std::vector<int>(s->times_.size(), 0));
        s->outputs_.clear();
        if (!ok) {
            stopped_ = s->Stopped();
            return false;
        }
    }
    return out->Finish();
}
