// Cut and delete on sources whose pictures the writer's encoder could have
// made (groups copied, seams encoded again) and on one it could not (all
// encoded again): every output picture against the source's own decoded
// picture, and the sound along the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include "Cut.h"
#include "Delete.h"
#include "GroupCopy.h"
#include "Merge.h"
#include "EditTestUtil.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

// Every source in S() is made at 160x120, written out again in its filter string, and Decode cuts
// raw pictures by kW * kH. A new size has to be changed in both places.
constexpr int kW = 160;
constexpr int kH = 120;
constexpr int kGroup = 25; // a key frame every second at 25 pictures a second
// 6 s at 25 pictures a second. CheckSeams refuses a source with any other count, because the last
// run in most cases ends at picture 149.
constexpr int kFrames = 150;

// Paths of the shared inputs, filled once by S(). They may be used only when ok is true, as a
// failed tool run leaves later files unmade.
struct Sources {
    std::string dir;
    std::string writerLike; // x264 with the writer's settings
    std::string other;      // another profile: encoded in full
    std::string shorter;    // 3 s in the writer's form, another picture
    std::string level;      // the writer's form with other parameter sets
    std::string quietEnd;   // the writer's form, its sound 0.5 s short
    std::string mute;       // the writer's form without sound
    bool ok = false;
};

const Sources& S()
{
    // Built on the first call and kept until the process ends, so the encodes run once for all
    // tests. The tests read the same files and must therefore never write to them.
    static Sources* s = [] {
        auto* s = new Sources;
        s->dir = MakeTempDir();
        s->writerLike = s->dir + "/writer.mp4";
        s->other = s->dir + "/other.mp4";
        s->shorter = s->dir + "/shorter.mp4";
        s->level = s->dir + "/level.mp4";
        s->quietEnd = s->dir + "/quietend.mp4";
        s->mute = s->dir + "/mute.mp4";
        // Makes one clip from a drawn test picture and a 440 Hz tone. Passing a shorter
        // soundSeconds than seconds gives a file whose sound ends before its pictures.
        auto make = [&](const std::string& out, std::vector<std::string> video, const std::string& picture = "testsrc2",
                        double seconds = 6, double soundSeconds = 6) {
            std::vector<std::string> a{
                "-loglevel", "error",
                "-f",        "lavfi",
                "-i",        picture + "=size=160x120:rate=25:duration=" + std::to_string(seconds),
                "-f",        "lavfi",
                "-i",        "sine=frequency=440:sample_rate=22050:duration=" + std::to_string(soundSeconds),
                "-map",      "0:v",
                "-map",      "1:a",
                "-c:v",      "libx264",
                "-pix_fmt",  "yuv420p"};
            // The tool applies options to the next file named, so the video options have to stand
            // before the output path, which comes last.
            a.insert(a.end(), video.begin(), video.end());
            a.insert(a.end(), {"-c:a", "aac", "-b:a", "64k", "-ac", "2", "file:" + out});
            return Tool(a) == 0;
        };
        // The expression forces a key frame at pictures 0, 25, 50 and so on, well before the limit
        // of 250 would ask for one. forced-idr makes these IDR pictures, so a group can be decoded
        // without the one before it.
        const std::vector<std::string> writer{"-preset",
                                              "veryfast",
                                              "-b:v",
                                              "600k",
                                              "-g",
                                              "250",
                                              "-keyint_min",
                                              "20",
                                              "-forced-idr",
                                              "1",
                                              "-force_key_frames",
                                              "expr:eq(mod(n,25),0)"};
        // Only the level differs from the writer's options. It is stored in the sequence parameter
        // set, so this file cannot share the parameter sets of the others.
        std::vector<std::string> level = writer;
        level.insert(level.end(), {"-level", "4.1"});
        // The chain stops at the first failure and leaves ok false. The mute file comes last
        // because it is a stream copy of writerLike, which must exist by then.
        s->ok = make(s->writerLike, writer) && make(s->other, {"-preset", "ultrafast", "-g", "25"}) &&
                make(s->shorter, writer, "testsrc", 3, 3) && make(s->level, level, "testsrc", 2, 2) &&
                make(s->quietEnd, writer, "testsrc2", 2, 1.5) &&
                Tool({"-loglevel", "error", "-i", "file:" + s->writerLike, "-map", "0:v", "-c", "copy",
                      "file:" + s->mute}) == 0;
        return s;
    }();
    return *s;
}

// A file decoded by the tool: its pictures as planar 4:2:0 bytes, its
// sound as 16-bit mono samples, and what the tool printed (nothing when the
// file decodes without an error).
struct Decoded {
    std::vector<std::string> pictures;
    std::vector<int16_t> sound;
    std::string errors;
};

// Pass sound as false for a file without a sound stream, since mapping 0:a would make the whole
// run fail.
Decoded Decode(const std::string& path, bool sound = true)
{
    Decoded d;
    const std::string dir = MakeTempDir();
    std::vector<std::string> a{"-v",       "error",    "-i",      "file:" + path,          "-map", "0:v", "-f",
                               "rawvideo", "-pix_fmt", "yuv420p", "file:" + dir + "/p.yuv"};
    if (sound)
        a.insert(a.end(), {"-map", "0:a", "-f", "s16le", "-ac", "1", "file:" + dir + "/s.raw"});
    // A run that fails without printing still has to leave errors non-empty, because callers only
    // compare errors with an empty string.
    if (Tool(a, &d.errors) != 0)
        d.errors += "(failed)";
    const std::string pictures = ReadFile(dir + "/p.yuv");
    // 4:2:0 stores a full brightness plane and two quarter-size colour planes: 160 * 120 * 3 / 2 =
    // 28800 bytes a picture. The loop drops an incomplete picture at the end.
    const std::size_t size = kW * kH * 3 / 2;
    for (std::size_t at = 0; at + size <= pictures.size(); at += size)
        d.pictures.push_back(pictures.substr(at, size));
    const std::string samples = sound ? ReadFile(dir + "/s.raw") : std::string();
    // Two bytes make one sample, copied as they lie, which takes the host to be little-endian like
    // s16le. The rate is not converted, so lengths are samples divided by 22050.
    d.sound.resize(samples.size() / 2);
    if (!d.sound.empty())
        std::memcpy(d.sound.data(), samples.data(), d.sound.size() * 2);
    return d;
}

// Compares all three planes byte by byte; b must be at least as long as a. Identical pictures give
// infinity, which the tests use as the sign of a copied picture. If every byte is off by one, the
// mean square is 1 and the result about 48 dB; the limit of 35 dB used below allows a mean square
// of about 20.
double Psnr(const std::string& a, const std::string& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bytes go through unsigned char because plain char may be signed, which would turn
        // 200 into -56 and spoil the difference.
        const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    return sum == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

// The longest run of near-silent samples away from the ends (where the
// encoder's last frame is padded).
long LongestQuiet(const std::vector<int16_t>& sound)
{
    // Two AAC frames of 1024 samples, about 0.09 s at 22050 Hz, are left out at each end.
    constexpr std::size_t kEdge = 2048;
    long run = 0;
    long longest = 0;
    // Written as a sum because sound.size() - kEdge would wrap round for a short sound. With 4096
    // samples or fewer the loop does not run and the result is 0.
    for (std::size_t i = kEdge; i + kEdge < sound.size(); ++i) {
        // One loud sample ends the run. The 440 Hz tone crosses zero about every 25 samples, so it
        // holds only short runs, while a gap at a seam gives a long one.
        run = std::abs(sound[i]) < 300 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Source pictures [first, last] in one output, in order.
using Run = std::pair<int, int>;

// One job and the source pictures it must leave. A cut point belongs to the piece before it: 960
// ms is picture 24, so the pieces are 0 to 24 and 25 to 149.
struct SeamCase {
    const char* name;
    bool cut;            // cut points, else keep pairs
    // For a keep job the list holds pairs with both ends included: 400 and 5600 keep pictures 10
    // to 140. INT_MAX as an end means up to the last picture.
    std::vector<int> ms; // the job's list
    // One list of runs for each output file. A cut gives several files of one run, a delete gives
    // one file that may join several runs.
    std::vector<std::vector<Run>> outputs;
};

// Pictures at 0, 40, 80 ... ms; key frames at 0, 1000, 2000 ... ms.
const SeamCase kSeams[] = {
    {"cut on a key frame", true, {960}, {{{0, 24}}, {{25, 149}}}},
    {"cut one picture after a key frame", true, {1000}, {{{0, 25}}, {{26, 149}}}},
    {"cut one picture before the next key frame", true, {1920}, {{{0, 48}}, {{49, 149}}}},
    {"two cuts in one group", true, {2200, 2600}, {{{0, 55}}, {{56, 65}}, {{66, 149}}}},
    {"start and end left out", false, {400, 5600}, {{{10, 140}}}},
    {"ranges at the start and the end kept", false, {0, 1000, 5000, INT_MAX}, {{{0, 25}, {125, 149}}}},
    {"a middle left out", false, {0, 2000, 3040, INT_MAX}, {{{0, 50}, {76, 149}}}},
};

// Runs the job; its output files, in order (empty on failure).
std::vector<std::string> RunJob(const SeamCase& c, const std::string& src, const std::string& dir)
{
    std::vector<std::string> outs;
    if (c.cut) {
        Cut_Frame worker(nullptr, nullptr);
        // Start only names the pieces through the callback. Ok and pieces are read after Wait(-1)
        // has returned.
        worker.Start(src, c.ms, [&](int k) { return dir + "/piece" + std::to_string(k) + ".mp4"; });
        worker.Wait(-1);
        if (!worker.Ok())
            return {};
        // Each piece is committed while the worker that owns it still lives, and only then is its
        // path handed on. One failed commit empties the whole result, which CheckSeams notices at
        // its count of outputs.
        for (auto& piece : worker.pieces) {
            if (!piece->Commit())
                return {};
            outs.push_back(piece->Target());
        }
    } else {
        Delete_Frame worker(nullptr, nullptr);
        worker.Start(src, c.ms, dir + "/kept.mp4");
        worker.Wait(-1);
        if (!worker.Ok())
            return {};
        outs.push_back(dir + "/kept.mp4");
    }
    return outs;
}

// The hashes of a file's sound packets, as they are stored.
std::vector<std::string> SoundPackets(const std::string& path)
{
    // With stream copy the hashes are taken over the stored packets and not over decoded samples,
    // so equal hashes mean that a packet went over without being encoded again.
    const std::string list = MakeTempDir() + "/a.md5";
    if (Tool({"-v", "error", "-i", "file:" + path, "-map", "0:a", "-c", "copy", "-f", "framemd5", "file:" + list}) != 0)
        return {};
    std::vector<std::string> hashes;
    std::istringstream lines(ReadFile(list));
    // Lines beginning with # are headers. In the others the hash is the last field after a comma;
    // a leading space stays in it, but does so on both sides of the comparison.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            hashes.push_back(line.substr(line.rfind(',') + 1));
    return hashes;
}

// Runs every seam case on one source. With copies true, whole groups must come out bit for bit and
// most sound packets must be the source's; with copies false, at least one picture in each output
// must differ, which shows that it was encoded.
void CheckSeams(const std::string& src, bool copies)
{
    std::vector<std::string> sourceSound = SoundPackets(src);
    // binary_search below needs the hashes in order; their order in time does not matter here.
    std::sort(sourceSound.begin(), sourceSound.end());
    const std::vector<std::string> source = Decode(src, false).pictures;
    ASSERT_EQ(source.size(), static_cast<std::size_t>(kFrames));
    for (const auto& c : kSeams) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeTempDir();
        const std::vector<std::string> outs = RunJob(c, src, dir);
        ASSERT_EQ(outs.size(), c.outputs.size());
        // The sound away from the seams goes over as the source's packets.
        std::size_t packets = 0;
        std::size_t sourcePackets = 0;
        for (const std::string& out : outs)
            for (const std::string& h : SoundPackets(out)) {
                ++packets;
                sourcePackets += std::binary_search(sourceSound.begin(), sourceSound.end(), h) ? 1 : 0;
            }
        // The limit leaves 30 percent for packets encoded anew around the seams: of 100 packets at
        // least 70 must be the source's. Zero packets would pass here, but the sound length
        // checked below would then fail.
        if (copies)
            EXPECT_GE(sourcePackets, packets * 7 / 10) << packets << " packets";
        for (std::size_t k = 0; k < outs.size(); ++k) {
            SCOPED_TRACE(outs[k]);
            const Decoded d = Decode(outs[k]);
            EXPECT_EQ(d.errors, "");
            const std::vector<std::string>& got = d.pictures;
            // The runs are laid out as one list of source numbers, so output picture j belongs to
            // source picture want[j]. For the run 10 to 140 that is 131 pictures, and j = 0 is
            // compared with source 10.
            std::vector<int> want;
            for (const Run& r : c.outputs[k])
                for (int i = r.first; i <= r.second; ++i)
                    want.push_back(i);
            // This stops the check before the loop, which uses j as an index into both lists.
            ASSERT_EQ(got.size(), want.size());
            int same = 0;
            // Counts pictures and not groups. For the run 0 to 48 only the group 0 to 24 lies
            // inside, as the next ends at 49, so 25 is added; the run 49 to 149 holds the groups
            // from 50 on, which makes 100.
            int wholeGroups = 0;
            for (std::size_t j = 0; j < got.size(); ++j) {
                const double db = Psnr(got[j], source[static_cast<std::size_t>(want[j])]);
                EXPECT_GE(db, 35.0) << "picture " << j << " (source " << want[j] << ")";
                same += std::isinf(db) ? 1 : 0;
            }
            // The groups wholly inside a run are copied as they are.
            for (const Run& r : c.outputs[k])
                for (int g = 0; g < kFrames; g += kGroup)
                    wholeGroups += (g >= r.first && g + kGroup - 1 <= r.second) ? kGroup : 0;
            // A picture that was encoded again may still come out identical, so the copied groups
            // are only a lower bound for same.
            if (copies)
                EXPECT_GE(same, wholeGroups);
            else
                EXPECT_LT(same, static_cast<int>(got.size()));
            // The sound lasts as long as the pictures (to one sound frame)
            // and runs on over the seams.
            EXPECT_NEAR(static_cast<double>(d.sound.size()) / 22050, got.size() / 25.0, 0.05);
            // 22050 / 100 is 220 samples, or 10 ms: a longer silence inside the output would be a
            // gap at a seam.
            EXPECT_LT(LongestQuiet(d.sound), 22050 / 100);
        }
    }
}

} // namespace

TEST(GroupCopyTest, SeamsOfAWriterLikeSourceAreFrameExact)
{
    ASSERT_TRUE(S().ok);
    CheckSeams(S().writerLike, true);
}

TEST(GroupCopyTest, ASourceOfOtherParametersIsEncodedInFull)
{
    ASSERT_TRUE(S().ok);
    CheckSeams(S().other, false);
}

TEST(GroupCopyTest, ASoundlessSourceKeepsItsPicturesAndAStopLeavesNothing)
{
    ASSERT_TRUE(S().ok);
    const std::string dir = MakeTempDir();
    const std::string mute = dir + "/mute.mp4";
    // The test makes its own mute file in its own folder, so that the listing at the end knows
    // every name that may be there.
    ASSERT_EQ(Tool({"-loglevel", "error", "-i", "file:" + S().writerLike, "-map", "0:v", "-c", "copy", "file:" + mute}),
              0);
    {
        Delete_Frame worker(nullptr, nullptr);
        worker.Start(mute, {0, 1000, 2000, INT_MAX}, dir + "/kept.mp4");
        worker.Wait(-1);
        ASSERT_TRUE(worker.Ok());
        const Decoded d = Decode(dir + "/kept.mp4", false);
        EXPECT_EQ(d.errors, "");
        // 0 to 1000 ms keeps pictures 0 to 25, which is 26, and 2000 ms to the end keeps 50 to
        // 149, which is 100.
        EXPECT_EQ(d.pictures.size(), 26u + 100u);
        EXPECT_EQ(Probe(dir + "/kept.mp4", "a", "codec_name"), "");
    }
    {
        // The stop is set before the start, so the outcome does not depend on how fast the machine
        // is.
        std::atomic<bool> stop{true};
        Cut_Frame worker(nullptr, &stop);
        worker.Start(S().writerLike, {1000}, [&](int k) { return dir + "/piece" + std::to_string(k) + ".mp4"; });
        worker.Wait(-1);
        EXPECT_FALSE(worker.Ok());
        EXPECT_TRUE(worker.pieces.empty());
    }
    // Neither a piece of the stopped cut nor a working file of either job may be left in the
    // folder.
    for (const std::string& name : ListDir(dir))
        EXPECT_TRUE(name == "mute.mp4" || name == "kept.mp4") << name;
}

namespace {

// One join; copies is the answer Plan has to give for these inputs.
struct JoinCase {
    const char* name;
    std::vector<std::string> inputs;
    bool copies;
    double quietSeconds; // the longest silence inside the output (0: none)
};

// Stops its own run once `after` pictures are written.
class StoppingJoin : public GroupJoin {
public:
    // The flag is shared: the base class gets it to watch for a stop, and this class keeps it to
    // set the stop from within the run.
    StoppingJoin(std::atomic<bool>* stop, long long after)
        : GroupJoin(nullptr, stop, nullptr), stop_(stop), after_(after)
    {
    }
    long long last = 0;

protected:
    // Called with the running count of written pictures. last goes on being updated after the stop
    // is set, so the test can see how far the run went beyond it.
    void PictureWritten(long long written) override
    {
        last = written;
        if (written == after_)
            stop_->store(true);
    }

private:
    std::atomic<bool>* stop_;
    long long after_;
};

} // namespace

TEST(GroupCopyTest, RecordingsAlikeAreJoinedByCopyingTheirGroups)
{
    ASSERT_TRUE(S().ok);
    const Sources& s = S();
    const JoinCase cases[] = {
        {"two recordings", {s.writerLike, s.shorter}, true, 0},
        {"three recordings", {s.shorter, s.writerLike, s.shorter}, true, 0},
        {"other parameter sets, carried in the stream", {s.writerLike, s.level}, true, 0},
        {"sound that ends early is made up with silence", {s.quietEnd, s.writerLike}, true, 0.5},
        {"a recording without sound", {s.writerLike, s.mute}, true, 6},
        {"a recording without sound first", {s.mute, s.shorter}, true, 6},
        {"a recording of other parameters: all encoded", {s.writerLike, s.other}, false, 0},
    };
    // Several cases use the same inputs; each file is decoded once and its pictures are kept here.
    std::map<std::string, std::vector<std::string>> decoded;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> want;
        for (const std::string& in : c.inputs) {
            if (!decoded.count(in))
                decoded[in] = Decode(in, false).pictures;
            want.insert(want.end(), decoded[in].begin(), decoded[in].end());
        }
        GroupJoin join(nullptr, nullptr, nullptr);
        // Plan must come before Run and tells whether the inputs can be joined by copying. When
        // they cannot, nothing is run here.
        ASSERT_EQ(join.Plan(c.inputs), c.copies);
        if (!c.copies)
            continue;
        const std::string out = MakeTempDir() + "/joined.mp4";
        ASSERT_TRUE(join.Run(out));
        const Decoded d = Decode(out);
        EXPECT_EQ(d.errors, "");
        // Parameter sets unlike the first recording's go with each key frame.
        const bool sameSets = std::find(c.inputs.begin(), c.inputs.end(), s.level) == c.inputs.end();
        // avc1 keeps the parameter sets in the sample description alone, while avc3 allows them in
        // the stream as well. Only the level file brings sets of its own.
        EXPECT_EQ(Probe(out, "v", "codec_tag_string"), sameSets ? "codec_tag_string=avc1" : "codec_tag_string=avc3");
        // Nothing is encoded in this path, so the pictures are compared for equality and not by a
        // quality limit.
        ASSERT_EQ(d.pictures.size(), want.size());
        for (std::size_t j = 0; j < want.size(); ++j)
            EXPECT_TRUE(d.pictures[j] == want[j]) << "picture " << j;
        EXPECT_NEAR(static_cast<double>(d.sound.size()) / 22050, want.size() / 25.0, 0.05);
        // A silence at the very start or end loses the 2048 samples that LongestQuiet skips: 6 s
        // is measured as about 5.91 s, which the tolerance of 0.15 s covers.
        if (c.quietSeconds == 0)
            EXPECT_LT(LongestQuiet(d.sound), 22050 / 100);
        else
            EXPECT_NEAR(LongestQuiet(d.sound) / 22050.0, c.quietSeconds, 0.15);
    }
}

// The merge job takes the copying join for recordings alike and the full
// encode for the rest; both give every picture.
TEST(GroupCopyTest, TheMergeJobCopiesRecordingsAlikeAndEncodesOthers)
{
    ASSERT_TRUE(S().ok);
    const std::string dir = MakeTempDir();
    const std::vector<std::string> source = Decode(S().writerLike, false).pictures;
    const std::vector<std::string> other = Decode(S().other, false).pictures;
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        bool copies;
    } cases[] = {
        {"alike", {S().writerLike, S().writerLike}, true},
        {"other parameters", {S().writerLike, S().other}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir + "/" + c.name + ".mp4";
        Merge job(nullptr);
        job.Start(c.inputs, out);
        job.Wait(-1);
        // The job's own result is not asked for. A missing or broken output shows up as text in
        // errors.
        const Decoded d = Decode(out);
        EXPECT_EQ(d.errors, "");
        std::vector<std::string> want = source;
        want.insert(want.end(), (c.copies ? source : other).begin(), (c.copies ? source : other).end());
        ASSERT_EQ(d.pictures.size(), want.size());
        int same = 0;
        for (std::size_t j = 0; j < want.size(); ++j) {
            const double db = Psnr(d.pictures[j], want[j]);
            EXPECT_GE(db, 35.0) << "picture " << j;
            same += std::isinf(db) ? 1 : 0;
        }
        // This tells the two paths apart: a copying join leaves every picture identical, while a
        // full encode must change at least one.
        if (c.copies)
            EXPECT_EQ(same, static_cast<int>(want.size()));
        else
            EXPECT_LT(same, static_cast<int>(want.size()));
        EXPECT_NEAR(static_cast<double>(d.sound.size()) / 22050, want.size() / 25.0, 0.05);
        EXPECT_LT(LongestQuiet(d.sound), 22050 / 100);
    }
}

TEST(GroupCopyTest, AStopDuringAJoinEndsItThere)
{
    ASSERT_TRUE(S().ok);
    std::atomic<bool> stop{false};
    // Stopped within the second recording's first group.
    StoppingJoin join(&stop, 150 + 10);
    // Three recordings of 150 pictures make 450, so a run that missed the stop would go far past
    // the limit below.
    ASSERT_TRUE(join.Plan({S().writerLike, S().writerLike, S().writerLike}));
    EXPECT_FALSE(join.Run(MakeTempDir() + "/stopped.mp4"));
    EXPECT_TRUE(join.Stopped());
    // The stop comes at picture 160, inside the group 150 to 174. That group may still be
    // finished, so up to 175 pictures are accepted.
    EXPECT_LE(join.last, 150 + kGroup);
}
