/*
 * Lays subtitles over a video in one run of the tool. Run cleans the texts, measures every
 * picture, has subtitle_track::Plan split the time into steps, writes one still for each step into
 * a temporary StillTrack and passes that file to the tool through Args. Pictures are drawn only
 * while the stills are written. The local ok carries a failure past the remaining work to the end,
 * where the temporary files are removed and the result is reported.
 */
#include "SubTitle.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <map>

#include "EditLog.h"
#include "SubtitleText.h"
#include "StillTrack.h"
#include "SubtitleTrack.h"
#include "TextPicture.h"
#include "ToolPictures.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {
// What the stills kept for their next showing may hold.
constexpr qsizetype kEncodedBytes = 4 << 20;
} // namespace

int SubTitle::Start(std::string src, std::vector<SubtitleItem> items, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    items_ = std::move(items);
    return ProcessBase::Start();
}

void SubTitle::Place(SubtitleItem& item, int vw, int vh, int pw, int ph)
{
    // The cast cuts the fraction off: a 401x60 picture on a 1920x1080 video with offsets 0 and -20
    // gives x = 759 (from 759.5) and y = 1000.
    item.x = static_cast<int>((vw - pw) * 0.5 + item.offsetX);
    item.y = static_cast<int>(static_cast<double>(vh) - ph + item.offsetY);
}

namespace {
const char kEven[] = "crop=trunc(iw/2)*2:trunc(ih/2)*2";

} // namespace

std::string SubTitle::ShownText(const std::string& text)
{
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Replaced before the single characters, so that a Windows line end becomes one space and not
    // two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    t = subtitle_text::Clean(t);
    // The length counts UTF-16 units. When the last unit kept would be the first half of a
    // surrogate pair, the cut falls one earlier, so no half character is left.
    if (t.size() > subtitle_text::kMaxChars)
        t.truncate(t.at(subtitle_text::kMaxChars - 1).isHighSurrogate() ? subtitle_text::kMaxChars - 1
                                                                        : subtitle_text::kMaxChars);
    return t.toStdString();
}

std::string SubTitle::Graph(int x, int y, bool oddSize)
{
    // At the track's end the overlay repeats the last still. The plan's last step shows nothing,
    // so no subtitle stays on the video after its time.
    std::string g = "[0:v][1:v]overlay=x=" + std::to_string(x) + ":y=" + std::to_string(y) + ":eof_action=repeat[t]";
    if (oddSize)
        g += std::string(";[t]") + kEven + "[even]";
    return g;
}

std::vector<std::string> SubTitle::Args(const std::string& src, const std::string& trackFile, int x, int y,
                                        const std::string& dst, bool oddSize)
{
    std::vector<std::string> a;
    // The video has to be the first input and the track the second: the graph's [0:v] and [1:v]
    // and the maps below count on that order.
    pictures::AddVideoInput(a, src);
    if (trackFile.empty()) {
        a.insert(a.end(), {"-map", "0:v:0"});
        // With no track there is no filter graph to hold the crop, so it goes in as a plain video
        // filter.
        if (oddSize)
            a.insert(a.end(), {"-vf", kEven});
    } else {
        StillTrack::AddInput(a, trackFile);
        pictures::AddOverlayGraph(a, Graph(x, y, oddSize));
        a.insert(a.end(), {"-map", oddSize ? "[even]" : "[t]"});
    }
    // The question mark makes the sound optional; without it a video with no sound would fail.
    a.insert(a.end(), {"-map", "0:a:0?"});
    const std::vector<std::string> codec = pictures::StandardVideoCodec();
    a.insert(a.end(), codec.begin(), codec.end());
    a.insert(a.end(), {"-acodec", "copy", tool::Output(dst)});
    return a;
}

int SubTitle::Run()
{
    reporter.Begin();
    const VideoInfo info = ReadVideoInfo(src_);
    const int vw = static_cast<int>(info.width);
    const int vh = static_cast<int>(info.height);
    bool ok = vw > 0 && vh > 0;
    if (!ok)
        edit_log::Line("subtitle job failed: no picture size in " + src_);
    // Cleaning comes before the removal below, so a text that becomes empty here is dropped
    // instead of being measured.
    for (SubtitleItem& it : items_)
        if (it.image.empty())
            it.text = ShownText(it.text);
    // A subtitle without text shows nothing.
    std::erase_if(items_, [](const SubtitleItem& it) { return it.image.empty() && it.text.empty(); });
    // Sizes first; the pictures are drawn when a still needs them.
    std::vector<subtitle_track::Shown> shown;
    for (SubtitleItem& it : items_) {
        if (!ok)
            break;
        subtitle_track::Shown s;
        if (it.image.empty()) {
            s.size = TextPictureSize(QString::fromUtf8(it.text.c_str()), it.font);
            if (s.size.isEmpty()) {
                edit_log::Line("subtitle job: the text \"" + it.text.substr(0, 80) + "\" gives no picture");
                ok = false;
            }
            // Writes the item's x and y, so it must come before they are copied into s.
            Place(it, vw, vh, s.size.width(), s.size.height());
        } else {
            // Asks the reader for the size only; the picture itself is loaded when a still needs
            // it.
            s.size = QImageReader(QString::fromStdString(it.image)).size();
            if (s.size.isEmpty()) {
                edit_log::Line("subtitle job: cannot read the picture " + it.image);
                ok = false;
            }
        }
        s.x = it.x;
        s.y = it.y;
        s.startMs = it.startMs;
        s.endMs = it.endMs;
        // One entry for each item in the same order, so an index in a step's list means the same
        // subtitle in shown and in items_.
        shown.push_back(s);
    }
    pictures::TempPictures made;
    std::string trackFile;
    // Without steps (no subtitle is ever visible) trackFile stays empty, and the video is encoded
    // with no overlay.
    const subtitle_track::Track track =
        ok ? subtitle_track::Plan(shown, vw, vh, subtitle_text::kMaxShownTogether) : subtitle_track::Track{};
    if (ok && !track.steps.empty()) {
        trackFile = made.NewPath(".nut");
        StillTrack stills;
        if (trackFile.empty() || !stills.Open(trackFile, track.canvas.size())) {
            edit_log::Line("subtitle job failed: cannot write the track " + trackFile);
            ok = false;
        }
        // The pictures of the still being drawn and of the one before.
        std::map<size_t, QImage> drawn;
        auto picture = [&](size_t i) {
            auto found = drawn.find(i);
            if (found != drawn.end())
                return found->second;
            const SubtitleItem& it = items_[i];
            QImage pic =
                it.image.empty()
                    ? TextPicture(QString::fromUtf8(it.text.c_str()), it.font, it.colour)
                    : QImage(QString::fromStdString(it.image)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Kept so that a subtitle lasting over several steps is drawn once.
            drawn[i] = pic;
            return pic;
        };
        // Stills already encoded (the empty one above all), within a bound.
        std::map<std::vector<size_t>, QByteArray> encoded;
        qsizetype encodedBytes = 0;
        for (const subtitle_track::Step& step : track.steps) {
            if (!ok)
                break;
            if (Stopping()) {
                ok = false;
                break;
            }
            // Lets go of the pictures this step doesn't show before new ones are drawn. Going from
            // {0, 1} to {1, 2} drops 0, keeps 1 and leaves only 2 to draw.
            std::erase_if(drawn, [&](const auto& d) {
                return std::find(step.shown.begin(), step.shown.end(), d.first) == step.shown.end();
            });
            // Positions are fixed by now, so the same list of subtitles gives the same cell and
            // its PNG can be used again.
            auto found = encoded.find(step.shown);
            QByteArray png;
            if (found != encoded.end()) {
                png = found->second;
            } else {
                png = stills.Encode(subtitle_track::Cell(track, step, shown, picture));
                // When the new PNG would take the total past 4 MiB, everything kept is dropped
                // first: 3 MiB held and 2 MiB new leaves 2 MiB. A single PNG above the bound is
                // still kept, alone.
                if (encodedBytes + png.size() > kEncodedBytes) {
                    encoded.clear();
                    encodedBytes = 0;
                }
                encoded.emplace(step.shown, png);
                encodedBytes += png.size();
            }
            // A still that could not be encoded arrives here empty, and Add refuses it, so both
            // failures end the job in the same way.
            if (!stills.Add(png, step.fromUs)) {
                edit_log::Line("subtitle job failed: cannot write " + trackFile);
                ok = false;
            }
        }
        // The track must be complete and closed before the tool reads it.
        if (ok && !stills.Close()) {
            edit_log::Line("subtitle job failed: cannot write the track " + trackFile);
            ok = false;
        }
    }
    if (ok) {
        // A missing or huge frame count becomes 0; the upper limit also keeps the cast within an
        // int.
        const int frames = info.frameCount > 0 && info.frameCount < 1e9 ? static_cast<int>(info.frameCount) : 0;
        PendingOutput out(dst_);
        int code = -1;
        // The tool writes to a temporary path, and Commit is reached only when it succeeded. The
        // lowest bit of vw | vh is set when either side is odd, as for 1280x721.
        ok = RunTool(Args(src_, trackFile, track.canvas.x(), track.canvas.y(), out.TempPath(), (vw | vh) & 1), frames,
                     &code) &&
             out.Commit();
        if (Stopping())
            edit_log::Line("subtitle job stopped: " + dst_);
        else if (!ok)
            edit_log::Line("subtitle job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    } else if (Stopping()) {
        edit_log::Line("subtitle job stopped: " + dst_);
    }
    // Only now, since the tool reads the track during its run.
    made.Remove();
    reporter.Complete(ok);
    return 0;
}
