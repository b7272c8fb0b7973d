/*
 * Loads the built library at run time and tests it through its exported functions alone. One test
 * compares the exported names with a fixed set; the other runs the same checks before init, after
 * it and after release. The second needs a display on which no slide show is open.
 */
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "LoadedModule.h"
#include "tavPPTApi.h"

TEST(tavPPT, ExportsExactlyItsTable)
{
    LoadedModule lib("libtavPPT.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    // Compared as whole sets, so an extra exported name starting with "tav" fails as much as a
    // missing one.
    const std::set<std::string> expected = {"tavPPT_Init",     "tavPPT_SetMainHwnd", "tavPPT_Release", "tavPPT_Func",
                                            "tavPPT_SetColor", "tavPPT_SetRecord",   "tavPPT_GetHwnd"};
    EXPECT_EQ(lib.ExportedWith("tav"), expected);
}

// With no show on the display the commands find nothing to act on,
// initialised or not, and codes outside 0..9 come back unchanged.
TEST(tavPPT, NoShowInEveryState)
{
    LoadedModule lib("libtavPPT.so");
    ASSERT_TRUE(lib.IsOpen());
    auto init = lib.Get<tavPPT_Init_t>("tavPPT_Init");
    auto func = lib.Get<tavPPT_Func_t>("tavPPT_Func");
    auto getHwnd = lib.Get<tavPPT_GetHwnd_t>("tavPPT_GetHwnd");
    auto release = lib.Get<tavPPT_Release_t>("tavPPT_Release");

    auto expectNoShow = [&](const char* when) {
        // Starts at 5 so that the check shows getHwnd writes the kind even when it returns null.
        int kind = 5;
        EXPECT_EQ(getHwnd(&kind), nullptr) << when;
        EXPECT_EQ(kind, static_cast<int>(SlideShowKind::NoShow)) << when;
        EXPECT_EQ(getHwnd(nullptr), nullptr) << when;
        const struct {
            int code, result;
        } cases[] = {{-1, -1}, {10, 10}, {100, 100}, {0, 0}, {8, 0}, {9, 0}};
        for (const auto& c : cases)
            EXPECT_EQ(func(c.code), c.result) << when << " code " << c.code;
        lib.Get<tavPPT_SetColor_t>("tavPPT_SetColor")(RGB(255, 0, 0));
        lib.Get<tavPPT_SetRecord_t>("tavPPT_SetRecord")(true);
    };

    expectNoShow("before init");
    EXPECT_NE(init("tavPPT-wrong"), 0);
    EXPECT_NE(init(nullptr), 0);
    EXPECT_EQ(init(tav_token::kPPT), 0);
    expectNoShow("initialised");
    release();
    // Releasing twice must be harmless.
    release();
    expectNoShow("released");
}
