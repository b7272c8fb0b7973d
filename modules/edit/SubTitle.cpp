#include "SubTitle.h"

#include "EditLog.h"
#include "TextPicture.h"
#include "ToolPictures.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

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
    item.x = static_cast<int>((vw - pw) * 0.5 + item.offsetX);
    item.y = static_cast<int>(static_cast<double>(vh) - ph + item.offsetY);
}

std::string SubTitle::Graph(const std::vector<SubtitleItem>& items)
{
    std::string g;
    std::string last = "0:v";
    for (size_t i = 0; i < items.size(); ++i) {
        const SubtitleItem& it = items[i];
        const std::string n = std::to_string(i + 1);
        if (!g.empty())
            g += ';';
        g += "[" + last + "][" + n + ":v]overlay=x=" + std::to_string(it.x) + ":y=" + std::to_string(it.y) +
             ":enable='between(t," + pictures::Seconds(it.startMs) + "," + pictures::Seconds(it.endMs) + ")'[t" + n +
             "]";
        last = "t" + n;
    }
    return g;
}

std::vector<std::string> SubTitle::Args(const std::string& src, const std::vector<SubtitleItem>& items,
                                        const std::string& dst)
{
    std::vector<std::string> a;
    tool::AddInput(a, src);
    for (const SubtitleItem& it : items)
        pictures::AddPictureInput(a, it.image);
    if (items.empty())
        a.insert(a.end(), {"-map", "0:v:0"});
    else
        a.insert(a.end(), {"-filter_complex", Graph(items), "-map", "[t" + std::to_string(items.size()) + "]"});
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
    pictures::TempPictures made;
    // A subtitle without text shows nothing.
    std::erase_if(items_, [](const SubtitleItem& it) { return it.image.empty() && it.text.empty(); });
    for (SubtitleItem& it : items_) {
        if (!ok || !it.image.empty())
            continue;
        it.image = made.NewPath();
        std::int32_t size[2] = {0, 0};
        const int r = RenderTextToImage(it.text.c_str(), &it.font, it.colour, it.image.c_str(), size);
        if (r != 0) {
            edit_log::Line("subtitle job: the text \"" + it.text + "\" gives no picture (" + std::to_string(r) + ")");
            ok = false;
        }
        Place(it, vw, vh, size[0], size[1]);
    }
    if (ok) {
        const int frames = info.frameCount > 0 && info.frameCount < 1e9 ? static_cast<int>(info.frameCount) : 0;
        PendingOutput out(dst_);
        FFmpegInst_Continuous run;
        run.Start(Args(src_, items_, out.TempPath()), frames, &reporter);
        run.Wait(-1);
        ok = run.ExitCode() == 0 && out.Commit();
        if (!ok)
            edit_log::Line("subtitle job failed: tool exit code " + std::to_string(run.ExitCode()) + ", " + dst_);
    }
    reporter.Complete(ok);
    return 0;
}
