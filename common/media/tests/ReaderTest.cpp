/*
 * Checks packet reading with Reader and decoded frames with Reader_Frame on small generated clips.
 * Expected values are the known make-up of a clip or counts asked of clips::CountOf and
 * clips::Probe. In the arrays packetCount, ended and lastMs, index 0 is video and 1 is audio.
 * ReadPacket is called until it turns negative, ReadFrame as long as it gives 1; Seek and Rewind
 * then make the same object readable again from another place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "Reader_Frame.h"

namespace {

struct Counted {
    int video = 0;
    int audio = 0;
};

// Leaves the reader at its end, so a caller that wants more packets has to Seek or Rewind first.
Counted CountPackets(Reader& r)
{
    Counted c;
    AVPacket* p = nullptr;
    while (r.ReadPacket(&p) >= 0) {
        // The index is the reader's own numbering, not the file's: with the order subtitle, video,
        // audio the file has video at 1 and audio at 2, yet 0 and 1 are expected here.
        EXPECT_TRUE(p->stream_index == 0 || p->stream_index == 1);
        (p->stream_index == 0 ? c.video : c.audio)++;
    }
    return c;
}

} // namespace

TEST(Reader, StreamInformationOfEachKindOfClip)
{
    struct Case {
        std::string path;
        int width, height;
        double fps;
        int frameCount;
        long long durationMs;
        int sampleRate, channels;
        AVCodecID video, audio;
    } cases[] = {
        {clips::AvClip(), 160, 120, 25, 50, 2000, 44100, 2, AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
        {clips::VideoOnlyClip(), 160, 120, 25, 25, 1000, 0, 0, AV_CODEC_ID_H264, AV_CODEC_ID_NONE},
        {clips::AudioOnlyClip(), 0, 0, 0, 0, 0, 44100, 1, AV_CODEC_ID_NONE, AV_CODEC_ID_AAC},
        // MKV keeps no frame count; the duration comes from the container.
        {clips::MkvClip(), 176, 144, 25, 0, 1000, 22050, 1, AV_CODEC_ID_MJPEG, AV_CODEC_ID_PCM_S16LE},
        {clips::OddSizeClip(), 166, 94, 25, 25, 1000, 22050, 1, AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_FALSE(c.path.empty());
        Reader r;
        ASSERT_EQ(r.Open(c.path), 0);
        EXPECT_TRUE(r.IsOpen());
        const StreamInfo& i = r.info;
        EXPECT_EQ(i.width, c.width);
        EXPECT_EQ(i.height, c.height);
        EXPECT_DOUBLE_EQ(i.fps, c.fps);
        EXPECT_EQ(i.frameCount, c.frameCount);
        // The 0 in the audio-only row means that info.durationMs is not compared. The 60 ms allow
        // for one and a half pictures at 25 fps.
        if (c.width > 0) {
            EXPECT_NEAR(double(i.durationMs), double(c.durationMs), 60);
        }
        EXPECT_EQ(i.sampleRate, c.sampleRate);
        EXPECT_EQ(i.channels, c.channels);
        EXPECT_EQ(i.videoCodecId, c.video);
        EXPECT_EQ(i.audioCodecId, c.audio);
        // Only a Reader_Frame knows the decoders' formats.
        EXPECT_EQ(i.pixFmt, 0);
        EXPECT_EQ(i.sampleFmt, 0);
        // The stream pointers tell which kinds a file has: null exactly where the row has no width
        // or no sample rate.
        EXPECT_EQ(r.videoStream != nullptr, c.width > 0);
        EXPECT_EQ(r.audioStream != nullptr, c.sampleRate > 0);
        if (c.width > 0) {
            EXPECT_NEAR(r.GetDuration(0), double(c.durationMs), 60);
        } else {
            // Index 0 asks for the video's duration, so a sound file gives 0 even though it has a
            // length.
            EXPECT_EQ(r.GetDuration(0), 0);
        }
        if (c.channels == 2) {
            EXPECT_EQ(i.channelLayout, int(AV_CH_LAYOUT_STEREO));
        }

        Reader_Frame rf;
        ASSERT_EQ(rf.Open(c.path), 0);
        // Without video the field stays 0, which is also the value of AV_PIX_FMT_YUV420P. Look at
        // videoStream, not at pixFmt, to learn whether there is a picture.
        EXPECT_EQ(rf.info.pixFmt, c.width > 0 ? rf.decoders[0].GetPixFmt() : 0);
        if (c.video == AV_CODEC_ID_H264) {
            EXPECT_EQ(rf.info.pixFmt, AV_PIX_FMT_YUV420P);
        }
        if (c.audio == AV_CODEC_ID_AAC) {
            EXPECT_EQ(rf.info.sampleFmt, AV_SAMPLE_FMT_FLTP);
        }
        rf.Close();
        EXPECT_FALSE(rf.IsOpen());
    }
}

TEST(Reader, PacketsOfOtherStreamsAreDropped)
{
    const std::string path = clips::SubtitleClip();
    ASSERT_FALSE(path.empty());
    // The subtitle has to come first in the file, or the streams' own indexes would already be 0
    // and 1 and the test would show nothing.
    ASSERT_EQ(clips::Probe(path, "stream=codec_type"), "subtitle\nvideo\naudio");
    Reader r;
    ASSERT_EQ(r.Open(path), 0);
    const Counted c = CountPackets(r);
    EXPECT_EQ(c.video, clips::CountOf(path, "v"));
    EXPECT_EQ(c.audio, clips::CountOf(path, "a"));
    EXPECT_EQ(r.packetCount[0], c.video);
    EXPECT_EQ(r.packetCount[1], c.audio);
    // Both flags are set once the packets have run out.
    EXPECT_TRUE(r.ended[0] && r.ended[1]);

    // And no foreign packet reaches a decoder.
    Reader_Frame rf;
    ASSERT_EQ(rf.Open(path), 0);
    int v = 0, a = 0;
    AVFrame* f = nullptr;
    // Sound frames have width 0, which is how the tests tell the two kinds apart.
    while (rf.ReadFrame(&f) == 1)
        (f->width > 0 ? v : a)++;
    EXPECT_EQ(v, 50);
    // Decoded frames are compared with CountOf(..., true), packets with the count without it; keep
    // the two apart, as a codec's packets and frames need not be equal in number.
    EXPECT_EQ(a, clips::CountOf(path, "a", true));
}

TEST(Reader, FramesInFileOrderThenTheRestByTime)
{
    for (const std::string& path : {clips::AvClip(), clips::MkvClip(), clips::OddSizeClip()}) {
        SCOPED_TRACE(path);
        Reader_Frame rf;
        ASSERT_EQ(rf.Open(path), 0);
        int v = 0, a = 0;
        // Below 0, so that a first frame at 0 ms passes the strict comparison.
        double lastV = -1, lastA = -1;
        AVFrame* f = nullptr;
        while (rf.ReadFrame(&f) == 1) {
            ASSERT_NE(f, nullptr);
            const bool video = f->width > 0;
            const double ms = video ? rf.lastMs[0] : rf.lastMs[1];
            // frameMs is the time of the frame just returned with its fraction cut off, whichever
            // stream it came from.
            EXPECT_EQ(rf.frameMs, int(ms));
            // Each stream's frames come in time order.
            EXPECT_GT(ms, video ? lastV : lastA);
            (video ? lastV : lastA) = ms;
            if (video) {
                EXPECT_EQ(f->width, rf.info.width);
                EXPECT_EQ(rf.lastVideo, f);
                ++v;
            } else {
                ++a;
            }
        }
        // At the end the pointer is cleared too, so no stale frame is left in the caller's hands.
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(rf.ReadFrame(&f), 0); // and stays at the end
        EXPECT_EQ(v, clips::CountOf(path, "v", true));
        EXPECT_EQ(a, clips::CountOf(path, "a", true));
        // The last picture starts one picture length before the end: 50 pictures at 25 fps give
        // 1000 * 49 / 25 = 1960 ms.
        EXPECT_NEAR(lastV, 1000.0 * (v - 1) / 25, 1);
    }
}

// The clip has 50 pictures with key frames at 0 and 25, so a seek to 1500 ms has to go back to
// picture 25 at 1000 ms.
TEST(Reader, SeekLandsOnTheKeyFrameBeforeAndStartsCountingAgain)
{
    Reader r;
    ASSERT_EQ(r.Open(clips::AvClip()), 0);
    // Read to the end first, so that the counts and both ended flags are set and the seek has
    // something to clear.
    CountPackets(r);
    ASSERT_GE(r.Seek(1500), 0);
    EXPECT_EQ(r.packetCount[0] + r.packetCount[1], 0);
    EXPECT_FALSE(r.ended[0] || r.ended[1]);
    AVPacket* p = nullptr;
    // Sound packets may come before the first picture of the new position; they are passed over.
    do {
        ASSERT_GE(r.ReadPacket(&p), 0);
    } while (p->stream_index != 0);
    EXPECT_NEAR(r.GetPosition(), 1000, 1);
    EXPECT_TRUE(p->flags & AV_PKT_FLAG_KEY);
    // The rest of the file is read to its end after a seek backward.
    const Counted rest = CountPackets(r);
    // The loop above already took the key frame, so 24 are left: pictures 25 to 49 make 25 in all.
    EXPECT_EQ(rest.video + 1, 25);

    // Rewind gives the first packet again, counting from 1.
    ASSERT_GE(r.Rewind(), 0);
    ASSERT_GE(r.ReadPacket(&p), 0);
    EXPECT_EQ(r.packetCount[0] + r.packetCount[1], 1);
    // The first packet may be sound, which can start off zero by an AAC frame: 1024 samples at
    // 44100 Hz last about 23 ms.
    EXPECT_NEAR(r.GetPosition(), 0, 25);
}

TEST(Reader, FramesAfterSeekComeFromTheNewPosition)
{
    Reader_Frame rf;
    ASSERT_EQ(rf.Open(clips::AvClip()), 0);
    AVFrame* f = nullptr;
    // Ten frames fill the decoders with data of the old position; none of it may come out after
    // the seek.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(rf.ReadFrame(&f), 1);
    ASSERT_GE(rf.Seek(1500), 0);
    int video = 0;
    double first = -1;
    while (rf.ReadFrame(&f) == 1) {
        if (f->width > 0) {
            // Keeps the time of the first picture; -1 means that none has come yet.
            if (first < 0)
                first = rf.lastMs[0];
            ++video;
        }
    }
    EXPECT_NEAR(first, 1000, 1);
    // From 1000 ms to 1960 ms in steps of 40 ms there are 25 pictures, so nothing is lost or left
    // over from before.
    EXPECT_EQ(video, 25);

    // Rewind and ResetDecoders start from the first frame again.
    ASSERT_GE(rf.Rewind(), 0);
    // The loop above ran the decoders dry, and an FFmpeg decoder that has been drained takes new
    // packets again after a flush. All 50 pictures show that both ends were reset.
    rf.ResetDecoders();
    video = 0;
    while (rf.ReadFrame(&f) == 1)
        video += f->width > 0;
    EXPECT_EQ(video, 50);
}

TEST(Reader, IndexKeyFramesThenReadsFromTheStart)
{
    Reader r;
    ASSERT_EQ(r.Open(clips::AvClip()), 0);
    r.IndexKeyFrames();
    ASSERT_EQ(r.keyFrames.size(), 2u);
    EXPECT_EQ(r.keyFrames[0].frame, 0);
    // Picture 25 at 40 ms each is 1000 ms, the time checked next.
    EXPECT_EQ(r.keyFrames[1].frame, 25);
    EXPECT_NEAR(r.keyFrames[1].ms, 1000, 1);
    AVPacket* p = nullptr;
    ASSERT_GE(r.ReadPacket(&p), 0);
    // A count of 1 shows that the indexing left neither its read position nor its counts behind.
    EXPECT_EQ(r.packetCount[0] + r.packetCount[1], 1);
}

TEST(Reader, KeyFramesCarryingAnotherFlagAreIndexed)
{
    // A stream copy cut at 0.2 s keeps the GOP from 0 s: the packets before
    // the cut are marked to be discarded, the first one key and discard.
    const std::string whole =
        clips::Make("gop10.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-g", "10", "-bf", "0"});
    ASSERT_FALSE(whole.empty());
    const std::string cut = clips::Dir() + "gop10-cut.mp4";
    // 0.2 s is picture 5, in the middle of the first group of 10, so the copy has to start at the
    // key frame before it.
    ASSERT_TRUE(clips::Ffmpeg({"-ss", "0.2", "-i", whole, "-c", "copy", "-avoid_negative_ts", "disabled", cut}));
    Reader r;
    ASSERT_EQ(r.Open(cut), 0);
    AVPacket* p = nullptr;
    ASSERT_GE(r.ReadPacket(&p), 0);
    // The two flags together are the point of the test: a comparison of flags with AV_PKT_FLAG_KEY
    // alone would miss this frame, a bit test finds it. If the tool stops marking it so, the
    // assertion says so.
    ASSERT_EQ(p->flags, AV_PKT_FLAG_KEY | AV_PKT_FLAG_DISCARD) << "the clip no longer shows the case";
    r.IndexKeyFrames();
    // 25 pictures in groups of 10 have key frames at 0, 10 and 20.
    ASSERT_EQ(r.keyFrames.size(), 3u);
    EXPECT_EQ(r.keyFrames[0].frame, 0);
    EXPECT_EQ(r.keyFrames[1].frame, 10);
    EXPECT_EQ(r.keyFrames[2].frame, 20);
}

TEST(Reader, NumbersFromFilesAreRangeChecked)
{
    // Times lose their fraction toward zero and stop at the ends of int; NaN becomes 0. Converting
    // such values to int directly is undefined in C++.
    struct {
        double ms;
        int expected;
    } times[] = {{1.9, 1}, {-1.9, -1}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}, {INFINITY, INT_MAX}};
    for (const auto& c : times)
        EXPECT_EQ(ClampMs(c.ms), c.expected) << c.ms;
    // Counts are not clamped like times: one that int cannot hold, or a negative one, becomes 0,
    // the value for unknown. INT_MAX passes, INT_MAX + 1 gives 0.
    struct {
        int64_t n;
        int expected;
    } counts[] = {{0, 0}, {7, 7}, {INT_MAX, INT_MAX}, {int64_t(INT_MAX) + 1, 0}, {-1, 0}, {INT64_MIN, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(CountOrZero(c.n), c.expected) << c.n;
}

TEST(Reader, CompareTable)
{
    // The four clips differ from AvClip in one tested property each: sample rate, channels, video
    // codec, picture size. They also last 1 s and not 2 s, so the rows with result 0 show that
    // length does not count.
    const std::string audio22k =
        clips::Make("av22k.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                                  "sine=sample_rate=22050:duration=1", "-ac", "2", "-c:v", "libx264", "-preset",
                                  "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    const std::string mono =
        clips::Make("avmono.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                                   "sine=sample_rate=44100:duration=1", "-ac", "1", "-c:v", "libx264", "-preset",
                                   "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    const std::string mpeg4 = clips::Make("mpeg4.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                                                        "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=1", "-ac",
                                                        "2", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    const std::string big =
        clips::Make("big.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                "sine=sample_rate=44100:duration=1", "-ac", "2", "-c:v", "libx264", "-preset",
                                "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    // 0 is a match, -1 another video codec or another set of streams, -2 another picture size, -3
    // another sample rate or channel count. The last two are found when strict is set; without it
    // the same pairs give 0.
    struct Case {
        std::string a, b;
        bool strict;
        int result;
    } cases[] = {
        {clips::AvClip(), clips::AvClip(), true, 0},
        {clips::AvClip(), audio22k, false, 0},
        {clips::AvClip(), audio22k, true, -3},
        {clips::AvClip(), mono, true, -3},
        {clips::AvClip(), big, true, -2},
        {clips::AvClip(), big, false, 0},
        {clips::AvClip(), mpeg4, false, -1},
        {clips::AvClip(), clips::VideoOnlyClip(), false, -1},
        {clips::VideoOnlyClip(), clips::VideoOnlyClip(), true, 0},
        {clips::AvClip(), clips::AudioOnlyClip(), true, -1},
        // No frame counts on the other side: no division by zero.
        {clips::AvClip(), clips::MkvClip(), false, -1},
        {clips::MkvClip(), clips::MkvClip(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        Reader x, y;
        ASSERT_EQ(x.Open(c.a), 0);
        ASSERT_EQ(y.Open(c.b), 0);
        EXPECT_EQ(x.Compare(&y, c.strict), c.result);
    }
}

TEST(Reader, VideoPropertiesAndUnknownsAreZero)
{
    const std::string av = clips::AvClip();
    // The second argument chooses the value: 0 length in seconds, 1 picture count, 2 width, 3
    // height, 4 pictures per 1000 seconds.
    EXPECT_NEAR(GetVideoProperty(av, 0), 2.0, 0.05);
    EXPECT_EQ(GetVideoProperty(av, 1), 50);
    EXPECT_EQ(GetVideoProperty(av, 2), 160);
    EXPECT_EQ(GetVideoProperty(av, 3), 120);
    // Worked out from count and length: 50 pictures in 2.0 s give 25000. Without a count it is 0,
    // even for a clip whose info.fps is 25.
    EXPECT_NEAR(GetVideoProperty(av, 4), 25000, 500);
    EXPECT_EQ(GetVideoProperty(av, 9), 0);
    EXPECT_NEAR(GetVideoProperty(clips::MkvClip(), 0), 1.0, 0.1);
    EXPECT_EQ(GetVideoProperty(clips::MkvClip(), 4), 0); // no frame count
    EXPECT_EQ(GetVideoProperty(clips::AudioOnlyClip(), 0), 0);
    // A file that cannot be opened gives 0 as well, so 0 does not tell an error from an unknown
    // value.
    EXPECT_EQ(GetVideoProperty(clips::Dir() + "missing.mp4", 2), 0);
}

TEST(Reader, BadInputIsAnErrorNotACrash)
{
    const std::string text = clips::Dir() + "text.mp4";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(text) << "not a media file at all";
    // A playlist that points at the network: only local files are opened.
    const std::string playlist = clips::Dir() + "list.m3u8";
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n"
                               "#EXT-X-ENDLIST\n";
    // An MP4 cut in half.
    std::ifstream in(clips::AvClip(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = clips::Dir() + "cut.mp4";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    for (const std::string& path : {clips::Dir() + "missing.mp4", text, playlist, cut}) {
        SCOPED_TRACE(path);
        Reader_Frame rf;
        const int r = rf.Open(path);
        if (r == 0) {
            // Whatever opened reads to an end without crashing.
            AVFrame* f = nullptr;
            int n = 0;
            // The cap ends the loop for a reader that never reaches its end. The whole clip has 50
            // pictures and about 86 sound frames, far below 1000.
            while (rf.ReadFrame(&f) == 1 && n < 1000)
                ++n;
            EXPECT_LT(n, 1000);
        } else {
            EXPECT_LT(r, 0);
        }
        // A seek may succeed only on an open reader; after a failed Open it has to be negative.
        EXPECT_EQ(rf.Seek(0) < 0 || rf.IsOpen(), true);
    }
    Reader r;
    // After a failed Open the object stays usable: reads and seeks give errors, the duration is 0
    // and it compares equal to itself.
    EXPECT_LT(r.Open(clips::Dir() + "missing.mp4"), 0);
    EXPECT_FALSE(r.IsOpen());
    AVPacket* p = nullptr;
    EXPECT_LT(r.ReadPacket(&p), 0);
    EXPECT_LT(r.Seek(100), 0);
    EXPECT_EQ(r.GetDuration(0), 0);
    EXPECT_EQ(r.Compare(&r, true), 0);
}
