/*
 * Feeds literal bytes to the two decoders and compares the records, answers and command frames
 * that come out, with no device or thread involved. Radio reports go through RfDecoder::Decode one
 * at a time. Bluetooth notifications go through BleDecoder::Feed, which may return several records
 * or none for one call. Both decoders remember earlier frames, so the order of the frames within a
 * test matters, and a case that must start from nothing makes its own decoder. The last tests
 * cover the plain helpers for texts, limits, command frames and storage ranges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PenProtocol.h"

using namespace pen_protocol;

namespace {

// Takes ints so that hex literals, characters and computed values such as x >> 8 can share one
// braced list without a narrowing error; each value keeps its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> b)
{
    std::vector<std::uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<std::uint8_t>(x));
    return v;
}

// The statuses the radio decoder passes on for a run of pen codes (-1: none).
std::vector<int> RfStatuses(const std::vector<std::uint8_t>& codes)
{
    // One decoder serves the whole run, because a status depends on the codes before it.
    RfDecoder d;
    std::vector<int> out;
    for (std::uint8_t c : codes) {
        // Only the code varies. The rest is a fixed position, low byte first: x 0x2710 = 10000, y
        // 0x4E20 = 20000, pressure 0x0100 = 256.
        const auto r = Bytes({0x02, c, 0x10, 0x27, 0x20, 0x4E, 0x00, 0x01});
        const RfDecoded got = d.Decode(r.data(), r.size());
        out.push_back(got.kind == RfDecoded::kPen ? got.record.status : -1);
    }
    return out;
}

} // namespace

TEST(PenProtocol, StatusMachine)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
        std::vector<int> statuses;
    };
    // Status 0 is hover, 1 tip down, 2 drag, 3 lift, 4 leave. A leave while the tip is down first
    // yields the lift, so touch, leave, leave gives 1, 3, 4; a further leave gives nothing until
    // another code comes between.
    const Case cases[] = {
        {"hover, touch, drag, lift", {kHover, kTouch, kTouch, kHover}, {0, 1, 2, 3}},
        {"leave while touching lifts", {kTouch, kLeave, kLeave}, {1, 3, 4}},
        {"two leaves give one status 4", {kHover, kLeave, kLeave, kLeave}, {0, 4, -1, -1}},
        {"touch after leave is a tip down", {kLeave, kTouch}, {4, 1}},
        {"leave, hover, leave again passes the second 4", {kLeave, kHover, kLeave}, {4, 0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RfStatuses(c.codes), c.statuses) << c.what;
}

TEST(PenProtocol, RadioReports)
{
    RfDecoder d;
    auto decode = [&](std::initializer_list<int> b) {
        const auto r = Bytes(b);
        return d.Decode(r.data(), r.size());
    };
    // Fields are 16 bits, low byte first: 0x80, 0x0C is x = 3200 and 0x70, 0x17 is y = 6000. FF FF
    // in the last two bytes reads as -1.
    RfDecoded p = decode({0x99, 0xA1, 0x80, 0x0C, 0x70, 0x17, 0xFF, 0xFF});
    ASSERT_EQ(p.kind, RfDecoded::kPen) << "byte 0 is not read";
    EXPECT_EQ(p.record.type, 1);
    EXPECT_EQ(p.record.x, 0x0C80);
    EXPECT_EQ(p.record.y, 0x1770);
    EXPECT_EQ(p.record.pressure, -1) << "radio pressure is signed";

    RfDecoded k = decode({0x02, 0xF0, 0x03, 0x08, 0, 0, 0, 0});
    ASSERT_EQ(k.kind, RfDecoded::kKey);
    EXPECT_EQ(k.record.type, 2);
    EXPECT_EQ(k.record.key1, 3);
    EXPECT_EQ(k.record.key2, 8);
    // The same key frame again still gives a record: key frames are not compared with the previous
    // one, unlike repeated leaves.
    EXPECT_EQ(decode({0x02, 0xF0, 0x03, 0x08, 0, 0, 0, 0}).kind, RfDecoded::kKey) << "every key frame";

    // Byte 2 of an 0xF1 frame selects the event: 0 gives kind 2, 1 gives kind 3, and the other
    // values tried fall back to kind 0.
    const struct {
        int byte2;
        int kind;
    } links[] = {{0, 2}, {1, 3}, {2, 0}, {0xFF, 0}};
    for (const auto& l : links) {
        RfDecoded e = decode({0x02, 0xF1, l.byte2, 0, 0, 0, 0, 0});
        ASSERT_EQ(e.kind, RfDecoded::kEnv);
        EXPECT_EQ(e.event.kind, l.kind) << l.byte2;
        EXPECT_EQ(e.event.value, 0);
    }
    RfDecoded level = decode({0x02, 0xF2, 77, 0, 0, 0, 0, 0});
    EXPECT_EQ(level.event.kind, 4);
    EXPECT_EQ(level.event.value, 77);

    EXPECT_EQ(decode({0x02, 0x55, 1, 2, 3, 4, 5, 6}).kind, RfDecoded::kNone) << "unknown code";
    // Seven bytes, one short of a frame. Like the null pointer with a claimed length of 8, it must
    // yield kNone.
    const auto shortReport = Bytes({0x02, 0xA1, 1, 2, 3, 4, 5});
    EXPECT_EQ(d.Decode(shortReport.data(), shortReport.size()).kind, RfDecoded::kNone);
    EXPECT_EQ(d.Decode(nullptr, 8).kind, RfDecoded::kNone);
}

namespace {
// Keeps only the records; answers found in the same bytes are dropped here.
std::vector<pen::BlePenDataRecord> Feed(BleDecoder& d, std::initializer_list<int> b)
{
    const auto v = Bytes(b);
    return d.Feed(v.data(), v.size()).records;
}
// Builds one whole 8-byte frame with x low byte first, so 0x1234 is sent as 0x34, 0x12. y is fixed
// at 32 and pressure at 16.
std::vector<std::uint8_t> Pen(int code, int x)
{
    return Bytes({0x02, code, x & 0xFF, x >> 8, 0x20, 0x00, 0x10, 0x00});
}
std::vector<pen::BlePenDataRecord> FeedBytes(BleDecoder& d, const std::vector<std::uint8_t>& v)
{
    return d.Feed(v.data(), v.size()).records;
}
} // namespace

TEST(PenProtocol, BluetoothKeysAndDial)
{
    BleDecoder d;
    // Sets the two key bytes and the dial byte, leaving the rest zero. The decoder is shared, so
    // each call is judged against the keys and dial phase left by the calls before it.
    auto key = [&](int b2, int b3, int b7 = 0) {
        const auto r = Feed(d, {0x02, 0xF0, b2, b3, 0, 0, 0, b7});
        return r;
    };
    auto one = key(3, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].type, 2);
    EXPECT_EQ(one[0].keyState, 1);
    EXPECT_EQ(one[0].key1, 3);

    // With 3 held and then only 1, the record is a release whose key1 is 2, the part of 3 that is
    // no longer down.
    auto release = key(1, 0);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].keyState, 0) << "3 to 1 releases";
    EXPECT_EQ(release[0].key1, 2);

    auto up = key(0, 0);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, 2);
    EXPECT_EQ(up[0].keyState, 0);
    EXPECT_EQ(up[0].key1, 1);
    EXPECT_TRUE(key(0, 0).empty()) << "nothing held, no dial";

    // A dial step takes two frames: the first sets the phase and gives no record, the second
    // decides the direction. After 0x40, 0x00 turns by -1 and 0xC0 by 1; after 0x80 the signs are
    // swapped.
    const struct {
        int phase, step, dial;
    } dials[] = {{0x40, 0x00, -1}, {0x40, 0xC0, 1}, {0x80, 0xC0, -1}, {0x80, 0x00, 1}};
    for (const auto& c : dials) {
        EXPECT_TRUE(key(0, 0, c.phase).empty());
        auto r = key(0, 0, c.step);
        ASSERT_EQ(r.size(), 1u) << c.phase << " " << c.step;
        EXPECT_EQ(r[0].type, 4);
        EXPECT_EQ(r[0].dial, c.dial);
        // Repeating the second frame gives nothing, which also means that the next row starts
        // without a phase.
        EXPECT_TRUE(key(0, 0, c.step).empty()) << "the phase is cleared";
    }
    // A key held when the dial turns: the release becomes the dial record.
    key(0, 0, 0x40);
    key(2, 0);
    // 0x40 followed by 0xC0 gives 1 as in the table, although a key press came between the two.
    // Only one record comes out, not a release and a dial record.
    auto both = key(0, 0, 0xC0);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].type, 4);
    EXPECT_EQ(both[0].dial, 1);
}

TEST(PenProtocol, BluetoothPenRecords)
{
    BleDecoder d;
    auto r = FeedBytes(d, Pen(0x01, 0x1234));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].status, 1) << "0x01 reads as 0xA1";
    EXPECT_EQ(r[0].x, 0x1234);
    EXPECT_EQ(r[0].pressure, 0x10);
    // This is a lift only because the frame before it put the tip down; the two calls must stay in
    // this order.
    EXPECT_EQ(FeedBytes(d, Pen(0x00, 1))[0].status, 3) << "0x00 reads as 0xA0";
    // The same FF FF that the radio decoder reads as -1 is 65535 here.
    auto high = Feed(d, {0x02, 0xA0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(high[0].pressure, 0xFFFF) << "Bluetooth pressure is unsigned";
    EXPECT_TRUE(Feed(d, {0x02, 0x77, 0, 0, 0, 0, 0, 0}).empty()) << "unknown code";
}

TEST(PenProtocol, BluetoothFraming)
{
    {
        // Each block has its own decoder, since bytes left in the buffer would otherwise leak into
        // the next case.
        BleDecoder d;
        std::vector<std::uint8_t> v = Pen(0xA0, 1);
        v.push_back(0xFD);
        v.push_back(0xFD);
        const auto second = Pen(0xA0, 2);
        v.insert(v.end(), second.begin(), second.end());
        auto r = FeedBytes(d, v);
        ASSERT_EQ(r.size(), 2u) << "FD FD between frames loses only those bytes";
        EXPECT_EQ(r[1].x, 2);
    }
    {
        BleDecoder d;
        // FD FD inside a frame is taken out; the frame completes from what follows.
        auto r = Feed(d, {0x02, 0xA0, 0xFD, 0xFD, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].x, 0x0005);
        EXPECT_EQ(r[0].y, 0x0006);
        EXPECT_EQ(r[0].pressure, 0x0007);
    }
    {
        BleDecoder d;
        const auto f = Pen(0xA1, 0x0102);
        // The frame is split 3 + 3 + 2. The first two calls give no records but must keep their
        // bytes for the third to complete.
        EXPECT_TRUE(d.Feed(f.data(), 3).records.empty());
        EXPECT_TRUE(d.Feed(f.data() + 3, 3).records.empty());
        auto r = d.Feed(f.data() + 6, 2).records;
        ASSERT_EQ(r.size(), 1u) << "a frame over three notifications";
        EXPECT_EQ(r[0].x, 0x0102);
    }
    {
        BleDecoder d;
        std::vector<std::uint8_t> v;
        for (int i = 0; i < 3; ++i) {
            const auto f = Pen(0xA1, i);
            v.insert(v.end(), f.begin(), f.end());
        }
        EXPECT_EQ(FeedBytes(d, v).size(), 3u) << "several frames in one notification";
    }
    {
        BleDecoder d;
        std::vector<std::uint8_t> v = Pen(0xA1, 1);
        // Index 8 is just behind the first frame, so that record is already out when the 0x05 is
        // met; only the second frame is lost.
        v.insert(v.begin() + 8, 0x05);
        const auto after = Pen(0xA1, 2);
        v.insert(v.end(), after.begin(), after.end());
        EXPECT_EQ(FeedBytes(d, v).size(), 1u) << "a stray 0x05 empties the buffer, the frame after it included";
        EXPECT_EQ(FeedBytes(d, Pen(0xA1, 3)).size(), 1u) << "and the next notification starts clean";
    }
    {
        BleDecoder d;
        // The frame appended below is whole and would decode by itself, so an empty result shows
        // that the prefix discards what follows it too.
        auto v = Bytes({0xFD, 0xFD, 0x04, 0x5A, 0x02});
        const auto f = Pen(0xA1, 1);
        v.insert(v.end(), f.begin(), f.end());
        EXPECT_TRUE(FeedBytes(d, v).empty()) << "FD FD 04 5A 02 drops the whole notification";
    }
}

TEST(PenProtocol, BluetoothAnswers)
{
    BleDecoder d;
    auto answers = [&](std::initializer_list<int> b) {
        const auto v = Bytes(b);
        // Returns only how many answers the bytes held. Their contents stay in d.answers, where
        // they add up over the calls of this test.
        return static_cast<int>(d.Feed(v.data(), v.size()).answers.size());
    };
    // Byte 2 places the four characters: 0x00, 0x40 and 0x80 stand for offsets 0, 4 and 8, which
    // fills the 12 bytes of the serial.
    EXPECT_EQ(answers({0x04, 0x11, 0x00, 'A', 'B', 'C', 'D', 0}), 1);
    EXPECT_EQ(answers({0x04, 0x11, 0x40, 'E', 'F', 'G', 'H', 0}), 1);
    EXPECT_EQ(answers({0x04, 0x11, 0x80, 'I', 'J', 'K', 'L', 0}), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.answers.serial), 12), "ABCDEFGHIJKL");
    EXPECT_EQ(answers({0x04, 0x11, 0xC0, 'X', 'X', 'X', 'X', 0}), 0) << "a fourth part value is not taken";
    // Another answer code with a byte 2 that is no part value. The serial is compared again below
    // to show that neither refused frame changed it.
    EXPECT_EQ(answers({0x04, 0x32, 0x01, 'X', 'X', 'X', 'X', 0}), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.answers.serial), 12), "ABCDEFGHIJKL");
    EXPECT_EQ(answers({0x04, 0x32, 0x40, 'n', 'a', 'm', 'e', 0}), 1);
    EXPECT_EQ(std::memcmp(d.answers.name + 4, "name", 4), 0);

    // Four bytes at offset 255 land in elements 255 to 258, so the storage array has to reach
    // beyond 256 entries.
    EXPECT_EQ(answers({0x04, 0x40, 0xFF, 1, 2, 3, 4, 0}), 1);
    EXPECT_EQ(d.answers.storage[255], 1);
    EXPECT_EQ(d.answers.storage[258], 4);
    EXPECT_EQ(d.answers.lastStorageOffset, 255);

    EXPECT_EQ(answers({0x04, 0x64, 0x20, 0x4E, 0xE0, 0x2E, 0xFF, 0x1F}), 1);
    // Index 2 holds byte 2 of the frame: limits, like access below, is indexed by position in the
    // frame.
    EXPECT_EQ(d.answers.limits[2], 0x20);
    EXPECT_EQ(answers({0x04, 0x67, 0x01, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(d.answers.access[2], 1);
    EXPECT_EQ(answers({0x04, 0x66, 9, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(answers({0x04, 0x99, 9, 0, 0, 0, 0, 0}), 0) << "unknown answer code";
}

TEST(PenProtocol, ModesTextsAndLimits)
{
    EXPECT_EQ(ConnectionMode("Wire"), 0);
    EXPECT_EQ(ConnectionMode("Wireless"), 1);
    EXPECT_EQ(ConnectionMode("BLE"), 2);
    EXPECT_EQ(ConnectionMode("WIFI"), 3);
    // A match must be exact: other case, a missing letter and a trailing blank all give no mode.
    for (const char* t : {"wire", "Wirel", "Wireless ", "", "USB"})
        EXPECT_FALSE(ConnectionMode(t)) << t;

    pen::PenDeviceInfo info{};
    // x is in bytes 0 and 1 (0x4E20 = 20000), y in bytes 2 and 3 (0x2EE0 = 12000) and pressure in
    // bytes 6 and 7 (0x1FFF = 8191). The AA BB between them must not show up in any limit.
    const auto raw = Bytes({0x20, 0x4E, 0xE0, 0x2E, 0xAA, 0xBB, 0xFF, 0x1F, 0, 0, 0, 0});
    LimitsFromString(raw.data(), raw.size(), &info);
    EXPECT_EQ(info.maxX, 20000);
    EXPECT_EQ(info.maxY, 12000);
    EXPECT_EQ(info.maxPressure, 8191);
    // info still holds 12000 from the call above, so the zero proves that a short string clears
    // old limits.
    LimitsFromString(raw.data(), 3, &info);
    EXPECT_EQ(info.maxY, 0) << "a short string gives no limits";

    char field[32];
    CopyText(field, std::string(40, 'x'));
    EXPECT_EQ(std::strlen(field), 31u);
    // 30 letters and a 3-byte character make 33 bytes, while the field takes 31 and the
    // terminator. One byte of the character would still fit, so the cut must go back to 30.
    std::string wide(30, 'x');
    wide += "笔";
    CopyText(field, wide);
    EXPECT_EQ(std::strlen(field), 30u) << "not cut inside a character";

    // Units are low byte first. D83D and DE8A are a surrogate pair that becomes one 4-byte
    // character, and the zero unit ends the text before the z.
    const auto utf16 = Bytes({'P', 0, 0x14, 0x7B, 0x3D, 0xD8, 0x8A, 0xDE, 0, 0, 'z', 0});
    EXPECT_EQ(Utf16ToUtf8(utf16.data(), utf16.size()), "P笔\xF0\x9F\x9A\x8A");
}

TEST(PenProtocol, Commands)
{
    EXPECT_EQ(StartReport(), (Frame{0x02, 0xB0, 0x02, 0, 0, 0, 0, 0}));
    const std::uint8_t code[4] = {1, 2, 3, 4};
    EXPECT_EQ(AccessCommand(code), (Frame{0x04, 0x67, 1, 2, 3, 4, 0, 0}));

    const std::uint8_t data[6] = {10, 11, 12, 13, 14, 15};
    // Data goes out in blocks of at most four bytes, with the offset in byte 2 and the count in
    // byte 7. Six bytes become 4 at offset 0 and 2 at offset 4, followed by the commit frame.
    const auto w = StorageWrite(0, data, 6);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], (Frame{0x04, 0x21, 0, 10, 11, 12, 13, 4}));
    EXPECT_EQ(w[1], (Frame{0x04, 0x21, 4, 14, 15, 0, 0, 2}));
    EXPECT_EQ(w[2], (Frame{0x04, 0x80, 0, 0, 0, 0, 0, 4}));

    // Reads are split in the same way, 4 bytes at 8 and 2 at 12, but no closing frame follows.
    const auto r = StorageRead(8, 6);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (Frame{0x04, 0x20, 8, 0, 0, 0, 0, 4}));
    EXPECT_EQ(r[1], (Frame{0x04, 0x20, 12, 0, 0, 0, 0, 2}));
    // An answer belongs to a request only if both the code 0x40 and the offset match; the two
    // refusals below break one of them each.
    EXPECT_TRUE(IsStorageAnswer(Frame{0x04, 0x40, 12, 0, 0, 0, 0, 0}, 12));
    EXPECT_FALSE(IsStorageAnswer(Frame{0x04, 0x40, 8, 0, 0, 0, 0, 0}, 12));
    EXPECT_FALSE(IsStorageAnswer(Frame{0x04, 0x41, 12, 0, 0, 0, 0, 0}, 12));

    // Names go four characters to a frame, placed by 0x00 and 0x40 as in the name answers, padded
    // with zeros and closed by an 0x31 frame.
    const auto n = NameWrite("Pen-A");
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0], (Frame{0x04, 0x30, 0x00, 'P', 'e', 'n', '-', 0}));
    EXPECT_EQ(n[1], (Frame{0x04, 0x30, 0x40, 'A', 0, 0, 0, 0}));
    EXPECT_EQ(n[2], (Frame{0x04, 0x31, 0, 0, 0, 0, 0, 0}));

    // The first two bytes are turned into flags: 5 becomes 1 and 0 stays 0 in the first, 0 becomes
    // 2 and 9 becomes 1 in the second. The last two pass unchanged.
    const unsigned char f1[4] = {5, 0, 7, 8};
    EXPECT_EQ(FeatureFrame(f1), Bytes({0xFD, 0xFD, 0xF1, 1, 2, 7, 8}));
    const unsigned char f2[4] = {0, 9, 0, 0};
    EXPECT_EQ(FeatureFrame(f2), Bytes({0xFD, 0xFD, 0xF1, 0, 1, 0, 0}));
}

TEST(PenProtocol, StorageLimits)
{
    const char data[4] = {};
    // The end of the range may reach 255 but not 256: 252 + 3 passes, 252 + 4 and 255 + 1 do not.
    // A length of zero does not excuse an offset of 300. Lengths above 4 are used with a 4-byte
    // array, so the check must not read the data.
    const struct {
        int offset, length, result;
    } cases[] = {
        {0, 6, 0},      {252, 3, 0},   {252, 4, -101}, {500, 16, -101},
        {255, 1, -101}, {-1, 2, -101}, {0, -1, -101},  {300, 0, -101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckStorageRange(data, c.offset, c.length), c.result) << c.offset << "+" << c.length;
    EXPECT_EQ(CheckStorageRange(nullptr, 0, 4), -101);
    EXPECT_EQ(CheckStorageCode(data, 4), 0);
    EXPECT_EQ(CheckStorageCode(data, 3), -101) << "an access code under 4 bytes";
    EXPECT_EQ(CheckStorageCode(nullptr, 4), -101);
}
