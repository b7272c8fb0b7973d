#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CallerTokens.h"
#include "ExModule.h"

// Calls of the stand-in modules, in order.
static std::vector<std::string> gNotes;

// The loaded libraries look this function up by name in the test program, so it needs an unmangled
// C name and default visibility; otherwise the lookup would fail.
extern "C" __attribute__((visibility("default"))) void tavtest_Note(const char* text)
{
    gNotes.emplace_back(text);
}

namespace {

struct Failure {
    bool shown = false;
    std::string text;
    int code = 0;
};

class Loaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNotes.clear();
        // The handler writes into this fixture, so TearDown has to remove it before the fixture is
        // gone.
        ModuleLoad::SetFailHandler([this](const std::string& text, int code) {
            failure.shown = true;
            failure.text = text;
            failure.code = code;
        });
    }
    void TearDown() override { ModuleLoad::SetFailHandler(nullptr); }

    Failure failure;
};

// The number is the instance's count of initialisations. The second tavEdit and tavRecord lines
// come from the editing dialogs module, which has no line of its own.
const std::vector<std::string> kInitOrder = {
    "init tavDraw 1",   "init tavPen 1", "init tavRecord 1", "init tavEdit 1", "init tavEdit 2",
    "init tavRecord 2", "init tavWeb 1", "init tavCamera 1", "init tavPPT 1",  "init tavPlayer 1",
};
// Release runs in the same order as loading, not in reverse.
const std::vector<std::string> kReleaseOrder = {
    "release tavDraw",   "release tavPen", "release tavRecord", "release tavEdit", "release tavEdit",
    "release tavRecord", "release tavWeb", "release tavCamera", "release tavPPT",  "release tavPlayer",
};

} // namespace

TEST(CallerTokens, LengthsPerModule)
{
    const struct {
        const char* token;
        size_t length;
    } cases[] = {{tav_token::kDraw, 32},   {tav_token::kPen, 31},      {tav_token::kRecord, 34},
                 {tav_token::kEdit, 32},   {tav_token::kEditCtrl, 36}, {tav_token::kWeb, 31},
                 {tav_token::kCamera, 34}, {tav_token::kPPT, 31},      {tav_token::kPlayer, 34}};
    for (const auto& c : cases)
        EXPECT_EQ(std::strlen(c.token), c.length) << c.token;
}

// The editing dialogs module binds the engine and the recorder itself, after
// the program has: its _Init calls reach the same instances (counts 2), and
// its release releases them once more.
TEST_F(Loaders, LoadAndReleaseOrderWithSharedInstances)
{
    ExModule ex;
    ex.Load();
    ASSERT_FALSE(failure.shown) << failure.text;
    EXPECT_EQ(gNotes, kInitOrder);
    EXPECT_NE(ex.tavDrawLoad.tavDraw_Release, nullptr);
    EXPECT_NE(ex.tavEditCtrlLoad.tavEditCtrl_VideoCut, nullptr);
    // A stand-in has no other exports: missing ones stay null without a box.
    EXPECT_EQ(ex.tavDrawLoad.tavDraw_Show, nullptr);

    gNotes.clear();
    ex.Unload();
    EXPECT_EQ(gNotes, kReleaseOrder);
    EXPECT_FALSE(ex.tavDrawLoad.IsLoaded());
    EXPECT_EQ(ex.tavDrawLoad.tavDraw_Release, nullptr);

    gNotes.clear();
    // A second Unload finds nothing loaded and must not release again.
    ex.Unload();
    EXPECT_TRUE(gNotes.empty());
}

TEST_F(Loaders, ReloadAfterReleaseStartsFreshInstances)
{
    {
        ExModule ex;
        ex.Load();
        ex.Unload();
    }
    gNotes.clear();
    ExModule ex;
    ex.Load();
    // The counts begin at 1 again, so nothing carries over from the first ExModule.
    EXPECT_EQ(gNotes, kInitOrder);
    ex.Unload();
}

// Static destruction frees what is still loaded without calling _Release.
TEST_F(Loaders, DestructorFreesWithoutRelease)
{
    {
        ExModule ex;
        ex.Load();
        // Emptied after loading and inside the scope, so only what the destructor causes could be
        // noted.
        gNotes.clear();
    }
    EXPECT_TRUE(gNotes.empty());
}

TEST_F(Loaders, MissingModuleShowsBoxAfterReleasingEarlierOnes)
{
    ExModule ex;
    ex.SetDllDir(QStringLiteral("bin_missing"));
    // Loading stops at tavPPT: the modules before it are released in load order, and tavPlayer is
    // not tried.
    ex.Load();
    ASSERT_TRUE(failure.shown);
    // 126 is the Windows code for a module not found; 127, used below, is the one for a missing
    // function.
    EXPECT_EQ(failure.code, 126);
    // rfind with position 0 matches only at the start, so this tests how the text begins.
    EXPECT_EQ(failure.text.rfind("载入 libtavPPT.so 失败\n失败代码:126\n", 0), 0u) << failure.text;
    EXPECT_NE(failure.text.find("libtavPPT.so"), std::string::npos);
    const std::vector<std::string> expected = {
        "init tavDraw 1",  "init tavPen 1",     "init tavRecord 1",  "init tavEdit 1",
        "init tavEdit 2",  "init tavRecord 2",  "init tavWeb 1",     "init tavCamera 1",
        "release tavDraw", "release tavPen",    "release tavRecord", "release tavEdit",
        "release tavEdit", "release tavRecord", "release tavWeb",    "release tavCamera"};
    EXPECT_EQ(gNotes, expected);
    EXPECT_FALSE(ex.tavPPTLoad.IsLoaded());
    EXPECT_FALSE(ex.tavPlayerLoad.IsLoaded());
    EXPECT_FALSE(ex.tavDrawLoad.IsLoaded());
}

TEST_F(Loaders, ModuleWithoutInitShowsBoxAndIsNotReleased)
{
    ExModule ex;
    ex.SetDllDir(QStringLiteral("bin_noinit"));
    ex.Load();
    ASSERT_TRUE(failure.shown);
    EXPECT_EQ(failure.code, 127);
    EXPECT_EQ(failure.text.rfind("载入 libtavCamera.so 失败\n失败代码:127\n", 0), 0u) << failure.text;
    EXPECT_NE(failure.text.find("tavCamera_Init"), std::string::npos) << failure.text;
    // The stand-in without _Init has a _Release; it must not be called.
    for (const auto& n : gNotes)
        EXPECT_NE(n, "release tavCamera");
    // The last note is tavWeb, the module loaded just before the failing one, so the release ended
    // there.
    EXPECT_EQ(gNotes.back(), "release tavWeb");
    EXPECT_FALSE(ex.tavCameraLoad.IsLoaded());
    EXPECT_EQ(ex.tavCameraLoad.tavCamera_Release, nullptr);
}

TEST_F(Loaders, SingleLoaderFailureAndRelease)
{
    TavPPTLoader ppt;
    ppt.SetDllDir(QStringLiteral("bin_missing"));
    ppt.Load();
    EXPECT_TRUE(failure.shown);
    EXPECT_EQ(ppt.tavPPT_Init, nullptr);
    // Unload after a failed Load has to be harmless.
    ppt.Unload();

    failure = {};
    TavPPTLoader ok;
    ok.Load();
    EXPECT_FALSE(failure.shown);
    EXPECT_EQ(gNotes.back(), "init tavPPT 1");
    ok.Unload();
    // The repeated Unload adds no note, as the count of one confirms.
    ok.Unload();
    EXPECT_EQ(gNotes.back(), "release tavPPT");
    EXPECT_EQ(std::count(gNotes.begin(), gNotes.end(), "release tavPPT"), 1);
}

// The global object is bound to the program's own bin folder.
TEST(TheExModule, UsesProgramBinFolder)
{
    EXPECT_TRUE(theExModule.tavDrawLoad.DllDir().endsWith(QStringLiteral("/bin/")));
    EXPECT_FALSE(theExModule.tavDrawLoad.IsLoaded());
}
