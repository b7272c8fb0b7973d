/*
 * Builds ffmpeg argument pieces and filter text, and hands out names for the temporary files that
 * go with them. The functions add to or return argument vectors, so a caller composes a command by
 * the order of its calls, inputs first. Decoder and encoder thread counts both come from one
 * reading of the machine, and number text is made without the locale because it ends up inside
 * filter expressions. A TempPictures object owns one folder and deletes it with everything in it.
 */
#include "ToolPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include <sys/stat.h>

#include "CodeBase.h"
#include "PathUtil.h"
#include "ToolRunner.h"

namespace pictures {
namespace {
// Truncated toward zero, then made even by dropping the lowest bit.
int EvenDown(double v)
{
    // The negated test also catches NaN, and the bound keeps the cast below within int. FitAndPad
    // then rejects the 0 as too small a side.
    if (!(std::fabs(v) < 1e9))
        return 0;
    const int i = static_cast<int>(v);
    // The bit is cleared on the magnitude, so -5 gives -4; clearing it on -5 itself would give -6.
    return i >= 0 ? (i & ~1) : -((-i) & ~1);
}
} // namespace

std::string FitPad::Filter() const
{
    return "scale=" + std::to_string(scaledWidth) + ":" + std::to_string(scaledHeight) +
           ",pad=" + std::to_string(width) + ":" + std::to_string(height) + ":" + std::to_string(padLeft) + ":" +
           std::to_string(padTop) + ":black";
}

std::optional<FitPad> FitAndPad(double sw, double sh, int width, int height)
{
    if (!(sw > 0 && sh > 0 && sw < 1e6 && sh < 1e6))
        return std::nullopt;
    FitPad f;
    f.width = width & ~1;
    f.height = height & ~1;
    if (f.width < 2 || f.height < 2)
        return std::nullopt;
    // Height the picture needs at full canvas width. 1920x1080 on 640x640 needs 360, so it fits
    // with padTop 140. 1080x1920 on 640x360 would need about 1138, so the height is kept and the
    // width becomes 202, with padLeft 219.
    const double h = f.width * sh / sw;
    if (f.height >= h) {
        f.scaledWidth = f.width;
        f.scaledHeight = EvenDown(h);
        f.padTop = (f.height - f.scaledHeight) / 2;
    } else {
        f.scaledWidth = EvenDown(f.height * sw / sh);
        f.scaledHeight = f.height;
        f.padLeft = (f.width - f.scaledWidth) / 2;
    }
    if (f.scaledWidth < 2 || f.scaledHeight < 2)
        return std::nullopt;
    return f;
}

std::vector<std::string> StandardVideoCodec()
{
    std::vector<std::string> a{"-vcodec", "libx264", "-preset",     "veryfast", "-b:v",     "600000",
                               "-g",      "250",     "-keyint_min", "20",       "-pix_fmt", "yuv420p"};
    const std::vector<std::string> threads = EncoderThreads();
    a.insert(a.end(), threads.begin(), threads.end());
    return a;
}

VideoThreads ThreadsFor(unsigned cores)
{
    // A quarter rounded up, at most 4: 5 encoder threads give 2 decoder threads, 16 and above give
    // 4.
    const int n = PictureEncoderThreads(cores);
    return {std::clamp((n + 3) / 4, 1, 4), n};
}

namespace {
const VideoThreads& MachineThreads()
{
    static const VideoThreads t = ThreadsFor(std::thread::hardware_concurrency());
    return t;
}
} // namespace

void AddVideoInput(std::vector<std::string>& args, const std::string& path)
{
    // ffmpeg applies an option to the next file named, so this must precede the input; after it,
    // the count would go to something else.
    args.insert(args.end(), {"-threads", std::to_string(MachineThreads().decoder)});
    tool::AddInput(args, path);
}

std::vector<std::string> EncoderThreads()
{
    return {"-threads", std::to_string(MachineThreads().encoder)};
}

void AddPictureInput(std::vector<std::string>& args, const std::string& path)
{
    args.insert(args.end(), {"-f", "image2", "-pattern_type", "none"});
    tool::AddInput(args, path);
}

void AddOverlayGraph(std::vector<std::string>& args, const std::string& graph)
{
    args.insert(args.end(), {"-filter_complex_threads", "1", "-filter_complex", graph});
}

void AddOverlayGraphFile(std::vector<std::string>& args, const std::string& graphFile)
{
    args.insert(args.end(), {"-filter_complex_threads", "1", "-filter_complex_script", graphFile});
}

std::string Fixed3(double value)
{
    char buf[64];
    // The C locale's decimal point, whatever the process's locale says.
    const long long thousandths = std::llround(value * 1000);
    const long long whole = thousandths / 1000;
    const long long frac = std::llabs(thousandths % 1000);
    // Integer division loses the sign when the whole part is 0: -0.25 is -250 thousandths, whole
    // 0, so the minus is added by hand. For -1.5 the whole part -1 carries it.
    std::snprintf(buf, sizeof buf, "%s%lld.%03lld", thousandths < 0 && whole == 0 ? "-" : "", whole, frac);
    return buf;
}

std::string Seconds(long long ms)
{
    return Fixed3(static_cast<double>(ms) / 1000.0);
}

TempPictures::~TempPictures()
{
    Remove();
}

void TempPictures::Remove()
{
    // The error_code form does not throw on a failed removal, which matters because the destructor
    // comes through here.
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
    folder_.clear();
}

std::string TempPictures::NewPath(const std::string& suffix)
{
    if (folder_.empty()) {
        const std::string folder = GetTempDirA() + NewGuidStringA();
        if (mkdir(folder.c_str(), 0700) != 0)
            return {};
        // Stored only once mkdir has succeeded, so Remove never deletes a folder that was not made
        // here. After a failure the next call tries again under a new name.
        folder_ = folder + "/";
    }
    return folder_ + NewGuidStringA() + suffix;
}

} // namespace pictures
