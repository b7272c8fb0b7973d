#include "SubTitle.h"

#include <QImage>
#include <QString>

#include <fstream>

#include "EditLog.h"
#include "SubtitleSheet.h"
#include "TextPicture.h"
#include "ToolPictures.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

namespace {
// Little compression: the sheets are mostly transparent, and written once.
constexpr int kSheetQuality = 90;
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
    item.x = static_cast<int>((vw - pw) * 0.5 + item.offsetX);
    item.y = static_cast<int>(static_cast<double>(vh) - ph + item.offsetY);
}

namespace {
const char kEven[] = "crop=trunc(iw/2)*2:trunc(ih/2)*2";
} // namespace

std::string SubTitle::Graph(const std::vector<SheetInput>& sheets, bool oddSize)
{
    std::string g;
    std::string last = "0:v";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        if (!g.empty())
            g += ';';
        g += "[" + last + "][" + n + ":v]overlay=x='" + sheets[i].x + "':y=" + std::to_string(sheets[i].y) + "[t" + n +
             "]";
        last = "t" + n;
    }
    if (oddSize && !sheets.empty())
        g += ";[" + last + "]" + kEven + "[even]";
    return g;
}

std::vector<std::string> SubTitle::Args(const std::string& src, const std::vector<SheetInput>& sheets,
                                        const std::string& graphFile, const std::string& dst, bool oddSize)
{
    std::vector<std::string> a;
    pictures::AddVideoInput(a, src);
    for (const SheetInput& s : sheets)
        pictures::AddPictureInput(a, s.path);
    if (sheets.empty()) {
        a.insert(a.end(), {"-map", "0:v:0"});
        if (oddSize)
            a.insert(a.end(), {"-vf", kEven});
    } else {
        pictures::AddOverlayGraphFile(a, "file:" + graphFile);
        a.insert(a.end(), {"-map", oddSize ? std::string("[even]") : "[t" + std::to_string(sheets.size()) + "]"});
    }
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
    // A subtitle without text shows nothing.
    std::erase_if(items_, [](const SubtitleItem& it) { return it.image.empty() && it.text.empty(); });
    std::vector<subtitle_sheet::Shown> shown;
    for (SubtitleItem& it : items_) {
        if (!ok)
            break;
        subtitle_sheet::Shown s;
        if (it.image.empty()) {
            s.picture = TextPicture(QString::fromUtf8(it.text.c_str()), it.font, it.colour);
            if (s.picture.isNull()) {
                edit_log::Line("subtitle job: the text \"" + it.text + "\" gives no picture");
                ok = false;
            }
            Place(it, vw, vh, s.picture.width(), s.picture.height());
        } else {
            s.picture = QImage(QString::fromStdString(it.image));
            if (s.picture.isNull()) {
                edit_log::Line("subtitle job: cannot read the picture " + it.image);
                ok = false;
            }
            s.picture = s.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        s.x = it.x;
        s.y = it.y;
        s.startMs = it.startMs;
        s.endMs = it.endMs;
        shown.push_back(std::move(s));
    }
    pictures::TempPictures made;
    std::vector<SheetInput> inputs;
    if (ok) {
        for (subtitle_sheet::Sheet& sheet : subtitle_sheet::Build(shown, vw, vh)) {
            SheetInput in{made.NewPath(), std::move(sheet.x), sheet.y};
            if (in.path.empty() || !sheet.picture.save(QString::fromStdString(in.path), "PNG", kSheetQuality)) {
                edit_log::Line("subtitle job failed: cannot write " + in.path);
                ok = false;
                break;
            }
            inputs.push_back(std::move(in));
        }
    }
    // Thousands of subtitles make a graph longer than one argument may be.
    std::string graphFile;
    if (ok && !inputs.empty()) {
        graphFile = made.NewPath(".graph");
        std::ofstream f(graphFile, std::ios::binary | std::ios::trunc);
        f << Graph(inputs, (vw | vh) & 1);
        f.close();
        if (graphFile.empty() || !f) {
            edit_log::Line("subtitle job failed: cannot write the filter graph " + graphFile);
            ok = false;
        }
    }
    if (ok) {
        const int frames = info.frameCount > 0 && info.frameCount < 1e9 ? static_cast<int>(info.frameCount) : 0;
        PendingOutput out(dst_);
        int code = -1;
        ok = RunTool(Args(src_, inputs, graphFile, out.TempPath(), (vw | vh) & 1), frames, &code) && out.Commit();
        if (Stopping())
            edit_log::Line("subtitle job stopped: " + dst_);
        else if (!ok)
            edit_log::Line("subtitle job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    }
    reporter.Complete(ok);
    return 0;
}
