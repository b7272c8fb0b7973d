#pragma once
#include <cstddef>
#include <cstdint>

// The records the pen device libraries hand to the pen module, laid out as
// the libraries' callers expect them byte for byte, and their result codes.
namespace pen {

// A radio pen's point or key, handed by pointer.
struct PenDataRecord {
    std::int32_t type;   // 1 pen point, 2 key
    std::int32_t key1;   // key frame byte 2 (key records)
    std::int32_t key2;   // key frame byte 3 (key records)
    std::int32_t status; // 0 hover, 1 tip down, 2 touching, 3 tip up, 4 out of range
    std::int32_t x;
    std::int32_t y;
    std::int32_t pressure;
};
static_assert(sizeof(PenDataRecord) == 28);

// A Bluetooth pen's point, key or dial step, handed by value.
struct BlePenDataRecord {
    std::int32_t type;     // 1 pen point, 2 key, 4 dial
    std::int16_t key1;     // keys pressed, or for a release the released keys
    std::int16_t key2;     // key frame byte 3
    std::int32_t keyState; // 1 pressed, 0 released
    std::int32_t status;
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t pressure;
    std::int16_t dial; // -1 or +1 (dial records)
};
static_assert(sizeof(BlePenDataRecord) == 24);
static_assert(offsetof(BlePenDataRecord, x) == 16 && offsetof(BlePenDataRecord, dial) == 22);

// A receiver event: kind 0 removed, 1 arrived, 2 link 0, 3 link 1, 4 level.
struct PenEnvEvent {
    std::int32_t reserved0;
    std::int32_t value; // the level for kind 4
    std::int32_t kind;
    std::int32_t reserved1;
};
static_assert(sizeof(PenEnvEvent) == 16);

struct PenDeviceInfo {
    std::int32_t reserved0;
    std::int32_t maxX;
    std::int32_t reserved1;
    std::int32_t maxY;
    std::int32_t maxPressure;
    char vendor[32];
    char product[32];
    std::int32_t version;
    char serial[32];
};
static_assert(sizeof(PenDeviceInfo) == 120);
static_assert(offsetof(PenDeviceInfo, vendor) == 20 && offsetof(PenDeviceInfo, product) == 52);
static_assert(offsetof(PenDeviceInfo, version) == 84 && offsetof(PenDeviceInfo, serial) == 88);

constexpr std::int32_t kDeviceVersion = 0x00010001;

enum Result : int {
    kOk = 0,
    kNoCollection = -1,   // radio: the receiver is not present
    kOpenFailed = -2,     // radio: cannot be opened; Bluetooth: no usable pen
    kNotOpen = -3,        // no device open or connected
    kFeatureRefused = -4, // Bluetooth feature refused or not sent
    kBadArgument = -101,
    kReadFailed = -102,
    kWriteFailed = -103,
    kCodeRefused = -104,
};

// Connection modes of getConnectionMode; 255 while no device is open.
constexpr int kModeNone = 255;

using PenDataCallBack = void (*)(const PenDataRecord* record);
using PenEnvCallBack = void (*)(const PenEnvEvent* event);
using BlePenDataCallBack = void (*)(BlePenDataRecord record);
using BleDevNotifyCallBack = void (*)(int event);

} // namespace pen
