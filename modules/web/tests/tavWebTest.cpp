/*
 * Loads the built library at run time and checks it from outside, through its exported names and
 * function pointers: first the exact export table, then the token gate and the release.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CallerTokens.h"
#include "LoadedModule.h"
#include "tavWebApi.h"

TEST(tavWeb, ExportsExactlyItsTable)
{
    LoadedModule lib("libtavWeb.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {
        "tavWeb_Init",   "tavWeb_Release",     "tavWeb_CheckToken", "tavWeb_SetMainHwnd", "tavWeb_Login",
        "tavWeb_Logout", "tavWeb_UploadVideo", "tavWeb_MyVideo",    "tavWeb_FeedBack",    "tavWeb_Statistics"};
    EXPECT_EQ(lib.ExportedWith("tav"), expected);
}

// tavWeb_Init answers the flag: a wrong token does not clear it once set.
TEST(tavWeb, GateThenReleaseTwice)
{
    LoadedModule lib("libtavWeb.so");
    ASSERT_TRUE(lib.IsOpen());
    auto init = lib.Get<tavWeb_Init_t>("tavWeb_Init");
    auto release = lib.Get<tavWeb_Release_t>("tavWeb_Release");
    auto statistics = lib.Get<tavWeb_Statistics_t>("tavWeb_Statistics");

    EXPECT_EQ(init("tavWeb-wrong"), 0);
    EXPECT_EQ(init(nullptr), 0);
    // Runs before a right token was given; no result is checked, the call only has to return.
    lib.Get<tavWeb_UploadVideo_t>("tavWeb_UploadVideo")(nullptr);
    EXPECT_EQ(init(tav_token::kWeb), 1);
    EXPECT_EQ(init("tavWeb-wrong"), 1);
    lib.Get<tavWeb_SetMainHwnd_t>("tavWeb_SetMainHwnd")(reinterpret_cast<HWND>(0x44));
    // Calls from a second thread, joined so that the call has returned before the release.
    std::thread([&] { statistics(QStringLiteral("{\"a\":1}")); }).join();
    release();
    // The second release finds everything released already and must still return.
    release();
}
