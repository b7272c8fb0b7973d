/*
 * Translates between the pen's byte frames and the records, answers and command frames the
 * libraries use. RfDecoder takes one report at a time, while BleDecoder::Feed collects bytes into
 * whole frames and DecodeFrame sorts these into pen records and request answers. Both run pen
 * codes through PenStatus, calling Next and then Pass, so a decoder has to see one pen's reports
 * in order. The decoders keep state without a lock; BleDevice guards its own with answerLock_. The
 * builders further down only make frames; sending, pacing and waiting are the caller's part.
 */
#include "PenProtocol.h"

#include <algorithm>
#include <cstring>

namespace pen_protocol {

namespace {

constexpr std::uint8_t kEscape = 0xFD;

// Low byte first: 0x10 0x27 gives 0x2710, which is 10000.
int U16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

bool IsPenCode(std::uint8_t c)
{
    return c == kHover || c == kTouch || c == kLeave;
}

// Bluetooth codes 0x00 and 0x01 read as 0xA0 and 0xA1.
std::optional<std::uint8_t> BlePenCode(std::uint8_t c)
{
    if (c == kBleHover)
        return kHover;
    if (c == kBleTouch)
        return kTouch;
    if (IsPenCode(c))
        return c;
    return std::nullopt;
}

// The index of a serial or name part: only the three defined part values.
std::optional<int> PartIndex(std::uint8_t part)
{
    // Each part carries four bytes, so the results are byte positions in the serial or name.
    switch (part) {
    case 0x00:
        return 0;
    case 0x40:
        return 4;
    case 0x80:
        return 8;
    default:
        return std::nullopt;
    }
}

} // namespace

// Derives the status from the code and whether the tip was down: 0 hovering, 1 a new touch, 2 a
// continued one, 3 a lift, 4 out of range. Touch, touch, leave, leave gives 1, 2, 3, 4: leaving
// with the tip down reports the lift, and only a further leave reports 4.
int PenStatus::Next(std::uint8_t code)
{
    switch (code) {
    case kHover:
        if (tipDown_) {
            tipDown_ = false;
            return 3;
        }
        return 0;
    case kTouch:
        if (!tipDown_) {
            tipDown_ = true;
            return 1;
        }
        return 2;
    default: // leaving range
        if (tipDown_) {
            tipDown_ = false;
            return 3;
        }
        return 4;
    }
}

// Lets only the first of a run of 4s through: 4, 4, 0, 4 passes, drops, passes, passes. Call it
// once per status, since each call updates lastOut_.
bool PenStatus::Pass(int status)
{
    const bool pass = !(status == 4 && lastOut_);
    lastOut_ = status == 4;
    return pass;
}

RfDecoded RfDecoder::Decode(const std::uint8_t* r, std::size_t size)
{
    RfDecoded out;
    if (!r || size < kFrameSize)
        return out;
    const std::uint8_t code = r[1];
    if (IsPenCode(code)) {
        const int status = status_.Next(code);
        if (!status_.Pass(status))
            return out;
        out.kind = RfDecoded::kPen;
        out.record.type = 1;
        out.record.status = status;
        out.record.x = U16(r + 2);
        out.record.y = U16(r + 4);
        out.record.pressure = static_cast<std::int16_t>(U16(r + 6));
    } else if (code == kKeys) {
        out.kind = RfDecoded::kKey;
        out.record.type = 2;
        out.record.key1 = r[2];
        out.record.key2 = r[3];
    } else if (code == kLink) {
        out.kind = RfDecoded::kEnv;
        out.event.kind = r[2] == 0 ? 2 : r[2] == 1 ? 3 : 0;
    } else if (code == kLevel) {
        out.kind = RfDecoded::kEnv;
        out.event.kind = 4;
        out.event.value = r[2];
    }
    return out;
}

BleDecoder::Output BleDecoder::Feed(const std::uint8_t* data, std::size_t size)
{
    Output out;
    static constexpr std::uint8_t kDropped[5] = {0xFD, 0xFD, 0x04, 0x5A, 0x02};
    if (!data || (size >= 5 && std::memcmp(data, kDropped, 5) == 0))
        return out;
    for (std::size_t i = 0; i < size; ++i) {
        // Both bytes of a 0xFD pair are removed and a single one is kept as data, so FD FD FD 05
        // leaves FD 05.
        if (data[i] == kEscape && i + 1 < size && data[i + 1] == kEscape) {
            ++i;
            continue;
        }
        buffer_.push_back(data[i]);
    }
    // A partial frame stays in buffer_ for the next call. If the first byte is neither report
    // number, the whole buffer is dropped, not searched for the next start.
    while (buffer_.size() >= kFrameSize) {
        if (buffer_[0] != kReportData && buffer_[0] != kReportCommand) {
            buffer_.clear();
            break;
        }
        Frame f;
        std::copy_n(buffer_.begin(), kFrameSize, f.begin());
        buffer_.erase(buffer_.begin(), buffer_.begin() + kFrameSize);
        DecodeFrame(f, &out);
    }
    return out;
}

void BleDecoder::DecodeFrame(const Frame& f, Output* out)
{
    if (f[0] == kReportData) {
        if (const auto code = BlePenCode(f[1])) {
            const int status = status_.Next(*code);
            if (!status_.Pass(status))
                return;
            pen::BlePenDataRecord r{};
            r.type = 1;
            r.status = status;
            r.x = static_cast<std::uint16_t>(U16(&f[2]));
            r.y = static_cast<std::uint16_t>(U16(&f[4]));
            r.pressure = static_cast<std::uint16_t>(U16(&f[6]));
            out->records.push_back(r);
        } else if (f[1] == kKeys) {
            if (const auto r = KeyOrDial(f))
                out->records.push_back(*r);
        }
        return;
    }
    if (f[0] != kReportCommand)
        return;
    // A case that breaks reaches the push at the end, which lets a waiting Request see the frame;
    // one that returns drops it. The bytes are stored in answers first, where callers read them
    // once their request succeeds.
    switch (f[1]) {
    case kSerial:
    case kName: {
        const auto at = PartIndex(f[2]);
        if (!at)
            return;
        std::uint8_t* dest = f[1] == kSerial ? answers.serial : answers.name;
        std::copy_n(&f[3], 4, dest + *at);
        break;
    }
    case kAnswerStorage: {
        const int offset = f[2];
        if (offset + 4 > static_cast<int>(sizeof answers.storage))
            return;
        std::copy_n(&f[3], 4, answers.storage + offset);
        answers.lastStorageOffset = offset;
        break;
    }
    case kLimits:
        answers.limits = f;
        break;
    case kUnused66:
        answers.unused66 = f;
        break;
    case kAccess:
        answers.access = f;
        break;
    default:
        return;
    }
    out->answers.push_back(f);
}

std::optional<pen::BlePenDataRecord> BleDecoder::KeyOrDial(const Frame& f)
{
    const std::uint8_t b2 = f[2], b3 = f[3];
    pen::BlePenDataRecord r{};
    r.type = 2;
    if (b2 || b3) {
        r.key1 = b2;
        r.key2 = b3;
        // A value lower than the last one means a partial release, reported as the difference: 3
        // followed by 1 gives a release of 2. Otherwise the record is a press with the full value.
        if (lastKey_ && b2 < lastKey_) {
            r.keyState = 0;
            r.key1 = static_cast<std::int16_t>(lastKey_ - b2);
        } else {
            r.keyState = 1;
        }
        lastKey_ = b2;
        keyDown_ = true;
        return r;
    }
    std::optional<pen::BlePenDataRecord> prepared;
    // Both key bytes are zero here, so whatever was still held is released, once.
    if (keyDown_) {
        r.keyState = 0;
        r.key1 = lastKey_;
        prepared = r;
        lastKey_ = 0;
        keyDown_ = false;
    }
    const std::uint8_t b7 = f[7];
    int dial = 0;
    // A dial step takes two frames: 0x40 or 0x80 is remembered, then a later value gives the
    // direction. 0x40 then 0xC0 is 1 and 0x40 then 0x00 is -1; after 0x80 the signs are swapped.
    // Other values leave the phase as it is.
    if (b7 == 0x40 || b7 == 0x80) {
        dialPhase_ = b7;
    } else if (dialPhase_ == 0x40) {
        dial = b7 == 0x00 ? -1 : b7 == 0xC0 ? 1 : 0;
    } else if (dialPhase_ == 0x80) {
        dial = b7 == 0xC0 ? -1 : b7 == 0x00 ? 1 : 0;
    }
    if (dial) {
        // A frame yields at most one record, so a key release found in the same frame keeps its
        // key fields and the record becomes type 4.
        pen::BlePenDataRecord d = prepared.value_or(pen::BlePenDataRecord{});
        d.type = 4;
        d.dial = static_cast<std::int16_t>(dial);
        prepared = d;
        dialPhase_ = 0;
    }
    return prepared;
}

std::optional<int> ConnectionMode(const std::string& text)
{
    static const char* const kModes[] = {"Wire", "Wireless", "BLE", "WIFI"};
    for (int i = 0; i < 4; ++i)
        if (text == kModes[i])
            return i;
    return std::nullopt;
}

void LimitsFromString(const std::uint8_t* raw, std::size_t size, pen::PenDeviceInfo* info)
{
    // Bytes 4 and 5 are not used. A short string zeroes just the limits it doesn't reach: 6 bytes
    // give maxX and maxY, with maxPressure 0.
    info->maxX = size >= 2 ? U16(raw) : 0;
    info->maxY = size >= 4 ? U16(raw + 2) : 0;
    info->maxPressure = size >= 8 ? U16(raw + 6) : 0;
}

void CopyText(char (&field)[32], const std::string& text)
{
    // At most 31 bytes, so the field ends in a zero. With a three-byte character at positions 30
    // to 32, n steps back from 31 to 30 and the whole character is left out.
    std::size_t n = std::min<std::size_t>(text.size(), sizeof field - 1);
    // Not in the middle of a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), n);
}

std::string Utf16ToUtf8(const std::uint8_t* raw, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::uint32_t c = U16(raw + i);
        if (c == 0)
            break;
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A half
        // without its partner becomes U+FFFD below.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < size) {
            const std::uint32_t lo = U16(raw + i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Frame Command(std::uint8_t code, std::initializer_list<std::uint8_t> rest)
{
    Frame f{};
    f[0] = kReportCommand;
    f[1] = code;
    // Bytes not given stay zero, and any beyond the frame's end are ignored.
    std::size_t i = 2;
    for (std::uint8_t b : rest)
        if (i < f.size())
            f[i++] = b;
    return f;
}

Frame AccessCommand(const std::uint8_t code[4])
{
    return Command(kAccess, {code[0], code[1], code[2], code[3]});
}

Frame StartReport()
{
    return Frame{0x02, 0xB0, 0x02, 0, 0, 0, 0, 0};
}

int CheckStorageCode(const void* code, int codeLength)
{
    return code && codeLength >= 4 ? pen::kOk : pen::kBadArgument;
}

int CheckStorageRange(const void* data, int offset, int length)
{
    // Length 0 is accepted, though data must still be non-null. Offset 251 with length 4 passes;
    // 252 with 4 is refused.
    if (!data || offset < 0 || length < 0 || offset + length >= 256)
        return pen::kBadArgument;
    return pen::kOk;
}

std::vector<Frame> StorageWrite(int offset, const std::uint8_t* data, int length)
{
    std::vector<Frame> out;
    int i = 0;
    for (; i + 4 <= length; i += 4)
        out.push_back(
            Command(0x21, {static_cast<std::uint8_t>(offset + i), data[i], data[i + 1], data[i + 2], data[i + 3], 4}));
    // Offset 10 and length 6 give one frame for 10 with four bytes and one for 14 with two,
    // zero-padded; byte 7 holds the count. The 0x80 frame closes the list even for length 0.
    if (const int rest = length - i) {
        Frame f = Command(0x21, {static_cast<std::uint8_t>(offset + i)});
        std::copy_n(data + i, rest, &f[3]);
        f[7] = static_cast<std::uint8_t>(rest);
        out.push_back(f);
    }
    Frame commit = Command(0x80);
    commit[7] = 4;
    out.push_back(commit);
    return out;
}

std::vector<Frame> StorageRead(int offset, int length)
{
    std::vector<Frame> out;
    for (int i = 0; i < length; i += 4) {
        Frame f = Command(0x20, {static_cast<std::uint8_t>(offset + i)});
        f[7] = static_cast<std::uint8_t>(std::min(4, length - i));
        out.push_back(f);
    }
    return out;
}

bool IsStorageAnswer(const Frame& answer, int offset)
{
    return answer[0] == kReportCommand && answer[1] == kAnswerStorage && answer[2] == (offset & 0xFF);
}

std::vector<Frame> NameWrite(const std::string& name)
{
    std::vector<Frame> out;
    const std::size_t n = std::min<std::size_t>(name.size(), 12);
    for (std::size_t i = 0; i < n; i += 4) {
        // The part byte is the chunk number in the top two bits, which PartIndex reverses. ABCDE
        // goes out as ABCD in part 0x00, E and three zeros in part 0x40, then the 0x31 frame.
        Frame f = Command(0x30, {static_cast<std::uint8_t>((i / 4) << 6)});
        for (std::size_t k = 0; k < 4 && i + k < n; ++k)
            f[3 + k] = static_cast<std::uint8_t>(name[i + k]);
        out.push_back(f);
    }
    out.push_back(Command(0x31));
    return out;
}

std::vector<std::uint8_t> FeatureFrame(const unsigned char feature[4])
{
    // Seven bytes, shorter than a Frame, hence the vector. The first two settings are coded
    // differently when zero: {5, 0, 9, 7} ends in 01 02 09 07.
    return {0xFD,
            0xFD,
            0xF1,
            static_cast<std::uint8_t>(feature[0] ? 1 : 0),
            static_cast<std::uint8_t>(feature[1] ? 1 : 2),
            feature[2],
            feature[3]};
}

} // namespace pen_protocol
