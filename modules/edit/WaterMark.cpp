/*
 * Lays pictures and drawn texts over a video with one run of the tool. Run first turns each text
 * mark into a temporary picture, so that Args and Graph deal with picture files only. Args lists
 * the inputs and picks the encoding by the output's name, while Graph chains the overlays. The
 * drawn pictures must exist before the tool starts and are removed once it has ended.
 */
#include "WaterMark.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "EditLog.h"
#include "TextPicture.h"
#include "ToolPictures.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

int WaterMark::Start(std::string src, std::vector<WaterMarkItem> marks, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    marks_ = std::move(marks);
    return ProcessBase::Start();
}

// Compares the last three characters only, without looking for a dot.
bool WaterMark::IsMp4(const std::string& dst)
{
    if (dst.size() < 3)
        return false;
    std::string tail = dst.substr(dst.size() - 3);
    // Taken as unsigned char because tolower is undefined for negative values, which the bytes of
    // UTF-8 names can be where char is signed.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == "mp4";
}

std::string WaterMark::Graph(const std::vector<WaterMarkItem>& marks)
{
    // Input 0 is the video, so mark i is input i + 1. Each overlay draws on the result of the one
    // before, so later marks cover earlier ones: the second reads [v1] and [s2] and gives [v2].
    std::string g;
    std::string last = "0:v";
    for (size_t i = 0; i < marks.size(); ++i) {
        const WaterMarkItem& m = marks[i];
        const std::string n = std::to_string(i + 1);
        if (!g.empty())
            g += ';';
        // A size of 0 lets scale keep the picture's own. Negative sizes are raised to 0 because
        // scale gives them a meaning of their own.
        g += "[" + n + ":v]scale=w=" + std::to_string(std::max(0, m.width)) +
             ":h=" + std::to_string(std::max(0, m.height)) + "[s" + n + "];[" + last + "][s" + n +
             "]overlay=" + std::to_string(m.x) + ":" + std::to_string(m.y) + "[v" + n + "]";
        last = "v" + n;
    }
    return g;
}

std::vector<std::string> WaterMark::Args(const std::string& src, const std::vector<WaterMarkItem>& marks,
                                         const std::string& dst, bool oddSize)
{
    static const std::string kEven = "crop=trunc(iw/2)*2:trunc(ih/2)*2";
    std::vector<std::string> a;
    pictures::AddVideoInput(a, src);
    // The inputs must follow the order of the list, as Graph addresses them by number.
    for (const WaterMarkItem& m : marks)
        pictures::AddPictureInput(a, m.image);
    if (marks.empty()) {
        a.insert(a.end(), {"-map", "0:v:0"});
        if (oddSize)
            a.insert(a.end(), {"-vf", kEven});
    } else if (oddSize) {
        // The crop joins the graph here because the tool refuses -vf on a stream that comes out of
        // a complex graph. With two marks the addition is [v2]crop=...[even].
        const std::string last = "[v" + std::to_string(marks.size()) + "]";
        pictures::AddOverlayGraph(a, Graph(marks) + ";" + last + kEven + "[even]");
        a.insert(a.end(), {"-map", "[even]"});
    } else {
        pictures::AddOverlayGraph(a, Graph(marks));
        a.insert(a.end(), {"-map", "[v" + std::to_string(marks.size()) + "]"});
    }
    // Run passes the pending path as dst, so the ending of that path decides between one picture,
    // MP4 and the tool's defaults.
    const std::string ext = std::filesystem::path(dst).extension().string();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp") {
        // One picture of the marked video.
        a.insert(a.end(), {"-frames:v", "1"});
    } else {
        // The question mark makes the sound optional, so a silent source does not fail the run.
        a.insert(a.end(), {"-map", "0:a:0?"});
        if (IsMp4(dst)) {
            const std::vector<std::string> codec = pictures::StandardVideoCodec();
            a.insert(a.end(), codec.begin(), codec.end());
            a.insert(a.end(), {"-acodec", "copy"});
        }
    }
    a.push_back(tool::Output(dst));
    return a;
}

int WaterMark::Run()
{
    const bool mp4 = IsMp4(dst_);
    if (mp4)
        reporter.Begin();
    else
        reporter.SetRange(0, 100);
    pictures::TempPictures made;
    bool ok = true;
    // Marks with neither picture nor text go first, because Args needs a picture file for each one
    // left.
    std::erase_if(marks_, [](const WaterMarkItem& m) { return m.image.empty() && m.text.empty(); });
    for (WaterMarkItem& m : marks_) {
        if (!m.image.empty())
            continue;
        m.image = made.NewPath();
        const int r = RenderTextToImage(m.text.c_str(), &m.font, m.colour, m.image.c_str(), nullptr);
        if (r != 0) {
            edit_log::Line("watermark job: the text \"" + m.text + "\" gives no picture (" + std::to_string(r) + ")");
            // The loop goes on, so every text that fails is logged, but the tool is not run.
            ok = false;
        }
    }
    if (ok) {
        const VideoInfo info = ReadVideoInfo(src_);
        const double count = info.frameCount;
        const bool odd = (static_cast<long long>(info.width) | static_cast<long long>(info.height)) & 1;
        // An unknown or huge count becomes 0, which keeps the cast within int. An output that is
        // not MP4 counts as one frame.
        const int frames = mp4 ? (count > 0 && count < 1e9 ? static_cast<int>(count) : 0) : 1;
        PendingOutput out(dst_);
        int code = -1;
        ok = RunTool(Args(src_, marks_, out.TempPath(), odd), frames, &code) && out.Commit();
        if (Stopping())
            edit_log::Line("watermark job stopped: " + dst_);
        else if (!ok)
            edit_log::Line("watermark job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    }
    // Done on failure too, and before completion is reported, so the drawn pictures are dealt with
    // by the time the caller hears of the end.
    made.Remove();
    reporter.Complete(ok);
    return 0;
}
