#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "MediaClips.h"
#include "Reader_Frame.h"

namespace {

// 4 s at 25 fps with a key frame every 50 pictures and B-frames; sound 44100 Hz stereo.
std::string SeekClip()
{
    return clips::Make("seek.mp4", {"-f",       "lavfi",   "-i",   "testsrc2=size=160x120:rate=25:duration=4",
                                    "-f",       "lavfi",   "-i",   "sine=frequency=1000:sample_rate=44100:duration=4",
                                    "-ac",      "2",       "-c:v", "libx264",
                                    "-g",       "50",      "-bf",  "2",
                                    "-pix_fmt", "yuv420p", "-c:a", "aac",
                                    "-shortest"});
}

int PendingMs(Reader_Frame& r)
{
    return static_cast<int>(TimestampMs(r.pendingVideo->best_effort_timestamp, r.videoStream->time_base));
}

} // namespace

TEST(SeekQueueAudio, LandsOnTheFirstPictureAtOrAfterTheTarget)
{
    const std::string path = SeekClip();
    ASSERT_FALSE(path.empty());
    struct Case {
        int target;
        int mode;
        int picture;
    };
    // Targets between pictures, on a key frame, past key frames, from the start.
    const Case cases[] = {{0, 1, 0},        {1000, 1, 1000}, {1010, 1, 1040}, {2999, 3, 3000},
                          {2039, -1, 2040}, {3960, 1, 3960}, {40, 3, 40}};
    for (const Case& c : cases) {
        Reader_Frame r;
        ASSERT_EQ(r.Open(path), 0);
        ASSERT_EQ(r.SeekQueueAudio(c.target, c.mode), 1) << c.target;
        EXPECT_EQ(PendingMs(r), c.picture) << c.target << " mode " << c.mode;
        // Queued sound starts at the target and carries 16-bit stereo samples.
        ASSERT_FALSE(r.audioChunks.empty()) << c.target;
        EXPECT_GE(r.audioChunks.front().ms, c.target);
        EXPECT_LT(r.audioChunks.front().ms, c.target + 60);
        for (const AudioChunk& a : r.audioChunks)
            EXPECT_EQ(a.size % 4, 0);
    }
}

TEST(SeekQueueAudio, SoundAtTheTargetComesBeforeThePicturesAreDecoded)
{
    const std::string path = SeekClip();
    // Far from the key frame before, just after it, and near the end.
    for (const int target : {1900, 2010, 3800}) {
        SCOPED_TRACE(target);
        Reader_Frame r;
        ASSERT_EQ(r.Open(path), 0);
        std::deque<AudioChunk> early;
        bool pictureDecoded = true;
        r.onSoundAtTarget = [&] {
            // No picture of the target is decoded yet.
            pictureDecoded = r.lastVideo != nullptr && r.lastMs[0] >= target;
            early = std::move(r.audioChunks);
            r.audioChunks.clear();
        };
        ASSERT_EQ(r.SeekQueueAudio(target, 1), 1);
        EXPECT_FALSE(pictureDecoded);
        ASSERT_FALSE(early.empty());
        EXPECT_GE(early.front().ms, target);
        EXPECT_LT(early.front().ms, target + 60);
        EXPECT_EQ(PendingMs(r), (target + 39) / 40 * 40);
        // The sound read later goes on without a gap or a repeat.
        std::deque<AudioChunk> all = std::move(early);
        for (AudioChunk& c : r.audioChunks)
            all.push_back(std::move(c));
        AVFrame* f = nullptr;
        std::vector<int> pictures;
        while (pictures.size() < 5 && r.ReadFrame(&f) == 1) {
            if (f->width > 0)
                pictures.push_back(r.frameMs);
            else
                all.push_back(AudioChunk{nullptr, 4096, r.frameMs});
        }
        for (std::size_t i = 1; i < all.size(); ++i) {
            const int step = all[i].ms - all[i - 1].ms;
            EXPECT_TRUE(step >= 22 && step <= 24) << all[i - 1].ms << " then " << all[i].ms;
        }
        // The pictures after the landed one follow in order, none left out.
        const int landed = PendingMs(r);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i], landed + 40 * static_cast<int>(i + 1));
    }
}

TEST(SeekQueueAudio, ForwardModeGoesOnFromWhereTheReaderStands)
{
    Reader_Frame r;
    ASSERT_EQ(r.Open(SeekClip()), 0);
    ASSERT_EQ(r.SeekQueueAudio(1200, 1), 1);
    EXPECT_EQ(PendingMs(r), 1200);
    // Mode 2 reads on: the next picture, never an earlier one.
    ASSERT_EQ(r.SeekQueueAudio(1239, 2), 1);
    EXPECT_EQ(PendingMs(r), 1240);
    // Past the last picture nothing is pending and nothing hangs.
    EXPECT_EQ(r.SeekQueueAudio(5000, 2), 0);
    EXPECT_EQ(r.pendingVideo, nullptr);
    // A later seek back works again.
    ASSERT_EQ(r.SeekQueueAudio(80, 3), 1);
    EXPECT_EQ(PendingMs(r), 80);
}

TEST(SeekQueueAudio, SoundOnlyAndVideoOnlyFiles)
{
    Reader_Frame v;
    ASSERT_EQ(v.Open(clips::VideoOnlyClip()), 0);
    ASSERT_EQ(v.SeekQueueAudio(400, 1), 1);
    EXPECT_EQ(PendingMs(v), 400);
    EXPECT_TRUE(v.audioChunks.empty());

    Reader_Frame a;
    ASSERT_EQ(a.Open(clips::AudioOnlyClip()), 0);
    EXPECT_EQ(a.SeekQueueAudio(500, 1), 0);
    EXPECT_FALSE(a.audioChunks.empty());
    EXPECT_GE(a.audioChunks.front().ms, 500);
}
