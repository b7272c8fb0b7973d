/*
 * Loads the two pen libraries at run time and checks them from outside, with no pen hardware
 * attached. One pair of tests compares the names each library defines with the list macro from its
 * API header. The other pair binds the listed functions through that same macro and checks what
 * the calls return. Adding or removing an export therefore means changing both the macro and the
 * count expected here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "InkLinkBleApi.h"
#include "InkLinkRfApi.h"
#include "LoadedModule.h"

namespace {

// The names a library defines, without the linker's own.
std::set<std::string> OwnExports(const LoadedModule& lib)
{
    std::set<std::string> names;
    // C++ mangled names start with an underscore too, so they are left out along with the
    // linker's, and the comparison covers plain C names.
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
    // Both sides of the comparison below could shrink together if the macro and the library lost
    // the same entry; the fixed count catches that, and a duplicate name as well.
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
// Declares a local pointer named like the function, which hides the header's declaration, so the
// calls below go to the loaded library.
#define PEN_BIND(name, ret, params) auto* name = lib.Get<name##_t>(#name);
    INKLINK_RF_EXPORTS(PEN_BIND)
#undef PEN_BIND
    EXPECT_NE(devInitialize(), 0);
    pen::PenDeviceInfo info{};
    int mode = 0;
    char data[8] = {};
    const char code[4] = {1, 2, 3, 4};
    // The entries are evaluated from top to bottom, so closeDevice and devClean run last and are
    // shown to succeed even though initialising and opening failed.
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
    // mode started at 0, so the failed getConnectionMode still wrote 255 to it.
    EXPECT_EQ(mode, 255);
}

TEST(PenDeviceExports, BluetoothLibraryExportsExactlyItsList)
{
    LoadedModule lib("libInkLinkBle.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
    const std::set<std::string> expected = {INKLINK_BLE_EXPORTS(PEN_EXPORT_NAME)};
    EXPECT_EQ(expected.size(), 12u);
    EXPECT_EQ(OwnExports(lib), expected);
}

// No application object here, so no Bluetooth: the open fails at once and
// every request answers that nothing is connected.
TEST(PenDeviceExports, BluetoothLibraryWithoutPen)
{
    LoadedModule lib("libInkLinkBle.so");
    ASSERT_TRUE(lib.IsOpen()) << dlerror();
#define PEN_BIND(name, ret, params) auto* name = lib.Get<name##_t>(#name);
    INKLINK_BLE_EXPORTS(PEN_BIND)
#undef PEN_BIND
    pen::PenDeviceInfo info{};
    char buffer[16] = {};
    const char code[4] = {1, 2, 3, 4};
    const unsigned char feature[4] = {};
    const auto start = std::chrono::steady_clock::now();
    // Called ahead of the table so that the one-second limit times the open alone; the requests in
    // the table then run after a failed open.
    const int opened = bleOpenDevice();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const struct {
        const char* call;
        int result, expected;
    } cases[] = {
        {"bleOpenDevice", opened, -2},
        {"bleGetDeviceInfo", bleGetDeviceInfo(&info), -3},
        {"bleGetDeviceInfo(null)", bleGetDeviceInfo(nullptr), -101},
        {"bleRegisterDataCallBack(null)", bleRegisterDataCallBack(nullptr), -101},
        {"bleUnregisterDataCallBack(null)", bleUnregisterDataCallBack(nullptr), -101},
        {"bleRegisterDevNotifyCallBack(null)", bleRegisterDevNotifyCallBack(nullptr), -101},
        {"bleUnregisterDevNotifyCallBack(null)", bleUnregisterDevNotifyCallBack(nullptr), -101},
        {"bleSetStorage", bleSetStorage(0, buffer, 4, code, 4), -3},
        {"bleGetStorage", bleGetStorage(0, buffer, 4, code, 4), -3},
        {"bleSetBTName", bleSetBTName("pen"), -3},
        {"bleGetBTName", bleGetBTName(buffer, 16), -3},
        {"bleSetFeature", bleSetFeature(0, feature), -3},
        {"bleCloseDevice", bleCloseDevice(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.call;
}
