/*
 * Loads the built player library and uses it as a caller does, through functions looked up by
 * name. One test compares the exported names, the other walks the calls from before init to a
 * repeated release.
 */
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "LoadedModule.h"
#include "tavPlayerApi.h"

// Whole sets are compared, so an export too many fails the test just as a missing one does.
TEST(tavPlayer, ExportsExactlyItsTable)
{
    LoadedModule lib("libtavPlayer.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {"tavPlayer_Init",          "tavPlayer_Release",
                                            "tavPlayer_SetMainHwnd",   "tavPlayer_PlayFile",
                                            "tavPlayer_TempHideVideo", "tavPlayer_TempReshowVideo"};
    EXPECT_EQ(lib.ExportedWith("tav"), expected);
}

// A main window given before a matching init is forgotten.
TEST(tavPlayer, GateThenReleaseTwice)
{
    LoadedModule lib("libtavPlayer.so");
    ASSERT_TRUE(lib.IsOpen());
    auto init = lib.Get<tavPlayer_Init_t>("tavPlayer_Init");
    auto setMain = lib.Get<tavPlayer_SetMainHwnd_t>("tavPlayer_SetMainHwnd");
    auto play = lib.Get<tavPlayer_PlayFile_t>("tavPlayer_PlayFile");
    auto release = lib.Get<tavPlayer_Release_t>("tavPlayer_Release");
    // An arbitrary value that belongs to no window; it only has to come back unchanged once init
    // has succeeded.
    const HWND w = reinterpret_cast<HWND>(0x33);

    EXPECT_EQ(setMain(w), nullptr);
    // Here 0 means success, so a refused token gives something else.
    EXPECT_NE(init("tavPlayer-wrong"), 0);
    EXPECT_EQ(setMain(w), nullptr);
    play("/nonexistent/clip.mp4");
    play(nullptr);
    EXPECT_EQ(init(tav_token::kPlayer), 0);
    EXPECT_EQ(setMain(nullptr), nullptr);
    EXPECT_EQ(setMain(w), w);
    play("/nonexistent/clip.mp4");
    play(nullptr);
    lib.Get<tavPlayer_TempHideVideo_t>("tavPlayer_TempHideVideo")();
    lib.Get<tavPlayer_TempReshowVideo_t>("tavPlayer_TempReshowVideo")();
    release();
    release();
}
