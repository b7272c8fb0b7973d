#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PenRecords.h"

// The pens' protocol of 8-byte frames, shared by the radio and the Bluetooth
// library: decoding of pen, key, dial and link frames into records, the
// Bluetooth notification framing, the answers and the commands. Plain code:
// no device, no thread, no lock.
namespace pen_protocol {

using Frame = std::array<std::uint8_t, 8>;
constexpr std::size_t kFrameSize = 8;

enum Code : std::uint8_t {
    kHover = 0xA0,
    kTouch = 0xA1,
    kLeave = 0xC0,
    kBleHover = 0x00,
    kBleTouch = 0x01,
    kKeys = 0xF0,
    kLink = 0xF1,
    kLevel = 0xF2,
    kAnswerStorage = 0x40,
    kLimits = 0x64,
    kSerial = 0x11,
    kName = 0x32,
    kUnused66 = 0x66,
    kAccess = 0x67,
};

constexpr std::uint8_t kReportData = 0x02;    // Bluetooth frame type: data from the pen
constexpr std::uint8_t kReportCommand = 0x04; // command or answer

// Tip-down flag and the last pen record's status: gives each pen frame its
// status, and passes one out-of-range record per stay out of range.
class PenStatus {
public:
    // The status of a pen frame of code 0xA0, 0xA1 or 0xC0.
    int Next(std::uint8_t code);
    // Remembers status; false when the record is not passed on (a second 4).
    bool Pass(int status);
    void Reset() { *this = PenStatus(); }

private:
    bool tipDown_ = false;
    bool lastOut_ = false;
};

// One decoded radio report.
struct RfDecoded {
    enum Kind { kNone, kPen, kKey, kEnv } kind = kNone;
    pen::PenDataRecord record{};
    pen::PenEnvEvent event{};
};

// Decodes radio data reports (byte 0, the report id, is not read).
class RfDecoder {
public:
    RfDecoded Decode(const std::uint8_t* report, std::size_t size);
    void Reset() { status_.Reset(); }

private:
    PenStatus status_;
};

// What the Bluetooth pen has answered, by code; filled by BleDecoder.
struct BleAnswers {
    Frame limits{};
    std::uint8_t serial[12]{};
    std::uint8_t name[12]{};
    std::uint8_t storage[512]{};
    Frame access{};
    Frame unused66{};
    // The last storage answer's offset and whether any storage answer came.
    int lastStorageOffset = -1;
};

// Bluetooth notifications: framing across notifications, pen, key and dial
// records, and answers.
class BleDecoder {
public:
    struct Output {
        std::vector<pen::BlePenDataRecord> records;
        std::vector<Frame> answers; // answer frames taken into BleAnswers
    };
    // Takes one notification's bytes.
    Output Feed(const std::uint8_t* data, std::size_t size);
    // Decodes one whole frame (after framing).
    void DecodeFrame(const Frame& f, Output* out);

    BleAnswers answers;

private:
    std::optional<pen::BlePenDataRecord> KeyOrDial(const Frame& f);

    std::vector<std::uint8_t> buffer_;
    PenStatus status_;
    std::uint8_t lastKey_ = 0;
    bool keyDown_ = false;
    std::uint8_t dialPhase_ = 0;
};

// The connection mode for the text of string 169: 0 to 3, or nothing.
std::optional<int> ConnectionMode(const std::string& text);

// Limits from the raw bytes of string 100 (maxX 0-1, maxY 2-3, pressure 6-7).
void LimitsFromString(const std::uint8_t* raw, std::size_t size, pen::PenDeviceInfo* info);

// Copies a text into a 32-byte field, cut at a character boundary, NUL-terminated.
void CopyText(char (&field)[32], const std::string& text);

// UTF-16LE bytes (a string descriptor's text) to UTF-8.
std::string Utf16ToUtf8(const std::uint8_t* raw, std::size_t size);

Frame Command(std::uint8_t code, std::initializer_list<std::uint8_t> rest = {});
Frame AccessCommand(const std::uint8_t code[4]);
// Radio start report, written to the data collection at open.
Frame StartReport();

// Checks of the storage calls' arguments: -101 or 0. Writes stop at 256
// bytes like reads, since the offset travels as 8 bits.
int CheckStorageCode(const void* code, int codeLength);
int CheckStorageRange(const void* data, int offset, int length);

// The write commands of a storage write and the commit.
std::vector<Frame> StorageWrite(int offset, const std::uint8_t* data, int length);
// The read commands of a storage read, one per part of at most 4 bytes.
std::vector<Frame> StorageRead(int offset, int length);
// Whether an answer is the storage answer for the part at offset.
bool IsStorageAnswer(const Frame& answer, int offset);

// Name parts (04 30 p ...) and the commit (04 31) for a name of 1 to 12 bytes.
std::vector<Frame> NameWrite(const std::string& name);
// The 7-byte feature frame.
std::vector<std::uint8_t> FeatureFrame(const unsigned char feature[4]);

} // namespace pen_protocol
