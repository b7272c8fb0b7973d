#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "EditTestUtil.h"
#include "tests/support/Wait.h"

using namespace edittest;

// Before a matching token every working export does nothing.
TEST(EngineGate, NothingWorksBeforeTheTokenMatches)
{
    EnsureApp();
    Engine e;
    ASSERT_TRUE(e.Load());
    const std::string dir = MakeTempDir();
    const std::string clip = dir + "/clip.mp4";
    ClipSpec spec;
    spec.seconds = 1;
    ASSERT_TRUE(MakeClip(clip, spec));
    ProgressWindow w;
    ProgressWindow main;

    for (const char* token :
         {static_cast<const char*>(nullptr), "", "tavEdit-wrong", "tavEdit-834050b6247dab7be8316fc"}) {
        e.Init(token);
        e.SetCurHwnd(w.Hwnd());
        e.VideoAudioZoom(clip, 100, dir + "/o.mp4");
        e.AudioZoom(clip, 100, dir + "/o.wav");
        EXPECT_EQ(e.CheckVideoCodec(dir + "/none.mp4", ""), 0);
        VideoInfo info{7, 7, 7, 7, 7, 7};
        e.GetVideoInfo(clip, &info);
        EXPECT_EQ(info.width, 7);
        e.Stop();
        e.Release();
    }
    // Nothing may arrive: a span for a report that should not come.
    test_support::ServeFor(300);
    EXPECT_TRUE(w.reports.empty());
    EXPECT_FALSE(Exists(dir + "/o.mp4"));
    EXPECT_FALSE(Exists(dir + "/o.wav"));

    e.Init(tav_token::kEdit);
    e.Init(tav_token::kEdit);
    EXPECT_EQ(e.CheckVideoCodec(dir + "/none.mp4", ""), 1);
    // The window named before the token matched was not taken.
    e.SetMainHwnd(main.Hwnd());
    e.VideoAudioZoom(clip, 100, dir + "/o.mp4");
    EXPECT_TRUE(test_support::WaitFor([&] { return Exists(dir + "/o.mp4"); }, 30000));
    e.Stop();
    test_support::ServeFor(200); // nothing may arrive
    EXPECT_TRUE(w.reports.empty());
    EXPECT_TRUE(main.reports.empty());

    e.SetCurHwnd(w.Hwnd());
    e.VideoAudioZoom(clip, 100, dir + "/o2.mp4");
    ASSERT_TRUE(w.WaitCompletions(1));
    EXPECT_EQ(w.reports.back().lp, 0);
}
