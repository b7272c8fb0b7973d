#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "tavEditCtrlApi.h"

// Binding the engine and the recorder on a matching init, and the shared
// instances, are tested with the program's loaders (app tests).

TEST(tavEditCtrl, ExportsExactlyItsTable)
{
    LoadedModule lib("libtavEditCtrl.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {
        "tavEditCtrl_Init",           "tavEditCtrl_Release",       "tavEditCtrl_SetMainHwnd",
        "tavEditCtrl_VideoScale",     "tavEditCtrl_VideoCut",      "tavEditCtrl_VideoMerge",
        "tavEditCtrl_VideoCover",     "tavEditCtrl_VideoDelete",   "tavEditCtrl_VideoDub",
        "tavEditCtrl_VideoWaterMark", "tavEditCtrl_VideoSubtitle", "tavEditCtrl_VideoAudioZoom",
        "tavEditCtrl_VideoDenoise",   "tavEditCtrl_VideoTranscode"};
    EXPECT_EQ(lib.ExportedWith("tav"), expected);
}

// A wrong token binds nothing (no engine is looked for beside this test),
// and every export returns at once; release before init does nothing.
TEST(tavEditCtrl, WrongTokenLeavesModuleInert)
{
    LoadedModule lib("libtavEditCtrl.so");
    ASSERT_TRUE(lib.IsOpen());
    EXPECT_EQ(lib.Get<tavEditCtrl_Init_t>("tavEditCtrl_Init")("tavEditCtrl-wrong"), 0);
    EXPECT_EQ(lib.Get<tavEditCtrl_Init_t>("tavEditCtrl_Init")(nullptr), 0);
    for (const char* name :
         {"tavEditCtrl_VideoScale", "tavEditCtrl_VideoCut", "tavEditCtrl_VideoMerge", "tavEditCtrl_VideoCover",
          "tavEditCtrl_VideoDelete", "tavEditCtrl_VideoDub", "tavEditCtrl_VideoWaterMark", "tavEditCtrl_VideoSubtitle",
          "tavEditCtrl_VideoAudioZoom", "tavEditCtrl_VideoDenoise", "tavEditCtrl_VideoTranscode"})
        lib.Get<void()>(name)();
    lib.Get<tavEditCtrl_SetMainHwnd_t>("tavEditCtrl_SetMainHwnd")(nullptr);
    lib.Get<tavEditCtrl_Release_t>("tavEditCtrl_Release")();
    lib.Get<tavEditCtrl_Release_t>("tavEditCtrl_Release")();
}
