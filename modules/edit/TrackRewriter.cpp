/*
 * Copies the video stream of a file unchanged into a new file and gives it a freshly encoded AAC
 * sound track, optionally writing the same sound to a WAV. Prefetch pulls the mono source on its
 * own thread into a bounded queue, and Rewriter takes blocks from that queue on the calling
 * thread. The video packets set the pace: before each one is written, sound is encoded to a little
 * beyond its time, which keeps the two interleaved. Once the pictures end, the remaining sound is
 * encoded, the encoder flushed and the trailer written. A failure or a stop request ends the run
 * with false.
 */
#include "TrackRewriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "SoundTrackFiles.h"

namespace {

// AAC codes 1024 samples per channel in a frame. The encoder takes blocks of that size, and a
// shorter one only as the last.
constexpr int kBlock = 1024;
constexpr int kBitRate = 64000;
// The sound runs this far ahead of the pictures in the file.
constexpr double kLeadSeconds = 0.3;

// Owns the libav objects, so each early return in Rewriter frees whatever exists by then; the free
// functions accept null pointers. The output's pb is closed separately because
// avformat_free_context does not do it.
struct Contexts {
    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    AVCodecContext* enc = nullptr;
    AVPacket* packet = nullptr;  // read from the video
    AVPacket* encoded = nullptr; // from the sound encoder
    AVFrame* frame = nullptr;
    ~Contexts()
    {
        avformat_close_input(&in);
        if (out) {
            if (out->pb)
                avio_closep(&out->pb);
            avformat_free_context(out);
        }
        avcodec_free_context(&enc);
        av_packet_free(&packet);
        av_packet_free(&encoded);
        av_frame_free(&frame);
    }
};

// Runs a source on a thread of its own, a few blocks ahead of the encoder,
// so decoding and editing the sound overlap with encoding it.
class Prefetch : public MonoSource {
public:
    // The thread pulls from the source at once, so nobody else may use the source until this
    // object is destroyed.
    explicit Prefetch(MonoSource& in) : in_(in), thread_([this] { Produce(); }) {}
    ~Prefetch() override
    {
        {
            // Set under the lock so that a producer about to wait for room cannot miss it. The
            // join still lasts as long as a Pull already under way in the source.
            std::lock_guard<std::mutex> lk(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Joins queued blocks until count samples are there, so a short result means the end of the
    // sound, and 0 that nothing was left. Blocks queued before a failure are used up first; the
    // call that then finds the queue empty returns -1.
    long Pull(std::int16_t* out, std::size_t count) override
    {
        std::size_t done = 0;
        std::unique_lock<std::mutex> lk(mutex_);
        while (done < count) {
            changed_.wait(lk, [this] { return !blocks_.empty() || ended_; });
            if (blocks_.empty()) {
                if (failed_)
                    return -1;
                break;
            }
            std::vector<std::int16_t>& b = blocks_.front();
            // used_ is how much of the front block is already handed out. With 8192 in the block
            // and 1024 per call, eight calls empty it, and only then is there room for the
            // producer.
            const std::size_t n = std::min(count - done, b.size() - used_);
            std::copy_n(b.data() + used_, n, out + done);
            used_ += n;
            done += n;
            if (used_ == b.size()) {
                blocks_.pop_front();
                used_ = 0;
                changed_.notify_all();
            }
        }
        return static_cast<long>(done);
    }

private:
    void Produce()
    {
        for (;;) {
            std::vector<std::int16_t> b(kBlocks);
            // Done without the lock, so the encoder can go on taking blocks while the source
            // works.
            const long got = in_.Pull(b.data(), b.size());
            std::unique_lock<std::mutex> lk(mutex_);
            if (got <= 0) {
                failed_ = got < 0;
                ended_ = true;
                changed_.notify_all();
                return;
            }
            b.resize(static_cast<std::size_t>(got));
            // At most 16 blocks of 8192 samples wait in the queue, with one more held here, which
            // bounds the memory when encoding is the slower side.
            changed_.wait(lk, [this] { return blocks_.size() < kAhead || stop_; });
            if (stop_)
                return;
            blocks_.push_back(std::move(b));
            changed_.notify_all();
            if (static_cast<std::size_t>(got) < kBlocks) {
                // Comes after the notify but under the same lock, so a woken Pull sees the last
                // block and the end together.
                ended_ = true; // fewer only at the end
                return;
            }
        }
    }

    static constexpr std::size_t kBlocks = 8192;
    static constexpr std::size_t kAhead = 16;
    MonoSource& in_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::int16_t>> blocks_;
    std::size_t used_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool stop_ = false;
    std::thread thread_; // last: starts once the rest is made
};

// Good for one Run: the sample count, the end mark and the contexts are not reset. It keeps
// references to the source and the progress callback, which must outlive it.
class Rewriter {
public:
    Rewriter(MonoSource& sound, const track_rewriter::Progress& progress, const std::atomic<bool>* stop)
        : sound_(sound), progress_(progress), stop_(stop)
    {
    }
    bool Run(const std::string& video, const std::string& dst, const std::string& wav);

private:
    bool OpenInput(const std::string& video);
    bool OpenOutput(const std::string& dst);
    // Encodes sound until it reaches seconds (or its end); false on failure.
    bool SoundUntil(double seconds);
    bool Drain(const AVFrame* frame);
    bool Stopped() const { return stop_ && stop_->load(); }

    MonoSource& sound_;
    const track_rewriter::Progress& progress_;
    const std::atomic<bool>* stop_;
    Contexts c_;
    StereoWavWriter wav_;
    bool writeWav_ = false;
    int videoIn_ = -1;
    AVStream* videoOut_ = nullptr;
    AVStream* soundOut_ = nullptr;
    std::int64_t samples_ = 0;
    bool soundEnded_ = false;
    std::vector<std::int16_t> block_ = std::vector<std::int16_t>(kBlock);
    int lastPercent_ = -1;
};

bool Rewriter::OpenInput(const std::string& video)
{
    struct stat st {};
    // Keeps out directories, devices and pipes; opening a named pipe could block until something
    // writes to it.
    if (::stat(video.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    AVDictionary* opts = nullptr;
    // Some container formats refer to other resources; the whitelist keeps those to local files
    // too.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const int e = avformat_open_input(&c_.in, ("file:" + video).c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (e < 0 || avformat_find_stream_info(c_.in, nullptr) < 0)
        return false;
    // Negative when there is no video, which is not an error: Run then skips the packet loop and
    // writes sound alone. The other streams are discarded in the demuxer.
    videoIn_ = av_find_best_stream(c_.in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    for (unsigned i = 0; i < c_.in->nb_streams; ++i)
        c_.in->streams[i]->discard = static_cast<int>(i) == videoIn_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return true;
}

bool Rewriter::OpenOutput(const std::string& dst)
{
    if (avformat_alloc_output_context2(&c_.out, nullptr, nullptr, dst.c_str()) < 0 || !c_.out)
        return false;
    if (videoIn_ >= 0) {
        const AVStream* in = c_.in->streams[videoIn_];
        videoOut_ = avformat_new_stream(c_.out, nullptr);
        if (!videoOut_ || avcodec_parameters_copy(videoOut_->codecpar, in->codecpar) < 0)
            return false;
        // The source container's tag may not be valid in the new one; 0 lets the muxer choose.
        videoOut_->codecpar->codec_tag = 0;
        // The pictures are copied: so is the way they are shown (a phone's turn).
        size_t size = 0;
        if (const uint8_t* m = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
            uint8_t* copy = av_stream_new_side_data(videoOut_, AV_PKT_DATA_DISPLAYMATRIX, size);
            if (!copy)
                return false;
            std::memcpy(copy, m, size);
        }
        videoOut_->time_base = in->time_base;
        videoOut_->avg_frame_rate = in->avg_frame_rate;
    }
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac || !(c_.enc = avcodec_alloc_context3(aac)))
        return false;
    c_.enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c_.enc->sample_rate = kEditRate;
    c_.enc->bit_rate = kBitRate;
    av_channel_layout_default(&c_.enc->ch_layout, 2);
    c_.enc->time_base = AVRational{1, kEditRate};
    // Such containers keep the codec setup in the header rather than in the packets. The flag
    // works only if set before avcodec_open2.
    if (c_.out->oformat->flags & AVFMT_GLOBALHEADER)
        c_.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c_.enc, aac, nullptr) < 0)
        return false;
    soundOut_ = avformat_new_stream(c_.out, nullptr);
    if (!soundOut_ || avcodec_parameters_from_context(soundOut_->codecpar, c_.enc) < 0)
        return false;
    soundOut_->time_base = c_.enc->time_base;
    if (avio_open(&c_.out->pb, ("file:" + dst).c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    c_.packet = av_packet_alloc();
    c_.encoded = av_packet_alloc();
    c_.frame = av_frame_alloc();
    return c_.packet && c_.encoded && c_.frame && avformat_write_header(c_.out, nullptr) >= 0;
}

// Sends one frame and writes every packet the encoder has ready, which may be none. A null frame
// flushes the encoder, after which it accepts no more, so SoundUntil sends it only once. The
// interleaved write takes over the packet's data and leaves c_.encoded empty for the next round.
bool Rewriter::Drain(const AVFrame* frame)
{
    if (avcodec_send_frame(c_.enc, frame) < 0)
        return false;
    for (;;) {
        const int e = avcodec_receive_packet(c_.enc, c_.encoded);
        if (e == AVERROR(EAGAIN) || e == AVERROR_EOF)
            return true;
        if (e < 0)
            return false;
        // Writing the header may have changed the stream's time base, so times are converted from
        // the encoder's own.
        av_packet_rescale_ts(c_.encoded, c_.enc->time_base, soundOut_->time_base);
        c_.encoded->stream_index = soundOut_->index;
        if (av_interleaved_write_frame(c_.out, c_.encoded) < 0)
            return false;
    }
}

bool Rewriter::SoundUntil(double seconds)
{
    // For a picture at 2.0 s the target is 2.3 s, overshot by less than one block. If the sound is
    // already that far, nothing is encoded.
    while (!soundEnded_ && static_cast<double>(samples_) / kEditRate < seconds) {
        if (Stopped())
            return false;
        const long got = sound_.Pull(block_.data(), block_.size());
        if (got < 0)
            return false;
        if (got == 0) {
            soundEnded_ = true;
            return Drain(nullptr);
        }
        if (writeWav_ && !wav_.WriteMono(block_.data(), static_cast<std::size_t>(got)))
            return false;
        AVFrame* f = c_.frame;
        // The encoder may still hold the previous samples, so each block gets a new buffer instead
        // of overwriting the old one.
        av_frame_unref(f);
        f->format = AV_SAMPLE_FMT_FLTP;
        f->sample_rate = kEditRate;
        f->nb_samples = static_cast<int>(got);
        av_channel_layout_default(&f->ch_layout, 2);
        if (av_frame_get_buffer(f, 0) < 0)
            return false;
        auto* left = reinterpret_cast<float*>(f->data[0]);
        auto* right = reinterpret_cast<float*>(f->data[1]);
        // Maps 16-bit samples to -1..1: -32768 becomes -1.0 and 16384 becomes 0.5, the same on
        // both channels.
        for (long i = 0; i < got; ++i)
            left[i] = right[i] = static_cast<float>(block_[static_cast<std::size_t>(i)]) / 32768.0f;
        // Counted in samples, which matches the encoder's time base of 1/kEditRate.
        f->pts = samples_;
        samples_ += got;
        if (!Drain(f))
            return false;
    }
    return true;
}

bool Rewriter::Run(const std::string& video, const std::string& dst, const std::string& wav)
{
    if (!OpenInput(video))
        return false;
    writeWav_ = !wav.empty();
    if (writeWav_ && !wav_.Open(wav, -1))
        return false;
    if (!OpenOutput(dst))
        return false;
    // 0 when the duration is unknown; then the only progress reported is the final 100.
    const double total = c_.in->duration > 0 ? static_cast<double>(c_.in->duration) / AV_TIME_BASE : 0;
    while (videoIn_ >= 0) {
        if (Stopped())
            return false;
        const int e = av_read_frame(c_.in, c_.packet);
        if (e == AVERROR_EOF)
            break;
        if (e < 0)
            return false;
        if (c_.packet->stream_index != videoIn_) {
            av_packet_unref(c_.packet);
            continue;
        }
        const AVStream* in = c_.in->streams[videoIn_];
        // Packets arrive in decoding order, where dts rises steadily while pts jumps back and
        // forth with B-frames. Without either, the packet counts as time 0 and asks for no sound
        // beyond the lead.
        const std::int64_t ts = c_.packet->dts != AV_NOPTS_VALUE ? c_.packet->dts : c_.packet->pts;
        const double at = ts == AV_NOPTS_VALUE ? 0 : static_cast<double>(ts) * av_q2d(in->time_base);
        if (!SoundUntil(at + kLeadSeconds))
            return false;
        av_packet_rescale_ts(c_.packet, in->time_base, videoOut_->time_base);
        c_.packet->stream_index = videoOut_->index;
        c_.packet->pos = -1;
        if (av_interleaved_write_frame(c_.out, c_.packet) < 0)
            return false;
        if (progress_ && total > 0) {
            // Held at 99 until the files are closed. A packet at 3 s of 12 gives 25, and an
            // unchanged percent is not reported again.
            const int p = std::clamp(static_cast<int>(at * 100 / total), 0, 99);
            if (p != lastPercent_)
                progress_(lastPercent_ = p);
        }
    }
    // No sound reaches this time, so the loop runs until the source ends and the encoder is
    // flushed. Sound longer than the pictures is kept whole, and the trailer must follow the last
    // packet.
    if (!SoundUntil(1e18) || av_write_trailer(c_.out) < 0)
        return false;
    // Buffered data may reach the disk only now, so a full disk can first show here. The pointer
    // is nulled, and Contexts does not close it again.
    if (avio_closep(&c_.out->pb) < 0)
        return false;
    if (writeWav_ && !wav_.Close())
        return false;
    if (progress_)
        progress_(100);
    return true;
}

} // namespace

namespace track_rewriter {
bool Write(const std::string& video, MonoSource& sound, const std::string& dst, const std::string& wav,
           const Progress& progress, const std::atomic<bool>* stop)
{
    // Declared before the Rewriter that reads from it, so it is destroyed after it. On return the
    // thread has been joined and the caller may use sound again; a dst left half written by a
    // failure is not deleted here.
    Prefetch ahead(sound);
    Rewriter r(ahead, progress, stop);
    return r.Run(video, dst, wav);
}
} // namespace track_rewriter
