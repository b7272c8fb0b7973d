/*
 * Loads the camera library as a caller would and checks its exported names and the token gate in
 * front of its functions. The gate test is one sequence of calls on a single loaded library, so
 * the order of its steps matters.
 */
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "CameraTestKit.h"
#include "LoadedModule.h"
#include "tavCameraApi.h"

TEST(tavCamera, ExportsExactlyItsTable)
{
    LoadedModule lib("libtavCamera.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {
        "tavCamera_Init",           "tavCamera_SetMainHwnd", "tavCamera_Release",        "tavCamera_OpenCamera",
        "tavCamera_CloseAllCamera", "tavCamera_OpenGpy",     "tavCamera_TempHideCamera", "tavCamera_TempReshowCamera"};
    EXPECT_EQ(lib.ExportedWith("tav"), expected);
}

TEST(tavCamera, GateThenReleaseTwice)
{
    camera_test::App();
    LoadedModule lib("libtavCamera.so");
    ASSERT_TRUE(lib.IsOpen());
    auto init = lib.Get<tavCamera_Init_t>("tavCamera_Init");
    auto setMain = lib.Get<tavCamera_SetMainHwnd_t>("tavCamera_SetMainHwnd");
    auto release = lib.Get<tavCamera_Release_t>("tavCamera_Release");
    // Made-up handles: the test compares them but does not use them as windows.
    const HWND w1 = reinterpret_cast<HWND>(0x11), w2 = reinterpret_cast<HWND>(0x22);

    // Null here shows that the gate is still closed; once it is open, the same call returns the
    // window it was given.
    EXPECT_EQ(setMain(w1), nullptr);
    EXPECT_NE(init("tavCamera-not-the-right-token-0000"), 0);
    EXPECT_NE(init(nullptr), 0);
    EXPECT_EQ(setMain(w1), nullptr);
    // Before init these do nothing.
    for (const char* name : {"tavCamera_OpenCamera", "tavCamera_CloseAllCamera", "tavCamera_OpenGpy",
                             "tavCamera_TempHideCamera", "tavCamera_TempReshowCamera"})
        lib.Get<void()>(name)();

    EXPECT_EQ(init(tav_token::kCamera), 0);
    EXPECT_EQ(init(tav_token::kCamera), 0);
    EXPECT_EQ(setMain(w2), w2);
    // A wrong token after a good one is answered with 1 but does not close the gate, as the next
    // call shows.
    EXPECT_EQ(init("wrong"), 1);
    EXPECT_EQ(setMain(w1), w1);
    release();
    // A second release must be harmless too.
    release();
}
