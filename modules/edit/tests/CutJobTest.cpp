/*
 * Runs the engine's cut, delete and cover jobs on small generated clips and checks the written
 * files by probing and decoding them. A job test first gets the shared engine and clips from F(),
 * then starts a job through Run, which hands back the completion's lParam: 0 for success, 1 for
 * failure. Progress arrives in a ProgressWindow, whose last report is the completion, so the last
 * percentage sits one place before it. The expected picture counts rest on 25 frames/s, one
 * picture every 40 ms. The CutRules tests call the list and name helpers directly and need neither
 * engine nor clips.
 */
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "CallerTokens.h"
#include "Cut.h"
#include "Delete.h"
#include "EditTestUtil.h"
#include "PathUtil.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

// State shared by all job tests, built once because encoding the clips and loading the engine is
// costly to repeat. Tests read the clips, and copy one first where a job works beside its source
// or might write over it.
struct Fixture {
    Engine engine;
    tavEdit_VideoDelete_t* Delete = nullptr;
    tavEdit_VideoCover_t* Cover = nullptr;
    std::string dir;
    std::string clip;      // 64x48, 25 frames/s, 20 s, AAC stereo 22050 Hz
    std::string shortClip; // the same, 2 s
    bool ok = false;
};

Fixture& F()
{
    // The static local runs the lambda on the first call only. The object is never deleted, so the
    // engine is not torn down during static destruction at exit.
    static Fixture* f = [] {
        auto* f = new Fixture;
        EnsureApp();
        f->dir = MakeTempDir();
        f->clip = f->dir + "/lesson.mp4";
        f->shortClip = f->dir + "/short.mp4";
        ClipSpec s;
        s.width = 64;
        s.height = 48;
        s.rate = 25;
        s.seconds = 20;
        ClipSpec shortSpec = s;
        shortSpec.seconds = 2;
        if (f->engine.Load() && MakeClip(f->clip, s) && MakeClip(f->shortClip, shortSpec)) {
            f->Delete = reinterpret_cast<tavEdit_VideoDelete_t*>(f->engine.lib.Symbol("tavEdit_VideoDelete"));
            f->Cover = reinterpret_cast<tavEdit_VideoCover_t*>(f->engine.lib.Symbol("tavEdit_VideoCover"));
            // Both entry points are looked up by name and may come back null. ok then stays false,
            // and SetUp stops each test before a null pointer is called.
            f->ok = f->Delete && f->Cover;
            f->engine.Init(tav_token::kEdit);
        }
        return f;
    }();
    return *f;
}

long Frames(const std::string& path)
{
    // The probe answers in the form key=value, so "nb_frames=500" gives 500. Without an equals
    // sign the result is -1, which no expected count equals.
    const std::string p = Probe(path, "v", "nb_frames");
    const auto eq = p.find('=');
    return eq == std::string::npos ? -1 : std::atol(p.c_str() + eq + 1);
}

double Seconds(const std::string& path, const char* stream)
{
    // Takes "v" or "a" as the stream. A missing answer gives -1, so a lost sound track fails the
    // comparisons with the picture length.
    const std::string p = Probe(path, stream, "duration");
    const auto eq = p.find('=');
    return eq == std::string::npos ? -1 : std::atof(p.c_str() + eq + 1);
}

// Picture n of a video as an image (n < 0: counted from the end), from
// one decoding of the whole video.
QImage FrameAt(const std::string& path, long n)
{
    // With 500 pictures, -1 becomes 499, the last one.
    if (n < 0)
        n += Frames(path);
    const Pictures all = DecodedPictures(path);
    const char* bytes = all.At(n);
    if (!bytes)
        return {};
    // QImage only wraps the buffer it is given, and that buffer dies with the local picture list,
    // so the copy is what makes the result valid after return. The line length is passed because
    // the rows are packed at three bytes a pixel, while QImage would otherwise assume rows padded
    // to four bytes.
    return QImage(reinterpret_cast<const uchar*>(bytes), all.width, all.height, all.width * 3, QImage::Format_RGB888)
        .copy();
}

// Allows for the colour shift of lossy encoding: each channel may be off by up to 39. The red,
// green and blue used below lie about 180 or more apart in two channels, so they cannot be
// confused.
bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Mean difference of the colour channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Unequal or null pictures count as the largest possible difference, so a "less than" check
    // fails on them. The null test also keeps two empty pictures, which have equal sizes, from
    // dividing by zero below.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

// Engine files left in a folder: hidden work files.
int WorkFiles(const std::string& dir)
{
    int n = 0;
    // rfind with position 0 matches only at the start of the name, and the comparison adds 1 or 0.
    for (const auto& name : ListDir(dir))
        n += name.rfind(".tav-", 0) == 0;
    return n;
}

class JobTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so the bodies may use the engine
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(F().ok); }
    // Starts a job on w and waits for its completion; its lParam.
    static LPARAM Run(ProgressWindow& w, const std::function<void()>& call)
    {
        return F().engine.RunJob(w, call, 120000);
    }
    static void ExpectRising(const ProgressWindow& w)
    {
        ASSERT_FALSE(w.reports.empty());
        // Leaves out the last report, whose lp is the job's result and not a percentage. The
        // others must carry wp 0 and grow strictly, so a repeated percentage fails too.
        for (size_t i = 0; i + 1 < w.reports.size(); ++i) {
            EXPECT_EQ(w.reports[i].wp, 0u);
            if (i > 0) {
                EXPECT_GT(w.reports[i].lp, w.reports[i - 1].lp);
            }
        }
        EXPECT_EQ(w.reports.back().wp, 1u);
    }
};

} // namespace

TEST(CutRules, PointsAndKeepListsAreCompleted)
{
    using V = std::vector<int>;
    // A cut list is completed at both ends, with 0 in front and INT_MAX behind, and neither is
    // doubled when already there. Neighbouring values then bound one piece.
    EXPECT_EQ(Cut_Frame::Normalise({}), (V{0, INT_MAX}));
    EXPECT_EQ(Cut_Frame::Normalise({5000, 10000}), (V{0, 5000, 10000, INT_MAX}));
    EXPECT_EQ(Cut_Frame::Normalise({0, 1000, INT_MAX}), (V{0, 1000, INT_MAX}));
    // A keep list gets only the closing INT_MAX, because a 0 in front would shift the start and
    // end pairs. {3000, 4000, 9000} thus becomes 3000..4000 and 9000..INT_MAX, while the empty
    // list becomes a lone INT_MAX that keeps nothing at time 0.
    EXPECT_EQ(Delete_Frame::Normalise({}), (V{INT_MAX}));
    EXPECT_EQ(Delete_Frame::Normalise({3000, 4000}), (V{3000, 4000, INT_MAX}));
    EXPECT_EQ(Delete_Frame::Normalise({0, INT_MAX}), (V{0, INT_MAX}));
    const V keep = Delete_Frame::Normalise({3000, 4000, 9000});
    // Both bounds of a range belong to it: 3000 and 4000 are kept, 2999 and 4001 are not.
    struct {
        int t;
        bool kept;
    } cases[] = {{2999, false}, {3000, true}, {4000, true},   {4001, false},
                 {8999, false}, {9000, true}, {INT_MAX, true}};
    for (auto c : cases)
        EXPECT_EQ(Delete_Frame::Kept(keep, c.t), c.kept) << c.t;
    EXPECT_FALSE(Delete_Frame::Kept(Delete_Frame::Normalise({}), 0));
}

TEST(CutRules, PieceNamesComeFromTheStem)
{
    // The folder may come with or without its closing slash, or be empty. Only the last dot starts
    // the extension, a backslash is an ordinary character of the name, and the number has at least
    // three digits but grows when needed, as with 1000.
    struct {
        const char* src;
        const char* folder;
        int k;
        const char* name;
    } cases[] = {
        {"/v/lesson.mp4", "/v/", 0, "/v/lesson_切分_000.mp4"},
        {"/v/lesson.mp4", "/out", 12, "/out/lesson_切分_012.mp4"},
        {"/v 1.2/课 一.final.mp4", "/v 1.2/", 3, "/v 1.2/课 一.final_切分_003.mp4"},
        {"/v/a\\b.mp4", "/v/", 0, "/v/a\\b_切分_000.mp4"},
        {"/v/noext", "/v/", 1000, "/v/noext_切分_1000.mp4"},
        {"lesson.mp4", "", 0, "lesson_切分_000.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut::PieceName(c.src, c.folder, c.k), c.name) << c.src;

    // Long stems are shortened to the 255-byte name limit on a character
    // boundary, keeping the number and the extension.
    for (const std::string& stem : {std::string(245, 'a'), std::string(300, 'b'), "x" + [] {
                                        // Gives 1 + 90 * 3 = 271 bytes. The leading x shifts the
                                        // three-byte characters so that the cut at 240 bytes falls
                                        // inside one of them.
                                        std::string s;
                                        for (int i = 0; i < 90; ++i)
                                            s += "课";
                                        return s;
                                    }()}) {
        const std::string name = fs::path(Cut::PieceName("/v/" + stem + ".mp4", "/v/", 7)).filename().string();
        EXPECT_LE(name.size(), 255u);
        // The suffix "_切分_007.mp4" takes 15 bytes and leaves 240 for the stem. Plain letters fill
        // all 255; the three-byte stem must stop at 1 + 79 * 3 = 238, giving 253. The lower bound
        // catches stems shortened more than needed.
        EXPECT_GE(name.size(), 252u);
        EXPECT_TRUE(name.ends_with("_切分_007.mp4")) << name;
        EXPECT_EQ(name.substr(0, 10), stem.substr(0, 10));
        // Decoding replaces a broken UTF-8 sequence with a substitute character, so a name cut
        // inside a character does not survive the round trip.
        EXPECT_TRUE(QString::fromUtf8(name.c_str()).toUtf8().toStdString() == name) << "cut inside a character";
    }
}

namespace {

// Cut points on the 20 s clip and the pictures of each piece.
struct CutCase {
    const char* name;
    std::vector<int> points;
    std::vector<long> frames; // per piece
    bool sounded = true;      // every piece's span holds a sound frame of its own
};
// A picture exactly on a point belongs to the piece before it: 5000 ms is picture 125, so the
// first piece holds 0..125, which is 126 pictures. Points beyond the last picture at 19960 ms add
// no piece. The counts of each row must add up to the clip's 500.
const CutCase kCutCases[] = {
    // 0..5000, 5040..10000, 10040..19960 ms
    {"two points", {5000, 10000}, {126, 125, 249}},
    // piece 001 holds the single frame at 1040 ms; its 10 ms span no sound frame
    {"close points", {0, 1000, 1010}, {26, 1, 473}, false},
    {"past the end", {5000, 30000, 40000}, {126, 374}},
    {"none", {}, {500}},
    // pieces of one and two pictures, several open at once
    {"short pieces", {40, 80, 120}, {2, 1, 1, 496}},
};

// A piece's number in its name: "000", "001" ...
std::string PieceNumber(size_t k)
{
    char number[32];
    std::snprintf(number, sizeof number, "%03zu", k);
    return number;
}

} // namespace

TEST_F(JobTest, CutPiecesFollowTheBoundaries)
{
    for (const auto& c : kCutCases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case lets the file count at the end be exact. Its name and the
        // source's carry spaces, a dot, a backslash and non-ASCII characters, which must come
        // through to the piece names unchanged.
        const std::string dir = MakeTempDir() + "/切分 v1.2/";
        fs::create_directories(dir);
        const std::string src = dir + "课 \\lesson.mp4";
        fs::copy_file(F().clip, src);
        ProgressWindow w;
        ASSERT_EQ(Run(w, [&] { F().engine.VideoCut(src, c.points, dir); }), 0);
        ExpectRising(w);
        // The second last report is the final percentage; a cut uses the whole source, so it must
        // reach 100.
        EXPECT_EQ(w.reports[w.reports.size() - 2].lp, 100);
        long total = 0;
        for (size_t k = 0; k < c.frames.size(); ++k) {
            const std::string piece = dir + "课 \\lesson_切分_" + PieceNumber(k) + ".mp4";
            ASSERT_TRUE(Exists(piece)) << piece;
            EXPECT_EQ(Frames(piece), c.frames[k]) << piece;
            // Sound is coded in AAC frames of 1024 samples, about 46 ms at 22050 Hz, so it cannot
            // end exactly on a picture boundary.
            EXPECT_NEAR(Seconds(piece, "a"), Seconds(piece, "v"), 0.2) << piece;
            EXPECT_EQ(Probe(piece, "a", "codec_name,channels"), "codec_name=aac|channels=2");
            total += Frames(piece);
        }
        // Together with the counts per piece, shows that no picture is lost or written twice at a
        // boundary.
        EXPECT_EQ(total, 500);
        EXPECT_EQ(ListDir(dir).size(), c.frames.size() + 1) << "no other file beside the source";
    }
}

TEST_F(JobTest, CutNeverReplacesAnEarlierPiece)
{
    const std::string dir = MakeTempDir();
    const std::string src = dir + "/lesson.mp4";
    fs::copy_file(F().shortClip, src);
    const std::string old = dir + "/lesson_切分_000.mp4";
    WriteFile(old, "an earlier piece");
    // A source that is not a video: nothing written, the old piece kept.
    const std::string text = dir + "/notes.mp4";
    WriteFile(text, "not a video");
    WriteFile(dir + "/notes_切分_000.mp4", "an earlier piece");
    ProgressWindow w;
    EXPECT_EQ(Run(w, [&] { F().engine.VideoCut(text, {1000}, dir); }), 1);
    EXPECT_EQ(ReadFile(dir + "/notes_切分_000.mp4"), "an earlier piece");
    EXPECT_FALSE(Exists(dir + "/notes_切分_001.mp4"));
    // A folder that cannot be written: the job fails.
    EXPECT_EQ(Run(w, [&] { F().engine.VideoCut(src, {1000}, text + "/"); }), 1);
    // The job does not create a missing target folder; it fails.
    EXPECT_EQ(Run(w, [&] { F().engine.VideoCut(src, {1000}, dir + "/missing/"); }), 1);
    EXPECT_EQ(WorkFiles(dir), 0);
    // A complete cut leaves it too: all its pieces take the next free number.
    for (const char* n : {" (2)", " (3)"}) {
        // The number is chosen for the whole set. In the first round only piece 000 is taken, yet
        // 001 gets " (2)" as well, so pieces of one cut stay recognisable together; the second
        // round finds those and moves on to " (3)".
        EXPECT_EQ(Run(w, [&] { F().engine.VideoCut(src, {1000}, dir); }), 0);
        EXPECT_EQ(ReadFile(old), "an earlier piece");
        // The short clip has 50 pictures; a cut at 1000 ms leaves 0..25 in the first piece and 24
        // in the second.
        EXPECT_EQ(Frames(dir + "/lesson_切分_000" + n + ".mp4"), 26) << n;
        EXPECT_EQ(Frames(dir + "/lesson_切分_001" + n + ".mp4"), 24) << n;
    }
    EXPECT_FALSE(Exists(dir + "/lesson_切分_001.mp4"));
    EXPECT_EQ(WorkFiles(dir), 0);
}

// All pieces come from one picture encoder: each must still stand alone.
TEST_F(JobTest, CutPiecesStandAlone)
{
    for (const auto& c : kCutCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeTempDir();
        ProgressWindow w;
        ASSERT_EQ(Run(w, [&] { F().engine.VideoCut(F().clip, c.points, dir); }), 0);
        // Index in the source of the current piece's first picture: 0, 126 and 251 for the case
        // "two points".
        long first = 0;
        double seconds = 0;
        for (size_t k = 0; k < c.frames.size(); ++k) {
            const std::string piece = dir + "/lesson_切分_" + PieceNumber(k) + ".mp4";
            SCOPED_TRACE(piece);
            ASSERT_EQ(Frames(piece), c.frames[k]);
            // Decodes without a fault from its own first picture, a key frame at 0.
            std::string errors;
            // With -xerror the tool stops with a failure at the first error, and "-v error" keeps
            // its output empty otherwise. The "file:" prefix has the path taken literally, not as
            // a protocol.
            EXPECT_EQ(Tool({"-v", "error", "-xerror", "-i", "file:" + piece, "-f", "null", "-"}, &errors), 0);
            EXPECT_EQ(errors, "");
            std::string info;
            // showinfo writes its line at the normal log level, so this call must not lower it
            // with -v.
            ASSERT_EQ(
                Tool({"-i", "file:" + piece, "-an", "-frames:v", "1", "-vf", "showinfo", "-f", "null", "-"}, &info), 0);
            EXPECT_NE(info.find("iskey:1 type:I"), std::string::npos);
            EXPECT_EQ(Probe(piece, "v", "start_time"), "start_time=0.000000");
            // The first picture is the source's picture where the piece starts.
            const QImage start = FrameAt(piece, 0);
            const double same = MeanDifference(start, FrameAt(F().clip, first));
            EXPECT_LT(same, 3.0);
            if (first > 0) {
                const double before = MeanDifference(start, FrameAt(F().clip, first - 1));
                // An absolute limit alone could miss a shift by one picture, since neighbours look
                // alike. The start must therefore match its own source picture better than the one
                // before.
                EXPECT_LT(same, before);
            }
            // Sound of the piece's length, and not silence.
            const double v = Seconds(piece, "v");
            EXPECT_NEAR(Seconds(piece, "a"), v, 0.1);
            if (c.sounded) {
                EXPECT_GT(SoundRms(piece), 1000.0);
            }
            first += c.frames[k];
            seconds += v;
        }
        EXPECT_EQ(first, 500);
        EXPECT_NEAR(seconds, 20.0, 0.01);
    }
}

TEST_F(JobTest, DeleteKeepsTheRangesWithTheirBounds)
{
    // The keep values are start and end pairs in milliseconds. 3000..4000 is pictures 75..100, so
    // 26; an open 9000 adds 225..499, so 275. Overlapping ranges merge: 0..6000 gives 151, with
    // the shared pictures written once.
    struct Case {
        const char* name;
        std::vector<int> keep;
        long frames; // 0: the job fails, nothing written
    } cases[] = {
        // 0..5000 and 8000..19960 ms: frames 0..125 and 200..499
        {"two ranges", {0, 5000, 8000, INT_MAX}, 126 + 300},
        {"one range", {3000, 4000}, 26},
        {"open end", {3000, 4000, 9000}, 26 + 275},
        {"all", {0, INT_MAX}, 500},
        {"overlapping", {0, 5000, 4000, 6000}, 151},
        {"empty", {}, 0},
        {"past the end", {30000, 40000}, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = F().dir + "/lesson_删除 " + std::to_string(n++) + ".mp4";
        ProgressWindow w;
        const LPARAM result = Run(w, [&] { F().Delete(F().clip, c.keep, out); });
        ExpectRising(w);
        EXPECT_EQ(w.reports.front().lp, 0);
        // Checked before the branch, so that a failed job must clean up its work files too.
        EXPECT_EQ(WorkFiles(F().dir), 0);
        if (c.frames == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(Exists(out));
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(Frames(out), c.frames);
        // Kept ranges are joined without a gap: 426 pictures must last 17.04 s.
        EXPECT_NEAR(Seconds(out, "v"), c.frames / 25.0, 0.05);
        EXPECT_NEAR(Seconds(out, "a"), c.frames / 25.0, 0.2);
        // Only kept pictures count, against the whole source.
        EXPECT_NEAR(static_cast<double>(w.reports[w.reports.size() - 2].lp), c.frames * 100.0 / 500, 1.0);
    }
}

TEST_F(JobTest, DeleteRefusesToWriteOverItsSource)
{
    const std::string src = MakeTempDir() + "/lesson.mp4";
    fs::copy_file(F().shortClip, src);
    const std::string before = ReadFile(src);
    ProgressWindow w;
    // Source and target are the same path; the job must fail and leave the bytes as they were.
    EXPECT_EQ(Run(w, [&] { F().Delete(src, {0, 1000}, src); }), 1);
    EXPECT_EQ(ReadFile(src), before);
}

namespace {
std::string Picture(const std::string& path, QSize size, QColor left, QColor right, const char* format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(left);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            img.setPixelColor(x, y, right);
    // An EXPECT is used because gtest's ASSERT macros return without a value and do not compile in
    // a function that returns a string.
    EXPECT_TRUE(img.save(QString::fromStdString(path), format));
    return path;
}
} // namespace

TEST_F(JobTest, CoverPutsPicturesBeforeAndAfterTheVideo)
{
    const std::string dir = MakeTempDir();
    const QColor red(230, 20, 20), blue(20, 20, 230), green(20, 200, 20);
    // ffmpeg's image reader takes %d as the number pattern of a picture sequence, so this name
    // checks that the file is found literally.
    const std::string head = Picture(dir + "/-head %d.png", QSize(64, 48), red, red, "PNG");
    const std::string tail = Picture(dir + "/tail.jpg", QSize(64, 48), blue, blue, "JPEG");
    const std::string wide = Picture(dir + "/wide.bmp", QSize(400, 40), red, green, "BMP");
    const std::string grab = dir + "/grab.jpg";
    F().engine.VideoPreView(F().clip, grab);
    ASSERT_TRUE(Exists(grab));
    const QImage grabbed(QString::fromStdString(grab));

    // The expected count is head seconds * 25 + 50 + tail seconds * 25, so "both" gives 25 + 50 +
    // 50 = 125. A side with an empty path, or with zero or negative seconds, adds nothing.
    struct Case {
        const char* name;
        std::string head;
        int headSeconds;
        std::string tail;
        int tailSeconds;
        long frames;
    } cases[] = {
        {"head 3 s", head, 3, "", 5, 75 + 50},     {"tail only", "", 5, tail, 1, 50 + 25},
        {"both", head, 1, tail, 2, 25 + 50 + 50},  {"seconds 0", head, 0, tail, -2, 50},
        {"other aspect", wide, 1, "", 0, 25 + 50}, {"frame grab", grab, 1, "", 0, 25 + 50},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/short_封面 " + std::to_string(n++) + ".mp4";
        ProgressWindow w;
        ASSERT_EQ(Run(w, [&] { F().Cover(F().shortClip, c.head, c.headSeconds, c.tail, c.tailSeconds, out); }), 0);
        ExpectRising(w);
        // 0, 10, 20, then the join's own 21..100.
        ASSERT_GE(w.reports.size(), 5u);
        EXPECT_EQ(w.reports[0].lp, 0);
        EXPECT_EQ(w.reports[1].lp, 10);
        EXPECT_EQ(w.reports[2].lp, 20);
        EXPECT_GE(w.reports[3].lp, 21);
        EXPECT_EQ(w.reports[w.reports.size() - 2].lp, 100);
        EXPECT_EQ(Frames(out), c.frames);
        EXPECT_NEAR(Seconds(out, "a"), c.frames / 25.0, 0.1);
        EXPECT_EQ(Probe(out, "v", "width,height"), "width=64|height=48");
        const QImage first = FrameAt(out, 0);
        const QImage last = FrameAt(out, -1);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(last.isNull());
        const bool headed = !c.head.empty() && c.headSeconds > 0;
        const bool tailed = !c.tail.empty() && c.tailSeconds > 0;
        if (c.head == wide) {
            // At 10:1 the picture would fill only some 6 of 48 rows if its shape were kept.
            // Finding its colours near two opposite corners shows that it is stretched over the
            // whole frame.
            EXPECT_TRUE(Near(first.pixelColor(2, 2), red));
            EXPECT_TRUE(Near(first.pixelColor(61, 45), green));
        } else if (c.head == grab) {
            EXPECT_LT(MeanDifference(first, grabbed), 12.0);
        } else {
            // Compares two truth values, so a case without a head also proves that the video does
            // not start red.
            EXPECT_EQ(Near(first.pixelColor(32, 24), red), headed);
        }
        if (headed) {
            // The picture right after the head must already be the video's: after 3 s that is
            // number 75, as the head takes 0..74.
            EXPECT_FALSE(Near(FrameAt(out, c.headSeconds * 25).pixelColor(32, 24), first.pixelColor(32, 24)));
        }
        EXPECT_EQ(Near(last.pixelColor(32, 24), blue), tailed);
    }
    // The clips made on the way are gone.
    int clips = 0;
    // The clips are recognised by the shape of their name, 35 characters and the extension. The
    // length is tested first because substr throws when its start lies past the end.
    for (const auto& name : ListDir(GetTempDirA()))
        clips += name.size() == 39 && name.substr(35) == ".mp4";
    EXPECT_EQ(clips, 0);
}

TEST_F(JobTest, CoverRefusesWhatIsNoPicture)
{
    const std::string dir = MakeTempDir();
    const std::string text = dir + "/cover.png";
    WriteFile(text, "not a picture");
    const std::string empty = dir + "/empty.png";
    WriteFile(empty, "");
    const std::string good = Picture(dir + "/good.png", QSize(8, 8), Qt::red, Qt::red, "PNG");
    // Each row has one fault and is otherwise valid, so the failure can be traced to it. INT_MAX
    // seconds at 25 pictures each is about 53.7 billion, far beyond a 32-bit count, and must be
    // refused rather than wrapped.
    struct Case {
        const char* name;
        std::string src, head;
        int headSeconds;
        std::string tail;
        int tailSeconds;
    } cases[] = {
        {"text named .png", F().shortClip, text, 1, "", 0},
        {"empty file", F().shortClip, good, 1, empty, 1},
        {"missing picture", F().shortClip, dir + "/gone.png", 1, "", 0},
        {"too many pictures", F().shortClip, good, INT_MAX, "", 0},
        {"not a video", text, good, 1, "", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/out" + std::to_string(n++) + ".mp4";
        ProgressWindow w;
        EXPECT_EQ(Run(w, [&] { F().Cover(c.src, c.head, c.headSeconds, c.tail, c.tailSeconds, out); }), 1);
        EXPECT_FALSE(Exists(out));
    }
    EXPECT_EQ(WorkFiles(dir), 0);
}

TEST_F(JobTest, CoverOfASixChannelVideo)
{
    const std::string dir = MakeTempDir();
    const std::string src = dir + "/surround.mp4";
    ClipSpec s;
    s.width = 64;
    s.height = 48;
    s.rate = 25;
    s.seconds = 1;
    s.channels = 6;
    s.sampleRate = 48000;
    ASSERT_TRUE(MakeClip(src, s));
    const std::string head = Picture(dir + "/head.png", QSize(16, 16), Qt::red, Qt::red, "PNG");
    const std::string out = dir + "/surround_封面.mp4";
    ProgressWindow w;
    ASSERT_EQ(Run(w, [&] { F().Cover(src, head, 2, head, 1, out); }), 0);
    // The probe lists fields in its own order, not in the order asked for. The added silence must
    // take on the source's layout and rate, not force the sound to stereo.
    EXPECT_EQ(Probe(out, "a", "channels,sample_rate"), "sample_rate=48000|channels=6");
    // 2 s of head, 1 s of video and 1 s of tail: 50 + 25 + 25.
    EXPECT_EQ(Frames(out), 100);
    EXPECT_NEAR(Seconds(out, "a"), 4.0, 0.1);
    // Sound in one of four seconds lowers the RMS to the square root of 1/4, half of the source's,
    // well under the limit of 0.8. Sound stretched or repeated under the pictures would stay near
    // 1.
    EXPECT_LT(SoundRms(out), 0.8 * SoundRms(src)) << "silence for three of four seconds";
}
