// The scale, transcode, watermark and subtitle jobs and the text renderer.
#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "CallerTokens.h"
#include "EditTestUtil.h"
#include "FontMapping.h"
#include "PathUtil.h"
#include "Scale.h"
#include "SubTitle.h"
#include "TextPicture.h"
#include "ToolPictures.h"
#include "Trancode.h"
#include "WaterMark.h"
#include "tests/support/QtApp.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

// Qt needs the application object before fonts can be used, so the Windows faces are mapped right
// after it is made, and only once.
QGuiApplication& App()
{
    static auto* app = [] {
        auto* a = test_support::App<QGuiApplication>();
        MapWindowsFonts();
        return a;
    }();
    return *app;
}

// Builds the font description a Windows caller would pass. A negative height means the character
// height, a positive one the cell height.
LOGFONTW Font(int height, const char* face = "宋体", int weight = 0)
{
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = weight;
    const std::u16string u = QString::fromUtf8(face).toStdU16String();
    // The face name is counted in UTF-16 units and holds 32 of them, so at most 31 are copied to
    // leave room for the terminator.
    std::copy_n(u.begin(), std::min<size_t>(u.size(), 31), f.lfFaceName);
    return f;
}

// The four job exports are looked up by name, beside what Engine offers. The pointers are valid
// only as long as the library in engine stays loaded, which is why X() never frees this object.
struct Exports {
    Engine engine;
    tavEdit_VideoScale_t* Scale = nullptr;
    tavEdit_VideoTranscode_2_t* Transcode = nullptr;
    tavEdit_VideoWaterMark_t* WaterMark = nullptr;
    tavEdit_VideoSubtitle_t* Subtitle = nullptr;
    std::string dir;
    std::string gray; // 320x240, 10 frames/s, 2 s, flat grey, AAC stereo
    bool ok = false;
};

Exports& X()
{
    static Exports* x = [] {
        App();
        auto* x = new Exports;
        x->dir = MakeTempDir();
        x->gray = x->dir + "/gray.mp4";
        // On a failed load the object is returned with ok still false, and the fixture then keeps
        // the tests from running.
        if (!x->engine.Load())
            return x;
        // The cast takes the function type on trust from the header; only a missing name shows, as
        // a null pointer that ends up in ok.
        x->Scale = reinterpret_cast<tavEdit_VideoScale_t*>(x->engine.lib.Symbol("tavEdit_VideoScale"));
        x->Transcode = reinterpret_cast<tavEdit_VideoTranscode_2_t*>(x->engine.lib.Symbol("tavEdit_VideoTranscode_2"));
        x->WaterMark = reinterpret_cast<tavEdit_VideoWaterMark_t*>(x->engine.lib.Symbol("tavEdit_VideoWaterMark"));
        x->Subtitle = reinterpret_cast<tavEdit_VideoSubtitle_t*>(x->engine.lib.Symbol("tavEdit_VideoSubtitle"));
        // The token has to be given before the first job, as the exports do nothing until it
        // matches.
        x->engine.Init(tav_token::kEdit);
        ClipSpec gray;
        gray.width = 320;
        gray.height = 240;
        // A flat grey picture without coding loss gives every pixel a known value near 128, so
        // whatever differs in an output was put there by the job.
        gray.picture = "color=c=0x808080";
        gray.lossless = true;
        x->ok = x->Scale && x->Transcode && x->WaterMark && x->Subtitle && MakeClip(x->gray, gray);
        return x;
    }();
    return *x;
}

// The picture at t seconds of a video.
QImage FrameAt(const std::string& video, double t)
{
    // Returns a null image when the tool fails. The fixed pixel format lets pictures from
    // different files be compared directly.
    const std::string png = MakeTempDir() + "/frame.png";
    if (Tool({"-loglevel", "error", "-ss", pictures::Fixed3(t), "-i", "file:" + video, "-frames:v", "1",
              "file:" + png}) != 0)
        return {};
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

// Pixels of a that differ from b by more than tolerance in any colour, inside
// or outside the rectangle r.
struct Changes {
    int inside = 0;
    int outside = 0;
};
// Both pictures must have the same size. A rim of 4 pixels round r is counted neither as inside
// nor as outside, because lossy coding and shared colour samples smear a mark slightly over its
// edge.
Changes Compare(const QImage& a, const QImage& b, const QRect& r, int tolerance = 16)
{
    Changes c;
    const QRect grown = r.adjusted(-4, -4, 4, 4);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // A difference of exactly 16 is still taken as coding noise: around grey 128, the
            // values 112 to 144 count as unchanged.
            const bool differs = std::abs(p.red() - q.red()) > tolerance ||
                                 std::abs(p.green() - q.green()) > tolerance ||
                                 std::abs(p.blue() - q.blue()) > tolerance;
            if (!differs)
                continue;
            if (r.contains(x, y))
                ++c.inside;
            else if (!grown.contains(x, y))
                ++c.outside;
        }
    return c;
}

LPARAM RunJob(const std::function<void()>& start, ProgressWindow& w)
{
    return X().engine.RunJob(w, start, 120000);
}

// Pictures drawn for a job go to the temporary folder; the tests expect this list to be empty
// afterwards.
std::vector<std::string> PngsInTemp()
{
    std::vector<std::string> pngs;
    for (const std::string& n : ListDir(GetTempDirA()))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".png")
            pngs.push_back(n);
    return pngs;
}

std::vector<std::string> FoldersInTemp()
{
    std::vector<std::string> folders;
    // The name is put straight behind the folder, so GetTempDirA() has to end in a separator.
    for (const std::string& n : ListDir(GetTempDirA()))
        if (fs::is_directory(GetTempDirA() + n))
            folders.push_back(n);
    return folders;
}

// Gives -1 when the stream or its length is missing, which no expected length comes near.
double StreamSeconds(const std::string& path, const char* selector)
{
    const std::string s = Probe(path, selector, "duration");
    const auto eq = s.find('=');
    return eq == std::string::npos ? -1 : std::atof(s.c_str() + eq + 1);
}

} // namespace

// The smaller of the two ratios sets the size and the rest is split evenly. 640x480 into 1280x720
// is limited by the height: a factor of 1.5 gives 960x720, and (1280 - 960) / 2 puts 160 black
// columns on the left.
TEST(FitAndPad, FitsKeepingProportionsOnEvenSizes)
{
    struct Case {
        double sw, sh;
        int w, h;
        const char* filter; // nullptr: refused
    };
    // The refused cases are a source side of 0, a target of 1 that becomes 0 once made even, and
    // 10000x2, whose height would shrink to 640 * 2 / 10000 = 0.128.
    const Case cases[] = {
        {1920, 1080, 1280, 720, "scale=1280:720,pad=1280:720:0:0:black"},
        {640, 480, 1280, 720, "scale=960:720,pad=1280:720:160:0:black"},
        {1280, 720, 640, 640, "scale=640:360,pad=640:640:0:140:black"},
        // 720 x 2559 / 1440 = 1279.7: the odd side is made even first.
        {2559, 1440, 1280, 720, "scale=1278:720,pad=1280:720:1:0:black"},
        // Odd targets lose their lowest bit.
        {640, 480, 641, 481, "scale=640:480,pad=640:480:0:0:black"},
        {0, 480, 640, 480, nullptr},
        {640, 0, 640, 480, nullptr},
        {640, 480, 1, 480, nullptr},
        // Nothing of the picture would be left.
        {10000, 2, 640, 480, nullptr},
    };
    for (const Case& c : cases) {
        // An empty result means refused, so it must be tested before Filter is asked for.
        const auto f = pictures::FitAndPad(c.sw, c.sh, c.w, c.h);
        if (!c.filter) {
            EXPECT_FALSE(f) << c.sw << "x" << c.sh;
            continue;
        }
        ASSERT_TRUE(f) << c.sw << "x" << c.sh;
        EXPECT_EQ(f->Filter(), c.filter);
    }
}

TEST(PictureArgs, NumbersAndPictureInputs)
{
    // Seconds takes milliseconds and Fixed3 takes seconds; both give three decimals.
    EXPECT_EQ(pictures::Seconds(1500), "1.500");
    EXPECT_EQ(pictures::Seconds(4250), "4.250");
    EXPECT_EQ(pictures::Seconds(7), "0.007");
    EXPECT_EQ(pictures::Fixed3(15), "15.000");
    EXPECT_EQ(pictures::Fixed3(29.97), "29.970");
    // A name with a pattern sign, a quote and a space is one argument and no pattern.
    std::vector<std::string> a;
    // pattern_type none stops the tool from reading %d as the number in a series of pictures, and
    // the file: prefix keeps the rest of the name from being read as a protocol.
    pictures::AddPictureInput(a, "/p/a %d 'q\" b.png");
    EXPECT_EQ(a, (std::vector<std::string>{"-f", "image2", "-pattern_type", "none", "-protocol_whitelist", "file", "-i",
                                           "file:/p/a %d 'q\" b.png"}));
}

// The expected counts are a quarter of the cores held between 1 and 4 for the decoder, and the
// cores held between 1 and 16 for the encoder: 12 cores give 3 and 12, 64 give 4 and 16.
TEST(PictureArgs, ThreadsStayWithinTheMachine)
{
    struct Case {
        unsigned cores; // 0: the machine could not tell
        int decoder;
        int encoder;
    };
    for (const Case c :
         {Case{0, 1, 1}, Case{1, 1, 1}, Case{2, 1, 2}, Case{8, 2, 8}, Case{12, 3, 12}, Case{64, 4, 16}}) {
        const pictures::VideoThreads t = pictures::ThreadsFor(c.cores);
        EXPECT_EQ(t.decoder, c.decoder) << c.cores;
        EXPECT_EQ(t.encoder, c.encoder) << c.cores;
    }
    // The decoder's count goes before its input, the encoder's after the codec.
    const auto fit = pictures::FitAndPad(1280, 720, 640, 640);
    ASSERT_TRUE(fit);
    const std::vector<std::string> a = Scale::Args("/s.mp4", *fit, "/d.mp4");
    const auto input = std::find(a.begin(), a.end(), "-i");
    const auto codec = std::find(a.begin(), a.end(), "libx264");
    ASSERT_NE(input, a.end());
    ASSERT_NE(codec, a.end());
    // The search ends at the input, so a -threads found there belongs to the decoder. The tool
    // applies an option to the file named after it, which makes the position matter.
    EXPECT_NE(std::find(a.begin(), input, "-threads"), input);
    EXPECT_NE(std::find(codec, a.end(), "-threads"), a.end());
}

TEST(PictureArgs, WatermarkGraphsForAnyNumberOfMarks)
{
    // The three marks cover a full size, no size at all, and a negative width beside a valid
    // height.
    WaterMarkItem a;
    a.x = 10, a.y = 10, a.width = 100, a.height = 30;
    WaterMarkItem b;
    b.x = -5, b.y = 20;
    WaterMarkItem c;
    c.x = 1, c.y = 2, c.width = -3, c.height = 4;
    EXPECT_EQ(WaterMark::Graph({}), "");
    // Input 0 is the video, so mark n reads input n. Each overlay takes the result of the one
    // before, v1 into v2, so later marks lie on top. A size that is missing or negative becomes 0,
    // which the scale filter takes as the picture's own size; a negative position is kept.
    EXPECT_EQ(WaterMark::Graph({a}), "[1:v]scale=w=100:h=30[s1];[0:v][s1]overlay=10:10[v1]");
    EXPECT_EQ(WaterMark::Graph({a, b}), "[1:v]scale=w=100:h=30[s1];[0:v][s1]overlay=10:10[v1];"
                                        "[2:v]scale=w=0:h=0[s2];[v1][s2]overlay=-5:20[v2]");
    EXPECT_EQ(WaterMark::Graph({a, b, c}), "[1:v]scale=w=100:h=30[s1];[0:v][s1]overlay=10:10[v1];"
                                           "[2:v]scale=w=0:h=0[s2];[v1][s2]overlay=-5:20[v2];"
                                           "[3:v]scale=w=0:h=4[s3];[v2][s3]overlay=1:2[v3]");
    for (const char* name : {"a.mp4", "A.MP4", "x.Mp4"})
        EXPECT_TRUE(WaterMark::IsMp4(name)) << name;
    for (const char* name : {"mp", "a.jpg", "a.mp4.txt"})
        EXPECT_FALSE(WaterMark::IsMp4(name)) << name;
}

// Place centres a text across the picture and sets it on the lower edge, then adds the offsets:
// (1280 - 200) / 2 = 540 and 720 - 40 - 20 = 660.
TEST(PictureArgs, SubtitleWindowsAndPlaces)
{
    SubtitleItem s;
    s.offsetY = -20;
    SubTitle::Place(s, 1280, 720, 200, 40);
    EXPECT_EQ(s.x, 540);
    EXPECT_EQ(s.y, 660);
    SubtitleItem t;
    t.offsetX = 3;
    SubTitle::Place(t, 321, 240, 100, 31);
    EXPECT_EQ(t.x, 113); // 110.5 + 3, truncated
    EXPECT_EQ(t.y, 209);
    // One overlay, whatever the number of texts.
    EXPECT_EQ(SubTitle::Graph(540, 660), "[0:v][1:v]overlay=x=540:y=660:eof_action=repeat[t]");
    // The third argument adds a crop that cuts odd sides to even ones, and the final label changes
    // from t to even.
    EXPECT_EQ(SubTitle::Graph(0, 2, true),
              "[0:v][1:v]overlay=x=0:y=2:eof_action=repeat[t];[t]crop=trunc(iw/2)*2:trunc(ih/2)*2[even]");
    // The track of stills is one input, read without frame threads.
    const std::vector<std::string> args = SubTitle::Args("/v/in.mp4", "/t/it's.nut", 540, 660, "/v/out.mp4");
    const std::vector<std::string> track = {"-threads",        "1", "-f", "nut", "-protocol_whitelist", "file", "-i",
                                            "file:/t/it's.nut"};
    // The options are searched for as one unbroken sequence, because they apply to the track only
    // if they stand before its own -i.
    EXPECT_NE(std::search(args.begin(), args.end(), track.begin(), track.end()), args.end());
    // Texts are one line without control characters, cut to 200 characters.
    EXPECT_EQ(SubTitle::ShownText(std::string("a\r\nb\nc\0d\x1b", 10)), "a b cd");
    EXPECT_EQ(SubTitle::ShownText(std::string(300, 'x')), std::string(200, 'x'));
}

TEST(PictureArgs, TranscodePadsTheShorterStreamAndKeepsWhatIsNotAsked)
{
    // The source is 320x240 at 10 pictures a second, with 2000 ms of pictures and 3000 ms of
    // sound.
    Trancode::Source s{320, 240, 10, 2000, 3000, true};
    VideoInfo keep;
    keep.channels = 2;
    keep.sampleRate = 22050;
    auto a = Trancode::Args("/s.avi", s, keep, "/d.mp4");
    // Looks for the words side by side and in order, so an option with another value does not
    // match.
    auto has = [&](const std::vector<std::string>& args, std::vector<std::string> seq) {
        return std::search(args.begin(), args.end(), seq.begin(), seq.end()) != args.end();
    };
    // The pictures are 3000 - 2000 = 1000 ms shorter than the sound, so the last one is repeated
    // for 1.000 s.
    EXPECT_TRUE(has(a, {"-vf", "tpad=stop_mode=clone:stop_duration=1.000"}));
    EXPECT_TRUE(has(a, {"-r", "10.000"}));
    EXPECT_TRUE(has(a, {"-acodec", "aac", "-b:a", "64000", "-ar", "22050", "-ac", "2"}));
    EXPECT_TRUE(has(a, {"-t", "3.000", "file:/d.mp4"}));
    VideoInfo custom = keep;
    custom.width = 640, custom.height = 640, custom.fps = 15;
    // Now the sound is the shorter stream and is padded with silence to the 2.000 s of the
    // pictures. 320x240 doubles to 640x480, which leaves 80 black lines above and below in
    // 640x640.
    s.audioMs = 1000;
    a = Trancode::Args("/s.avi", s, custom, "/d.mp4");
    EXPECT_TRUE(has(a, {"-vf", "scale=640:480,pad=640:640:0:80:black"}));
    EXPECT_TRUE(has(a, {"-r", "15.000"}));
    EXPECT_TRUE(has(a, {"-af", "apad=whole_dur=2.000"}));
    // The longer stream counts: 2 s at the requested 15 pictures a second. A progress figure based
    // on the source rate would expect 20.
    EXPECT_EQ(Trancode::OutputFrames(s, custom), 30);
    // Without a picture size no arguments can be built, and an empty list reports that.
    s.width = 0;
    EXPECT_TRUE(Trancode::Args("/s.avi", s, keep, "/d.mp4").empty());
}

TEST(RenderText, ResultsSizesAndColours)
{
    App();
    const std::string dir = MakeTempDir();
    const LOGFONTW f = Font(-30);
    std::int32_t size[2] = {-1, -1};
    // A null text, font or path gives -1; an empty text gives -2 and leaves no file.
    EXPECT_EQ(RenderTextToImage(nullptr, &f, 0, (dir + "/a.png").c_str(), size), -1);
    EXPECT_EQ(RenderTextToImage("a", nullptr, 0, (dir + "/a.png").c_str(), size), -1);
    EXPECT_EQ(RenderTextToImage("a", &f, 0, nullptr, size), -1);
    EXPECT_EQ(RenderTextToImage("", &f, 0, (dir + "/e.png").c_str(), size), -2);
    EXPECT_FALSE(Exists(dir + "/e.png"));
    // An extension no writer knows: nothing written, no failure.
    EXPECT_EQ(RenderTextToImage("abc", &f, 0, (dir + "/a.xyz").c_str(), size), 0);
    EXPECT_FALSE(Exists(dir + "/a.xyz"));

    // Red in COLORREF order (0x00BBGGRR); the picture has the measured size.
    const std::string png = dir + "/t.png";
    // An older file under that name has to be replaced: if these bytes stayed, the picture below
    // could not be loaded.
    WriteFile(png, "old");
    ASSERT_EQ(RenderTextToImage("你好 %d ' : \\", &f, RGB(255, 0, 0), png.c_str(), size), 0);
    const QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), size[0]);
    EXPECT_EQ(img.height(), size[1]);
    EXPECT_TRUE(img.hasAlphaChannel());
    // The corner lies outside the glyphs and has to be fully transparent, or the text would show
    // up in a box when laid over a video.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    int red = 0;
    int other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Only fully opaque pixels are judged, since smoothed glyph edges are partly
            // transparent. Any opaque pixel that is not pure red counts as other, so swapped
            // colour bytes would show at once.
            if (qAlpha(p) == 255)
                (qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0 ? red : other)++;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);

    // Heights: negative the character height, positive the cell height, 0 is 16 pixels.
    EXPECT_EQ(FontFromLogFont(Font(-30)).pixelSize(), 30);
    EXPECT_EQ(FontFromLogFont(Font(0)).pixelSize(), 16);
    EXPECT_NEAR(QFontMetricsF(FontFromLogFont(Font(40))).height(), 40, 1.5);
    // A weight of 0 means that the caller does not care, and is drawn as normal.
    EXPECT_EQ(FontFromLogFont(Font(20, "宋体", 0)).weight(), QFont::Normal);
    EXPECT_EQ(FontFromLogFont(Font(20, "宋体", 700)).weight(), QFont::Bold);
    LOGFONTW styled = Font(20);
    styled.lfItalic = styled.lfUnderline = styled.lfStrikeOut = 1;
    const QFont q = FontFromLogFont(styled);
    EXPECT_TRUE(q.italic() && q.underline() && q.strikeOut());
    // The mapped Windows face draws Chinese with an installed Chinese family.
    EXPECT_TRUE(QFontMetricsF(FontFromLogFont(Font(-20, "仿宋"))).inFont(QChar(0x4F60)));
}

// Keeps the job tests from starting when the engine, an export or the grey clip is missing.
class PictureJobTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(X().ok); }
};

TEST_F(PictureJobTest, ScaleFitsThePictureAndCopiesTheSound)
{
    ProgressWindow w;
    const std::string out = X().dir + "/scaled.mp4";
    // The odd target of 201x301 is made even first, so the output has to be 200x300.
    ASSERT_EQ(RunJob([&] { X().Scale(X().gray, 201, 301, out); }, w), 0);
    EXPECT_EQ(Probe(out, "v:0", "width,height"), "width=200|height=300");
    EXPECT_EQ(Probe(out, "a:0", "codec_name,sample_rate,channels"), "codec_name=aac|sample_rate=22050|channels=2");
    // 320x240 into 200x300: 200x150 centred, black above and below.
    const QImage f = FrameAt(out, 0.5);
    ASSERT_EQ(f.size(), QSize(200, 300));
    EXPECT_LT(qGray(f.pixel(100, 20)), 30);
    EXPECT_NEAR(qGray(f.pixel(100, 150)), 128, 12);
    EXPECT_EQ(w.reports.front().wp, 0u);

    // A source without a picture size fails; nothing is written.
    const std::string damaged = X().dir + "/damaged.mp4";
    // The file exists but holds no video, so the failure has to come from reading its properties
    // and not from opening it.
    WriteFile(damaged, std::string(4096, 'x'));
    EXPECT_EQ(RunJob([&] { X().Scale(damaged, 640, 480, X().dir + "/none.mp4"); }, w), 1);
    EXPECT_FALSE(Exists(X().dir + "/none.mp4"));
}

TEST_F(PictureJobTest, TranscodeEndsBothStreamsTogether)
{
    const std::string dir = X().dir;
    struct Case {
        const char* name;
        double videoSeconds, soundSeconds;
    };
    // Either stream is the longer one once; in both cases picture and sound must end at about 2.0
    // s.
    for (const Case c : {Case{"sound-longer", 1.0, 2.0}, Case{"picture-longer", 2.0, 1.0}}) {
        SCOPED_TRACE(c.name);
        // An AVI with MPEG-4 pictures and MP3 sound at 44100 Hz, one channel.
        const std::string src = dir + "/" + c.name + ".avi";
        ASSERT_EQ(Tool({"-loglevel", "error", "-f", "lavfi", "-i",
                        "testsrc=size=176x144:rate=10:duration=" + pictures::Fixed3(c.videoSeconds), "-f", "lavfi",
                        "-i", "sine=sample_rate=44100:duration=" + pictures::Fixed3(c.soundSeconds), "-c:v", "mpeg4",
                        "-c:a", "libmp3lame", "-ac", "1", "file:" + src}),
                  0);
        ProgressWindow w;
        const std::string out = dir + "/" + c.name + ".mp4";
        VideoInfo params;
        // Every value differs from the source, so none can be right merely because it was left as
        // it was.
        params.width = 320, params.height = 240, params.fps = 15, params.channels = 2, params.sampleRate = 22050;
        ASSERT_EQ(RunJob([&] { X().Transcode(src, out, params); }, w), 0);
        EXPECT_EQ(Probe(out, "v:0", "codec_name,width,height,r_frame_rate"),
                  "codec_name=h264|width=320|height=240|r_frame_rate=15/1");
        EXPECT_EQ(Probe(out, "a:0", "codec_name,sample_rate,channels"), "codec_name=aac|sample_rate=22050|channels=2");
        const double v = StreamSeconds(out, "v:0");
        const double a = StreamSeconds(out, "a:0");
        const double longer = std::max(c.videoSeconds, c.soundSeconds);
        // Within a picture of 1/15 s and the encoder's last sound frames
        // (1024 samples each).
        EXPECT_NEAR(v, longer, 0.07);
        EXPECT_NEAR(a, longer, 0.15);
        // The engine's own check finds the standard form.
        EXPECT_EQ(X().engine.CheckVideoCodec(out, ""), 0);
    }
    // No temporary copy stays behind.
    for (const std::string& n : ListDir(GetTempDirA()))
        EXPECT_EQ(n.find(".mp4"), std::string::npos) << n;
}

TEST_F(PictureJobTest, TranscodeWithoutSoundGetsASilentTrack)
{
    const std::string src = X().dir + "/mute.mp4";
    // The last empty field leaves the clip without a sound codec, and so without sound.
    ASSERT_TRUE(MakeClip(src, ClipSpec{161, 121, 10, 1.5, "mpeg4", ""}));
    ProgressWindow w;
    const std::string out = X().dir + "/mute-standard.mp4";
    VideoInfo keep;
    keep.channels = 2, keep.sampleRate = 22050;
    ASSERT_EQ(RunJob([&] { X().Transcode(src, out, keep); }, w), 0);
    // No size was asked for, yet the odd 161x121 still has to come out even.
    EXPECT_EQ(Probe(out, "v:0", "width,height"), "width=160|height=120");
    EXPECT_NEAR(StreamSeconds(out, "a:0"), 1.5, 0.15);
    // Exactly 0, so the added track is true silence and not faint noise.
    EXPECT_EQ(SoundRms(out), 0);
}

TEST_F(PictureJobTest, WatermarkChangesPixelsInsideItsMarksOnly)
{
    const std::string dir = X().dir;
    // The caller's picture, named with a pattern sign, a quote and a space.
    const std::string pic = dir + "/blue %d 'q\" b.png";
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(pic), "PNG"));
    const std::string picBytes = ReadFile(pic);

    WaterMarkItem text;
    text.text = "水印 ' : \\ %";
    text.font = Font(-24);
    text.colour = RGB(255, 0, 0);
    text.x = 10, text.y = 10;
    std::int32_t size[2];
    // The text mark is given no size of its own, so the same renderer is called here to learn
    // which box it will cover.
    ASSERT_EQ(RenderTextToImage(text.text.c_str(), &text.font, text.colour, (dir + "/measure.png").c_str(), size), 0);
    WaterMarkItem picture;
    picture.image = pic;
    // The 40x30 picture is to be stretched to 80x60, which tests the scaling of a mark as well as
    // its place.
    picture.x = 200, picture.y = 150, picture.width = 80, picture.height = 60;

    ProgressWindow w;
    // The capital extension has to be accepted too.
    const std::string out = dir + "/marked.MP4";
    ASSERT_EQ(RunJob([&] { X().WaterMark(X().gray, {text, picture}, out); }, w), 0);
    EXPECT_EQ(w.reports.front().wp, 0u);
    // The completion is the last report, so the one before it must be the final progress.
    EXPECT_EQ(w.reports[w.reports.size() - 2].lp, 100);
    const QImage before = FrameAt(X().gray, 1.0);
    const QImage after = FrameAt(out, 1.0);
    ASSERT_EQ(after.size(), QSize(320, 240));
    const QRect textBox(10, 10, size[0], size[1]);
    const QRect picBox(200, 150, 80, 60);
    // united gives the smallest rectangle round both boxes, here from (10, 10) to (279, 209).
    // Everything beyond it must be unchanged.
    Changes c = Compare(after, before, textBox.united(picBox));
    EXPECT_EQ(c.outside, 0);
    EXPECT_GT(Compare(after, before, textBox).inside, 20);
    // All 4800 pixels have to differ from the grey, so a mark that is too small or shifted by a
    // few pixels fails.
    EXPECT_EQ(Compare(after, before, picBox).inside, 80 * 60 - 0) << "the picture covers its box";
    const QColor mid = after.pixelColor(240, 180);
    EXPECT_GT(mid.blue(), 200);
    EXPECT_LT(mid.red(), 40);
    // The caller's own picture has to survive the clean-up of the job's working files.
    EXPECT_EQ(ReadFile(pic), picBytes);
    EXPECT_TRUE(PngsInTemp().empty());
    EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(PictureJobTest, SubtitlesShowInTheirWindowsOnly)
{
    SubtitleItem first;
    first.text = "字幕 ' : \\ %d";
    first.font = Font(-20);
    first.colour = RGB(255, 255, 0);
    first.startMs = 0, first.endMs = 800;
    SubtitleItem second = first;
    second.text = "second";
    second.startMs = 1200, second.endMs = 1800;
    second.offsetY = -30;
    // An entry without text is allowed: it draws nothing and must not make the job fail.
    SubtitleItem empty = first;
    empty.text.clear();
    empty.startMs = 900, empty.endMs = 1000;

    // A caller's picture keeps its own place; its name and the output's
    // carry a pattern sign, quotes and a space.
    SubtitleItem picture;
    picture.image = X().dir + "/sub %d 'q\" b.png";
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(picture.image), "PNG"));
    picture.x = 250, picture.y = 20;
    picture.startMs = 1200, picture.endMs = 1800;

    ProgressWindow w;
    const std::string out = X().dir + "/subtitled %d 'q\" .mp4";
    ASSERT_EQ(RunJob([&] { X().Subtitle(X().gray, {first, empty, second, picture}, out); }, w), 0);
    const QImage before = FrameAt(X().gray, 0.5);
    // Repeats the job's own drawing and placing to learn where a text has to appear in the 320x240
    // picture.
    auto box = [&](const SubtitleItem& s) {
        const QImage pic = TextPicture(QString::fromStdString(s.text), s.font, s.colour);
        SubtitleItem placed = s;
        SubTitle::Place(placed, 320, 240, pic.width(), pic.height());
        return QRect(placed.x, placed.y, pic.width(), pic.height());
    };
    const QRect a = box(first);
    const QRect b = box(second);
    Changes at05 = Compare(FrameAt(out, 0.5), before, a);
    EXPECT_GT(at05.inside, 20);
    EXPECT_EQ(at05.outside, 0);
    // 1.0 s lies after the first window, which ends at 800 ms, and before the next at 1200 ms, so
    // the picture must be untouched everywhere.
    Changes at10 = Compare(FrameAt(out, 1.0), before, a);
    EXPECT_EQ(at10.inside + at10.outside, 0);
    const QRect pictureBox(250, 20, 30, 20);
    const QImage at15 = FrameAt(out, 1.5);
    // Two entries share the window from 1200 to 1800 ms, so the text and the caller's picture must
    // both be visible at 1.5 s.
    EXPECT_GT(Compare(at15, before, b).inside, 20);
    EXPECT_EQ(Compare(at15, before, pictureBox).inside, 30 * 20);
    EXPECT_EQ(Compare(at15, before, b.united(pictureBox)).outside, 0);
    EXPECT_GT(at15.pixelColor(265, 30).blue(), 200);
    // The picture's own window has not begun at 0.5 s, so its box must still be grey.
    EXPECT_EQ(Compare(FrameAt(out, 0.5), before, pictureBox).inside, 0);
    EXPECT_TRUE(PngsInTemp().empty());
    EXPECT_TRUE(FoldersInTemp().empty());
}

TEST_F(PictureJobTest, ThousandsOfSubtitlesShowEachInItsInstant)
{
    // 5000 numbered subtitles, one every 10 ms, each shown for 9 ms around
    // its time: 10000 steps of a track under one overlay.
    std::vector<SubtitleItem> items;
    for (int i = 0; i < 5000; ++i) {
        SubtitleItem s;
        s.text = std::to_string(i);
        s.font = Font(-20);
        s.colour = RGB(255, 255, 0);
        // Number 50 runs from 496 to 504 ms and number 49 ends at 494, so no two overlap. max
        // keeps the first start from going below 0. From number 201 on, the windows begin after
        // the 2 s clip has ended, and the job has to accept them.
        s.startMs = std::max(0, i * 10 - 4);
        s.endMs = i * 10 + 4;
        items.push_back(s);
    }
    ProgressWindow w;
    const std::string out = X().dir + "/many.mp4";
    ASSERT_EQ(RunJob([&] { X().Subtitle(X().gray, items, out); }, w), 0);
    const QImage before = FrameAt(X().gray, 0.5);
    // At 0.5 s and 1.5 s subtitles 50 and 150 show, each in its own place.
    for (const int i : {50, 150}) {
        // Each number has its own width and so its own centred box. A neighbour shown by mistake
        // might still fit that box, but a subtitle drawn elsewhere would count as outside.
        const QImage pic = TextPicture(QString::number(i), items[i].font, items[i].colour);
        SubtitleItem placed = items[i];
        SubTitle::Place(placed, 320, 240, pic.width(), pic.height());
        const Changes c =
            Compare(FrameAt(out, i / 100.0), before, QRect(placed.x, placed.y, pic.width(), pic.height()));
        EXPECT_GT(c.inside, 20) << i;
        EXPECT_EQ(c.outside, 0) << i;
    }
    EXPECT_TRUE(PngsInTemp().empty());
    EXPECT_TRUE(FoldersInTemp().empty());
}
