/*
 * Puts a still picture with silence before and/or after a video. Run wraps Join, and Join builds
 * an ordered list of head still, source and tail still, each still converted once to a frame of
 * the source's even size. It first tries to copy the source's groups and encode only the stills;
 * if that fails without a stop, the same list goes to a full decode and encode. Both ways write to
 * one pending output, which is committed only after success.
 */
#include "Cover.h"

#include <QFile>
#include <QImageReader>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Combiner_Frame.h"
#include "EditLog.h"
#include "FrameOutput.h"
#include "GroupCopy.h"
#include "Merge.h"
#include "Reader.h"
#include "VideoFrame.h"

namespace {
// Frames of a clip of seconds; -1 when it would not fit an int.
long long ClipFrames(double fps, int seconds)
{
    // A part of a frame is dropped: 29.97 fps for 5 s is 149.85, so 149 frames. The limit is
    // tested on the double, before the cast could overflow.
    const double n = std::trunc(seconds * fps);
    return n > INT_MAX ? -1 : static_cast<long long>(n);
}
} // namespace

int Cover::Start(std::string src, std::string headImage, int headSeconds, std::string tailImage, int tailSeconds,
                 std::string dst)
{
    // Run reads these fields, so they must not change while a job is going.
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
    // RGB32 gives 4 bytes a pixel, the layout MakeStill insists on and copies from.
    QImage canvas = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    return canvas.size() == QSize(width, height) ? canvas : QImage();
}

std::unique_ptr<VideoFrame> Cover::MakeStill(const QImage& canvas)
{
    if (canvas.isNull() || canvas.format() != QImage::Format_RGB32)
        return nullptr;
    const int width = canvas.width();
    const int height = canvas.height();
    auto convert = std::make_unique<VideoFrame>(width, height);
    AVFrame* bgra = convert->InputFrame();
    if (!convert->IsValid() || !bgra)
        return nullptr;
    // Copied row by row because the frame's linesize may be larger than width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(bgra->data[0] + static_cast<std::ptrdiff_t>(y) * bgra->linesize[0], canvas.constScanLine(y),
                    static_cast<std::size_t>(width) * 4);
    if (!convert->Convert(bgra))
        return nullptr;
    return convert;
}

bool Cover::Join()
{
    if (dst_.empty() || Merge::OutputIsInput({src_}, dst_))
        return false;
    Reader video;
    if (video.Open(src_) < 0 || !video.videoStream)
        return false;
    // The join encodes at even sizes.
    const StreamInfo info = EvenSize(video.info);
    // Only the stream info was needed; the copy and the join take the path.
    video.Close();

    // The pictures go straight to the join's encoder, converted once each.
    std::vector<std::unique_ptr<VideoFrame>> stills;
    // Entries point to frames owned by stills, which is declared earlier and so outlives both the
    // list and the combiner.
    std::vector<Combiner_Frame::Input> list;
    // A still for a picture given with a length above 0.
    auto still = [&](const std::string& image, int seconds) {
        // A picture not asked for counts as success; false ends the job.
        if (image.empty() || seconds <= 0)
            return true;
        const long long n = ClipFrames(info.fps, seconds);
        if (n < 0)
            return false;
        std::unique_ptr<VideoFrame> picture = MakeStill(LoadCanvas(image, info.width, info.height));
        if (!picture) {
            edit_log::Line("cover: not a picture: " + image);
            return false;
        }
        // The pointer stays good after the move below, which moves the owner and not the
        // VideoFrame itself.
        list.push_back(Combiner_Frame::Input{std::string(), picture->OutputFrame(), n});
        stills.push_back(std::move(picture));
        return true;
    };
    if (!still(headImage_, headSeconds_))
        return false;
    reporter.Report(10);
    list.push_back(Combiner_Frame::Input{src_});
    if (!still(tailImage_, tailSeconds_))
        return false;
    reporter.Report(20);
    if (stopRequested.load())
        return false;

    reporter.SetRange(21, 100);
    PendingOutput out(dst_);
    {
        // A source the writer's encoder could have made: its groups are
        // copied and only the pictures are encoded.
        GroupCopy copy(&reporter, &stopRequested, nullptr);
        // The stills were scaled to info's size, so groups are copied only when the plan reports
        // that same even size.
        if (copy.Plan(src_) && EvenSize(copy.Info()).width == info.width &&
            EvenSize(copy.Info()).height == info.height) {
            // Stills before the source are the head, after it the tail.
            StillRun runs[2];
            // With only a tail the list is source, still: side becomes 1 at the source, the still
            // lands in runs[1] and runs[0] stays as constructed.
            int side = 0;
            for (const auto& input : list) {
                if (input.still)
                    runs[side] = StillRun{input.still, input.frames};
                else
                    side = 1;
            }
            // Piece 0 for every picture, as there is one output.
            const std::vector<int> route(copy.Times().size(), 0);
            if (copy.Run(
                    route, [&out](int) { return out.TempPath(); }, runs[0], runs[1]))
                return out.Commit();
            // A stop ends the job here; any other failure falls through to the full join, which
            // writes to the same temporary path.
            if (copy.Stopped() || stopRequested.load())
                return false;
        }
    }
    Combiner_Frame combiner(&reporter, &stopRequested);
    combiner.StartInputs(std::move(list), out.TempPath());
    combiner.Wait(-1);
    // A stopped join also leaves a playable file, but only kDone may be committed.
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
