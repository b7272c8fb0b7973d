/*
 * Opens a capture device or a lavfi graph through FFmpeg and hands out decoded video frames, one
 * call at a time. Open sets up the demuxer, picks the best video stream and opens its decoder;
 * ReadFrame then empties the decoder before it reads another packet, so a caller loops on it until
 * Ended. Close undoes a full or a partial Open, and Open runs it first, so one object can be
 * opened again. For lavfi input, Pace holds a packet back until its timestamp is due.
 */
#include "CaptureSource.h"

#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace {

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

CaptureSource::CaptureSource()
{
    // Device registration is process-wide, so it runs once however many sources are made.
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
    packet_ = av_packet_alloc();
}

CaptureSource::~CaptureSource()
{
    Close();
    // The packet is reused across opens; Close leaves it alone and only the destructor frees it.
    av_packet_free(&packet_);
}

bool CaptureSource::Open(const CameraInput& input, int width, int height, std::string* error)
{
    Close();
    const bool v4l2 = input.format == "v4l2";
    const AVInputFormat* format = av_find_input_format(v4l2 ? "video4linux2" : "lavfi");
    if (!format || (!v4l2 && input.format != "lavfi")) {
        *error = "input format " + input.format + " is not available";
        return false;
    }
    AVDictionary* options = nullptr;
    if (v4l2) {
        av_dict_set(&options, "video_size", (std::to_string(width) + "x" + std::to_string(height)).c_str(), 0);
        av_dict_set(&options, "framerate", "30", 0);
    }
    // A device without a frame gives way, so a stop is never held up by it.
    fmt_ = avformat_alloc_context();
    fmt_->flags |= AVFMT_FLAG_NONBLOCK;
    int r = avformat_open_input(&fmt_, input.input.c_str(), format, &options);
    // Options the demuxer did not consume stay in the dictionary, so it is freed on success as
    // well as on failure.
    av_dict_free(&options);
    if (r < 0 && v4l2) {
        // A device that refuses the size altogether is taken at what it offers.
        fmt_ = avformat_alloc_context();
        // A failed avformat_open_input has already freed the first context, so the retry needs a
        // new one with the flag set again.
        fmt_->flags |= AVFMT_FLAG_NONBLOCK;
        r = avformat_open_input(&fmt_, input.input.c_str(), format, nullptr);
    }
    if (r < 0) {
        *error = "cannot open " + input.input + ": " + ErrorText(r);
        fmt_ = nullptr;
        return false;
    }
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = stream_ >= 0 ? avcodec_find_decoder(fmt_->streams[stream_]->codecpar->codec_id) : nullptr;
    if (!decoder) {
        *error = "no video stream to decode in " + input.input;
        Close();
        return false;
    }
    codec_ = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec_, fmt_->streams[stream_]->codecpar);
    codec_->thread_count = 1;
    if ((r = avcodec_open2(codec_, decoder, nullptr)) < 0) {
        *error = "cannot decode " + input.input + ": " + ErrorText(r);
        Close();
        return false;
    }
    width_ = codec_->width;
    height_ = codec_->height;
    if (width_ <= 0 || height_ <= 0) {
        *error = "no picture size from " + input.input;
        Close();
        return false;
    }
    // A device delivers at its own rate, while a lavfi graph would run as fast as it is read.
    // Clearing paceStarted_ makes the first packet the new time origin.
    paced_ = !v4l2;
    paceStarted_ = false;
    return true;
}

void CaptureSource::Close()
{
    avcodec_free_context(&codec_);
    if (fmt_)
        avformat_close_input(&fmt_);
    fmt_ = nullptr;
    stream_ = -1;
    width_ = height_ = 0;
}

void CaptureSource::Pace(long long pts)
{
    if (!paced_ || pts == AV_NOPTS_VALUE)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!paceStarted_) {
        paceStarted_ = true;
        firstPts_ = pts;
        start_ = now;
        return;
    }
    // With a time base of 1/25 and a first timestamp of 0, timestamp 50 is due 2,000,000
    // microseconds after start_.
    const AVRational tb = fmt_->streams[stream_]->time_base;
    const auto due = start_ + std::chrono::microseconds(av_rescale_q(pts - firstPts_, tb, AVRational{1, 1000000}));
    // Never more than a short wait, so a stop is seen soon.
    if (due > now)
        std::this_thread::sleep_until(std::min(due, now + std::chrono::milliseconds(200)));
}

CaptureSource::Read CaptureSource::ReadFrame(AVFrame* frame, std::string* error)
{
    if (!fmt_)
        return Read::Ended;
    // A frame still held by the decoder comes first.
    int r = avcodec_receive_frame(codec_, frame);
    if (r == 0)
        return Read::Frame;
    r = av_read_frame(fmt_, packet_);
    if (r == AVERROR(EAGAIN))
        return Read::Again;
    if (r < 0) {
        *error = r == AVERROR_EOF ? std::string("end of input") : ErrorText(r);
        return Read::Ended;
    }
    if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        return Read::Again;
    }
    Pace(packet_->pts);
    r = avcodec_send_packet(codec_, packet_);
    // The decoder holds its own reference to the data, so the packet is released whether or not it
    // was accepted.
    av_packet_unref(packet_);
    if (r < 0 && r != AVERROR(EAGAIN))
        return Read::Again; // a torn frame: skipped
    // A decoder may need several packets before its first frame; that gives Again, not an error.
    return avcodec_receive_frame(codec_, frame) == 0 ? Read::Frame : Read::Again;
}
