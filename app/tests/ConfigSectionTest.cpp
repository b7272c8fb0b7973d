/*
 * Writes settings through the section objects and reads them back to pin down the defaults, the
 * accepted ranges and the sharing of one file. The fixture deletes the file at SetIniPath before
 * and after each test, so a test starts without stored values and leaves none behind.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ConfigSection.h"

class Config : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(SetIniPath); }
    void TearDown() override { QFile::remove(SetIniPath); }
};

TEST_F(Config, FreshInstallDefaults)
{
    RecordOptions o;
    // Not the default, so the test fails if the reader leaves the field untouched instead of
    // writing 10.
    o.fps = 99;
    RecordSection.ReadRecordOptions(o);
    EXPECT_FALSE(o.main);
    EXPECT_EQ(o.fps, 10);
    EXPECT_EQ(o.zoom, 2);
    EXPECT_EQ(o.audiotype, 0);
    EXPECT_TRUE(o.audio_enable);
    EXPECT_EQ(o.audio_volume, 80);
    EXPECT_EQ(RecordSection.ReadRecordRect(1366, 768), (RECT{0, 0, 1366, 768}));
    // Nothing is stored under this name, so the caller's own fallback comes back.
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("tray"), -1), -1);
    EXPECT_EQ(TavSection.ReadCustomKey(1), QString());
}

// A value out of range is replaced by its default, not moved to the nearest limit: a rate of 26
// becomes 10, not 25, and a volume of 101 becomes 80. Each field is judged by itself, so the audio
// type 2 in those rows survives.
TEST_F(Config, RecordOptionCorrections)
{
    struct Case {
        int fps, zoom, audiotype, enable, volume;
        RecordOptions want;
    } cases[] = {
        {0, 0, 3, 0, 0, {false, 10, 2, 0, false, 80}},
        {-5, -1, -1, 1, -3, {false, 10, 2, 0, true, 80}},
        {25, 5, 2, 1, 100, {false, 25, 5, 2, true, 100}},
        {15, 1, 1, 7, 1, {false, 15, 1, 1, true, 1}},
        {5, 3, 0, 1, 60, {false, 5, 3, 0, true, 60}},
        // Beyond the ranges of the recording panel and options: the defaults.
        {4, 6, 2, 1, 101, {false, 10, 2, 2, true, 80}},
        {26, 0, 2, 1, 150, {false, 10, 2, 2, true, 80}},
    };
    for (const auto& c : cases) {
        RecordSection.WriteRecordOptions(false, c.fps, c.zoom, c.audiotype, c.enable != 0, c.volume);
        // WriteRecordOptions is given the flag as a bool, so the raw number is written over it
        // afterwards; that is how the 7, which must read as true, gets into the file.
        RecordSection.WriteInt(QStringLiteral("audio_enable"), c.enable);
        RecordOptions o;
        RecordSection.ReadRecordOptions(o);
        EXPECT_EQ(o.fps, c.want.fps);
        EXPECT_EQ(o.zoom, c.want.zoom);
        EXPECT_EQ(o.audiotype, c.want.audiotype);
        EXPECT_EQ(o.audio_enable, c.want.audio_enable);
        EXPECT_EQ(o.audio_volume, c.want.audio_volume);
    }
    // A number beyond int is missing, not wrapped into a valid-looking rate.
    RecordSection.WriteString(QStringLiteral("fps"), QStringLiteral("99999999999"));
    RecordSection.WriteString(QStringLiteral("audio_volume"), QStringLiteral("4294967376"));
    RecordOptions wrapped;
    RecordSection.ReadRecordOptions(wrapped);
    EXPECT_EQ(wrapped.fps, 10);
    EXPECT_EQ(wrapped.audio_volume, 80);
    RecordSection.WriteRecordOptions(true, 10, 2, 0, true, 80);
    RecordOptions o;
    RecordSection.ReadRecordOptions(o);
    EXPECT_TRUE(o.main);
}

// One bad edge discards the whole rectangle in favour of the full screen; nothing is clipped.
// Edges equal to the screen's are allowed, so a bottom of 768 passes and 769 does not.
TEST_F(Config, RecordRectMustLieOnTheScreen)
{
    struct Case {
        RECT stored;
        RECT want;
    } cases[] = {
        {{100, 50, 900, 650}, {100, 50, 900, 650}}, {{0, 0, 1366, 768}, {0, 0, 1366, 768}},
        {{100, 50, 1400, 650}, {0, 0, 1366, 768}}, // wider than the screen now
        {{100, 50, 100, 650}, {0, 0, 1366, 768}},  // empty
        {{-1, 0, 200, 200}, {0, 0, 1366, 768}},     {{10, 10, 200, 769}, {0, 0, 1366, 768}},
    };
    for (const auto& c : cases) {
        RecordSection.WriteRecordRect(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
        EXPECT_EQ(RecordSection.ReadRecordRect(1366, 768), c.want) << c.stored.left << "," << c.stored.right;
    }
}

TEST_F(Config, SectionsShareOneFileAndNamesIgnoreCase)
{
    SoftSection.SetVersion(QStringLiteral("4.6.5"));
    TavSection.WriteCustomKey(2, QStringLiteral("翻页"));
    EXPECT_EQ(TavSection.GetVersion(), QStringLiteral("4.6.5"));
    EXPECT_EQ(TavSection.ReadCustomKey(2), QStringLiteral("翻页"));
    ConfigSection upper(QStringLiteral("WaterMark"));
    upper.WriteInt(QStringLiteral("size"), 4);
    EXPECT_EQ(WatermarkSection.ReadInt(QStringLiteral("size"), -1), 4);
    TavSection.WriteString(QStringLiteral("long"), QString(300, QLatin1Char('x')));
    // Of 300 characters written 259 come back: long text is cut, not refused.
    EXPECT_EQ(TavSection.ReadString(QStringLiteral("long")).size(), 259);
}
