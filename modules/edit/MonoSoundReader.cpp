/*
 * Decodes one sound stream piece by piece: Read empties the queue ready_ from head_ on and calls
 * Fill when nothing is waiting. Fill feeds packets to the decoder, Flush collects the frames, and
 * Convert resamples them to mono, applies the gain and queues 16-bit samples. At the end of the
 * input the decoder is drained first and the resampler after it, since the decoder's last frames
 * still have to pass through the resampler.
 */
#include "MonoSoundReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "SoundTrackFiles.h"

MonoSoundReader::~MonoSoundReader()
{
    Close();
}

void MonoSoundReader::Close()
{
    // These calls accept null and reset the pointers, so Close also works after an Open that
    // stopped halfway, or when called twice.
    swr_free(&swr_);
    avcodec_free_context(&dec_);
    avformat_close_input(&fmt_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    stream_ = -1;
    ready_.clear();
    head_ = 0;
    inputEnded_ = ended_ = false;
}

bool MonoSoundReader::Open(const std::string& path, int percent)
{
    Close();
    path_ = path;
    percent_ = percent;
    // Local regular files only; the name is never read as a protocol.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const int e = avformat_open_input(&fmt_, ("file:" + path).c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (e < 0 || avformat_find_stream_info(fmt_, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec)
        return false;
    // Discarding the other streams lets the demuxer skip their packets where it can; Fill still
    // checks the stream index.
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        fmt_->streams[i]->discard = static_cast<int>(i) == stream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    dec_ = avcodec_alloc_context3(codec);
    if (!dec_ || avcodec_parameters_to_context(dec_, fmt_->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(dec_, codec, nullptr) < 0)
        return false;
    if (fmt_->duration > 0)
        seconds_ = static_cast<double>(fmt_->duration) / AV_TIME_BASE;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ && frame_;
}

bool MonoSoundReader::Restart()
{
    // Close leaves path_ and percent_ alone, which is what makes reopening possible.
    return Open(path_, percent_);
}

void MonoSoundReader::Convert(const AVFrame* frame)
{
    if (!swr_) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout in{};
        if (frame->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&in, &frame->ch_layout);
        else
            av_channel_layout_default(&in, 1);
        // A layout that gives only a channel count cannot be mixed down, so the default layout for
        // that count stands in.
        if (in.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, in.nb_channels);
        const int e = swr_alloc_set_opts2(&swr_, &mono, AV_SAMPLE_FMT_FLT, kEditRate, &in,
                                          static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        // Channels are mixed down at unit total gain, as a 16-bit target gets.
        if (e >= 0)
            av_opt_set_double(swr_, "rematrix_maxval", 1.0, 0);
        if (e < 0 || swr_init(swr_) < 0) {
            swr_free(&swr_);
            return;
        }
    }
    // This is an upper bound on the output, so got may be smaller. A null frame asks for the
    // samples the resampler still holds.
    const int room = swr_get_out_samples(swr_, frame ? frame->nb_samples : 0);
    if (room <= 0)
        return;
    convert_.resize(static_cast<std::size_t>(room));
    auto* out = reinterpret_cast<uint8_t*>(convert_.data());
    const int got = swr_convert(swr_, &out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                frame ? frame->nb_samples : 0);
    if (got <= 0)
        return;
    // Drop what was read already before growing the queue.
    if (head_ > 0 && head_ == ready_.size()) {
        ready_.clear();
        head_ = 0;
    }
    // A negative percent leaves the level unchanged.
    const float gain = percent_ < 0 ? 1.0f : static_cast<float>(percent_) / 100.0f;
    for (int i = 0; i < got; ++i) {
        // At 50 percent a sample of 0.5 becomes 8192; at 200 percent 0.8 would become 52428.8 and
        // is clipped to 32767.
        const float v = std::clamp(convert_[static_cast<std::size_t>(i)] * gain * 32768.0f, -32768.0f, 32767.0f);
        ready_.push_back(static_cast<std::int16_t>(std::lrintf(v)));
    }
}

void MonoSoundReader::Flush()
{
    while (avcodec_receive_frame(dec_, frame_) == 0) {
        Convert(frame_);
        av_frame_unref(frame_);
    }
}

bool MonoSoundReader::Fill()
{
    // One packet may yield no samples, so this repeats until some are queued or the end is
    // reached. A closed reader has no decoder and gives false.
    while (head_ == ready_.size() && !ended_ && dec_) {
        if (inputEnded_) {
            avcodec_send_packet(dec_, nullptr);
            Flush();
            if (swr_)
                Convert(nullptr); // the resampler's tail
            ended_ = true;
            break;
        }
        const int e = av_read_frame(fmt_, packet_);
        // A read error counts as the end of the input too; the next round then drains what was
        // decoded so far.
        if (e < 0) {
            inputEnded_ = true;
            continue;
        }
        if (packet_->stream_index == stream_ && avcodec_send_packet(dec_, packet_) >= 0)
            Flush();
        av_packet_unref(packet_);
    }
    return head_ < ready_.size();
}

std::size_t MonoSoundReader::Read(std::int16_t* out, std::size_t count)
{
    std::size_t done = 0;
    // Asked for 1000 samples with 700 waiting, this takes the 700, has Fill decode more, then
    // takes up to 300 from the new queue.
    while (done < count && Fill()) {
        const std::size_t n = std::min(count - done, ready_.size() - head_);
        std::copy_n(ready_.data() + head_, n, out + done);
        head_ += n;
        done += n;
    }
    return done;
}
