#include <gtest/gtest.h>

#include <set>
#include <string>

#include "InkLinkRfApi.h"
#include "LoadedModule.h"

namespace {

// The names a library defines, without the linker's own.
std::set<std::string> OwnExports(const LoadedModule& lib)
{
    std::set<std::string> names;
    for (const std::string& n : lib.ExportedWith(""))
        if (n[0] != '_')
            names.insert(n);
    return names;
}

#define PEN_EXPORT_NAME(name, ret, params) #name,

} // namespace

TEST(PenDeviceExports, RadioLibraryExportsExactlyItsList)
{
    LoadedModule lib("libInkLinkRf.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {INKLINK_RF_EXPORTS(PEN_EXPORT_NAME)};
    EXPECT_EQ(expected.size(), 11u);
    EXPECT_EQ(OwnExports(lib), expected);
}

// No receiver on this machine (and no replay file): every export answers
// its failure value and nothing is left running.
TEST(PenDeviceExports, RadioLibraryWithoutReceiver)
{
    ASSERT_EQ(getenv("TAV_PEN_REPLAY"), nullptr);
    LoadedModule lib("libInkLinkRf.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
#define PEN_BIND(name, ret, params) auto* name = lib.Get<name##_t>(#name);
    INKLINK_RF_EXPORTS(PEN_BIND)
#undef PEN_BIND
    EXPECT_NE(devInitialize(), 0);
    pen::PenDeviceInfo info{};
    int mode = 0;
    char data[8] = {};
    const char code[4] = {1, 2, 3, 4};
    const struct {
        const char* call;
        int result, expected;
    } cases[] = {
        {"getDeviceState", getDeviceState(), -1},
        {"openDevice", openDevice(), -1},
        {"getDeviceInfo(null)", getDeviceInfo(nullptr), -101},
        {"getDeviceInfo", getDeviceInfo(&info), -3},
        {"registerDataCallBack(null)", registerDataCallBack(nullptr), -101},
        {"registerEnvCallBack(null)", registerEnvCallBack(nullptr), -101},
        {"setStorage", setStorage(0, data, 4, code, 4), -1},
        {"getStorage", getStorage(0, data, 4, code, 4), -1},
        {"getConnectionMode", getConnectionMode(&mode), -3},
        {"closeDevice", closeDevice(), 0},
        {"devClean", devClean(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.call;
    EXPECT_EQ(mode, 255);
}
