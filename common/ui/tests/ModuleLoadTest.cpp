/*
 * Loads small shared libraries through a ModuleLoad subclass and checks binding, initialising,
 * releasing and failure reports. The base class opens the library and fills function pointers; the
 * subclass then calls the module's init with a token and, on unload, its release. Failures go to
 * one process-wide handler, which the fixture points at a vector. Loaders of the same library
 * share its globals, so a release by one is seen by the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModuleLoad.h"
#include "PathUtil.h"

namespace {

struct Failure {
    std::string text;
    int code = 0;
};

// A loader following the loader contract, for a test module.
class TestLoad : public ModuleLoad {
public:
    explicit TestLoad(const char* file, const char* token = "uitest-token") : file_(file), token_(token) {}
    void Load() override
    {
        // If the library does not open or lacks the init function, uitest_Init stays null, so the
        // single check below catches both failures.
        if (OpenModule(file_)) {
            Bind(uitest_Init, "uitest_Init");
            Bind(uitest_Value, "uitest_Value");
            Bind(uitest_Release, "uitest_Release");
            Bind(uitest_Releases, "uitest_Releases");
        }
        if (!uitest_Init) {
            // The error code takes the place of %d in the text that reaches the handler.
            Fail("载入 libuitest.so 失败\n失败代码:%d");
            return;
        }
        uitest_Init(token_);
    }
    void Unload() override
    {
        // The release function lives in the module, so it has to run before the base class lets
        // the library go. Clearing the pointer keeps a second Unload from releasing again.
        if (uitest_Release) {
            uitest_Release();
            uitest_Release = nullptr;
        }
        ModuleLoad::Unload();
    }
    int (*uitest_Init)(const char*) = nullptr;
    int (*uitest_Value)() = nullptr;
    void (*uitest_Release)() = nullptr;
    int (*uitest_Releases)() = nullptr;

private:
    const char* file_;
    const char* token_;
};

class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        ModuleLoad::SetFailHandler([this](const std::string& text, int code) { failures.push_back({text, code}); });
    }
    void TearDown() override { ModuleLoad::SetFailHandler(nullptr); }
    std::vector<Failure> failures;
};

TEST_F(ModuleLoadTest, ModulesComeFromBinUnderTheProgramFolder)
{
    TestLoad l("libuitest_mod.so");
    EXPECT_EQ(l.DllDir(), GetExeDir() + "bin/");
}

TEST_F(ModuleLoadTest, LoadBindsInitsAndUnloadReleasesOnce)
{
    TestLoad keeper("libuitest_mod.so"); // keeps the module mapped to count releases
    keeper.Load();
    TestLoad l("libuitest_mod.so");
    l.Load();
    ASSERT_TRUE(failures.empty());
    ASSERT_TRUE(l.IsLoaded());
    EXPECT_EQ(l.uitest_Value(), 42);
    // The counter belongs to the module and may already be above zero, so only the difference is
    // checked.
    const int before = keeper.uitest_Releases();
    l.Unload();
    EXPECT_FALSE(l.IsLoaded());
    EXPECT_EQ(l.uitest_Release, nullptr);
    l.Unload(); // twice is harmless
    EXPECT_EQ(keeper.uitest_Releases(), before + 1);
}

TEST_F(ModuleLoadTest, WrongTokenLeavesExportsGated)
{
    TestLoad l("libuitest_mod.so", "not-the-token");
    l.Load();
    // Loaded means that the library is open and bound; a refused token does not change that, it
    // only makes uitest_Value give 0.
    ASSERT_TRUE(l.IsLoaded());
    EXPECT_EQ(l.uitest_Value(), 0);
}

TEST_F(ModuleLoadTest, TwoLoadersShareOneInstance)
{
    TestLoad a("libuitest_mod.so"), b("libuitest_mod.so");
    a.Load();
    b.Load();
    // Equal function addresses show that the library is mapped once, so both loaders work on the
    // same globals.
    EXPECT_EQ(a.uitest_Value, b.uitest_Value);
    EXPECT_EQ(b.uitest_Value(), 42);
    a.Unload(); // releases the one set of globals that b sees too
    EXPECT_TRUE(b.IsLoaded());
    EXPECT_EQ(b.uitest_Value(), 0);
}

TEST_F(ModuleLoadTest, FailuresNameTheFileWithTheErrorCode)
{
    struct Case {
        const char* file;
        // 126 stands for a library that cannot be opened, 127 for one that opens but has no
        // uitest_Init.
        int code;
    } cases[] = {{"libmissing.so", 126}, {"libuitest_noinit.so", 127}};
    for (const auto& c : cases) {
        failures.clear();
        TestLoad l(c.file);
        l.Load();
        ASSERT_EQ(failures.size(), 1u) << c.file;
        EXPECT_EQ(failures[0].code, c.code);
        // rfind with position 0 asks whether the text starts this way; more may follow the code.
        EXPECT_EQ(failures[0].text.rfind("载入 libuitest.so 失败\n失败代码:" + std::to_string(c.code), 0), 0u)
            << failures[0].text;
    }
}

} // namespace
