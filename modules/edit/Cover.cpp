#include "Cover.h"

#include <QFile>
#include <QImageReader>

#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Combiner_Frame.h"
#include "EditLog.h"
#include "FrameOutput.h"
#include "Merge.h"
#include "PathUtil.h"
#include "VideoFrame.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {
// Removes the clips made for one job.
struct Clips {
    std::vector<std::string> paths;
    ~Clips()
    {
        std::error_code ec;
        for (const std::string& p : paths)
            std::filesystem::remove(p, ec);
    }
};

// Frames of a clip of seconds; -1 when it would not fit an int.
long long ClipFrames(double fps, int seconds)
{
    const double n = std::trunc(seconds * fps);
    return n > INT_MAX ? -1 : static_cast<long long>(n);
}
} // namespace

int Cover::Start(std::string src, std::string headImage, int headSeconds, std::string tailImage, int tailSeconds,
                 std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    headImage_ = std::move(headImage);
    headSeconds_ = headSeconds;
    tailImage_ = std::move(tailImage);
    tailSeconds_ = tailSeconds;
    dst_ = std::move(dst);
    return ProcessBase::Start();
}

QImage Cover::LoadCanvas(const std::string& image, int width, int height)
{
    // Read through the file itself: the name is never taken for a resource.
    QFile file(QString::fromStdString(image));
    if (width <= 0 || height <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage canvas = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    return canvas.size() == QSize(width, height) ? canvas : QImage();
}

bool Cover::MakePictureClip(const QImage& canvas, const std::string& clipPath, const StreamInfo& video, int seconds)
{
    const long long n = ClipFrames(video.fps, seconds);
    if (canvas.isNull() || n < 0)
        return false;
    Writer_Frame w;
    if (w.Open(clipPath) < 0 ||
        w.OpenEncoders(Writer_Frame::kVideoBitRate, video.fps, video.width, video.height, Writer_Frame::kAudioBitRate,
                       video.sampleRate, FrameOutput::ChannelMask(video)) < 0 ||
        w.WriteHeader(nullptr) < 0)
        return false;

    // One picture, converted once, written n times.
    VideoFrame convert(video.width, video.height);
    AVFrame* bgra = convert.InputFrame();
    if (!convert.IsValid() || !bgra)
        return false;
    for (int y = 0; y < video.height; ++y)
        std::memcpy(bgra->data[0] + static_cast<std::ptrdiff_t>(y) * bgra->linesize[0], canvas.constScanLine(y),
                    static_cast<std::size_t>(video.width) * 4);
    AVFrame* picture = convert.Convert(bgra);
    if (!picture)
        return false;

    // Silence in the encoder's own format, as many channels as it has.
    const AVCodecContext* audio = w.encoders[1].ctx;
    AVFrame* silence = av_frame_alloc();
    if (!silence)
        return false;
    silence->format = audio->sample_fmt;
    silence->sample_rate = audio->sample_rate;
    silence->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
    bool ok = av_channel_layout_copy(&silence->ch_layout, &audio->ch_layout) >= 0 &&
              av_frame_get_buffer(silence, 0) >= 0 &&
              av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, silence->ch_layout.nb_channels,
                                     audio->sample_fmt) >= 0;
    long long written = 0;
    while (ok) {
        if (w.NeedVideo()) {
            if (written == n)
                break;
            ok = w.WriteFrame(picture) >= 0;
            ++written;
        } else {
            ok = w.WriteFrame(silence) >= 0;
        }
    }
    av_frame_free(&silence);
    return w.WriteTrailer() >= 0 && ok;
}

bool Cover::Join()
{
    if (dst_.empty() || Merge::OutputIsInput({src_}, dst_))
        return false;
    Reader video;
    if (video.Open(src_) < 0 || !video.videoStream || !video.audioStream)
        return false;
    const StreamInfo info = video.info;
    video.Close();

    Clips clips;
    std::vector<std::string> list;
    // A clip for a picture given with a length above 0.
    auto clip = [&](const std::string& image, int seconds) {
        if (image.empty() || seconds <= 0)
            return true;
        const QImage canvas = LoadCanvas(image, info.width, info.height);
        if (canvas.isNull()) {
            edit_log::Line("cover: not a picture: " + image);
            return false;
        }
        const std::string path = GetTempDirA() + NewGuidStringA() + ".mp4";
        clips.paths.push_back(path);
        list.push_back(path);
        return MakePictureClip(canvas, path, info, seconds);
    };
    if (!clip(headImage_, headSeconds_))
        return false;
    reporter.Report(10);
    list.push_back(src_);
    if (!clip(tailImage_, tailSeconds_))
        return false;
    reporter.Report(20);
    if (stopRequested.load())
        return false;

    reporter.SetRange(21, 100);
    PendingOutput out(dst_);
    Combiner_Frame combiner(&reporter, &stopRequested);
    combiner.Start(list, out.TempPath());
    combiner.Wait(-1);
    return combiner.GetResult() == Combiner_Frame::kDone && out.Commit();
}

int Cover::Run()
{
    reporter.Begin();
    const bool ok = Join();
    if (!ok)
        edit_log::Line("cover failed: " + src_ + " -> " + dst_);
    reporter.Complete(ok);
    return 0;
}
