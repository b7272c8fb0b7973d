// The settings file: defaults without file or section, clamping, the keys a
// save writes and those it never writes, the calibration section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TabletSettings.h"
#include "ini/Profile.h"

namespace fs = std::filesystem;
using namespace padhost;

namespace {

// Each test gets its own folder, named by process and test, so test programs running side by side
// do not share a settings file.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("padhost-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process number may have left. The settings file
        // itself is not created, which the tests for a missing file rely on.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = SettingsPath(dir_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is loaded.
    void Write(const std::string& text) { std::ofstream(path_) << text; }
    std::string Text() const
    {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string path_;
};

void ExpectTableDefaults(const TabletSettings& s)
{
    EXPECT_EQ(s.expressKeyCount, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.express[i].mainKey, 0);
        EXPECT_TRUE(s.express[i].exist);
    }
    EXPECT_EQ(s.softKeyNum, 0);
    EXPECT_EQ(s.ratioLeft, 0);
    EXPECT_EQ(s.ratioRight, 100);
    EXPECT_EQ(s.ratioTop, 0);
    EXPECT_EQ(s.ratioBottom, 100);
    EXPECT_EQ(s.expressKeyColumn, 1);
    EXPECT_EQ(s.WorkArea(5000, 3200), (Rect{0, 0, 5000, 3200}));
}

} // namespace

TEST_F(SettingsFile, MissingFileOrSectionGivesTheTableDefaults)
{
    TabletSettings s;
    // A value unlike the default shows that loading resets the structure even when it returns
    // false.
    s.ratioRight = 3;
    EXPECT_FALSE(LoadSettings(path_, &s));
    ExpectTableDefaults(s);

    // The key has a known name but stands in another section, so it must not count. The result is
    // true because the file exists.
    Write("[Other]\nExpressKeyCount=2\n");
    EXPECT_TRUE(LoadSettings(path_, &s));
    ExpectTableDefaults(s);
}

TEST_F(SettingsFile, SavingCreatesTheFileAndReadsBack)
{
    TabletSettings s;
    // The name is not ASCII, so this also checks that its bytes survive the file unchanged.
    s.express[2] = KeyRecord{90, true, false, true, "撤销", true};
    s.penButton = {kPenKeys, kPenNone};
    s.pen[0] = KeyRecord{255, true, true, false, "", true};
    s.ratioLeft = 10;
    s.ratioRight = 90;
    s.simulateMouse = true;
    s.leftHand = true;
    s.pressureSensitive = -2;
    s.screenSel = 1;
    ASSERT_TRUE(SaveSettings(path_, s));
    TabletSettings back;
    ASSERT_TRUE(LoadSettings(path_, &back));
    EXPECT_EQ(back.express[2], s.express[2]);
    EXPECT_EQ(back.pen[0], s.pen[0]);
    EXPECT_EQ(back.penButton, s.penButton);
    EXPECT_EQ(back.ratioLeft, 10);
    EXPECT_EQ(back.ratioRight, 90);
    EXPECT_TRUE(back.simulateMouse);
    EXPECT_TRUE(back.leftHand);
    EXPECT_EQ(back.pressureSensitive, -2);
    EXPECT_EQ(back.screenSel, 1);
}

TEST_F(SettingsFile, ReadOnlyKeysAreNeverWritten)
{
    Write("[Graphics_Tablet]\nExpressKeyCount=3\nSoftKeyNum=2\nPenMonitor=0\nForbidWINUSB=1\nExpressKeyColumn=2\n"
          "website=http://example.invalid/\n");
    TabletSettings s;
    ASSERT_TRUE(LoadSettings(path_, &s));
    // The values are changed in memory away from those in the file. If a save wrote any of these
    // keys, the reload below would show the new value instead of the old one.
    s.expressKeyCount = 16;
    s.softKeyNum = 5;
    s.forbidWinUsb = false;
    s.expressKeyColumn = 1;
    s.penMonitor = true;
    ASSERT_TRUE(SaveSettings(path_, s));
    TabletSettings back;
    ASSERT_TRUE(LoadSettings(path_, &back));
    EXPECT_EQ(back.expressKeyCount, 3);
    EXPECT_EQ(back.softKeyNum, 2);
    EXPECT_TRUE(back.forbidWinUsb);
    EXPECT_EQ(back.expressKeyColumn, 2);
    EXPECT_FALSE(back.penMonitor);
    const std::string text = Text();
    // A key missing from the file must not be added by a save, while S4MainKey shows that ordinary
    // key records are written although the file still has SoftKeyNum=2.
    EXPECT_EQ(text.find("webvisitallow"), std::string::npos);
    EXPECT_NE(text.find("ExpressKeyCount=3"), std::string::npos);
    EXPECT_NE(text.find("S4MainKey"), std::string::npos);
}

// Numbers move to the nearest limit: 40 express keys become 16, -3 soft keys 0, a ratio of 250
// becomes 100 and key 999 becomes 255. An unknown key does not make the load fail.
TEST_F(SettingsFile, ValuesOutOfRangeAreClamped)
{
    Write("[Graphics_Tablet]\nExpressKeyCount=40\nSoftKeyNum=-3\nPressureSensitive=9\nWorkAreaRatio_Left=-5\n"
          "WorkAreaRatio_Right=250\nP0PenButton=7\nP1PenButton=2\nK0MainKey=999\nExpressKeyColumn=5\nUnknownKey=1\n"
          "K1Name=ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ\n");
    TabletSettings s;
    ASSERT_TRUE(LoadSettings(path_, &s));
    EXPECT_EQ(s.expressKeyCount, 16);
    EXPECT_EQ(s.softKeyNum, 0);
    EXPECT_EQ(s.pressureSensitive, 3);
    EXPECT_EQ(s.ratioLeft, 0);
    EXPECT_EQ(s.ratioRight, 100);
    // The pen action is the exception: 7 falls back to kPenLeft instead of moving to the nearest
    // limit, while the valid 2 is kept as kPenRight.
    EXPECT_EQ(s.penButton[0], kPenLeft);
    EXPECT_EQ(s.penButton[1], kPenRight);
    EXPECT_EQ(s.express[0].mainKey, 255);
    EXPECT_EQ(s.expressKeyColumn, 2);
    // A longer name is cut to 63 bytes.
    EXPECT_EQ(s.express[1].name.size(), 63u);
}

TEST_F(SettingsFile, CalibrationNeedsAllSevenValues)
{
    EXPECT_FALSE(ReadCalibration(path_));
    const Calibration c{250, 3, -40, 2, 260, 17, 256};
    ASSERT_TRUE(WriteCalibration(path_, c));
    // An empty optional never equals a value, so this checks both that something was read and that
    // it is right.
    EXPECT_EQ(ReadCalibration(path_), c);
    TabletSettings s;
    ASSERT_TRUE(LoadSettings(path_, &s));
    EXPECT_EQ(s.calibration, c);

    // Blanking a single value makes the whole calibration count as absent, instead of being used
    // with a gap.
    ASSERT_TRUE(plat::WriteProfileString(path_, "MonitorCalibration", "G", ""));
    EXPECT_FALSE(ReadCalibration(path_));
    ASSERT_TRUE(WriteCalibration(path_, c));
    // Puts the settings into the same file, so that clearing the calibration can be shown to leave
    // the file loadable.
    ASSERT_TRUE(SaveSettings(path_, TabletSettings{}));
    ASSERT_TRUE(ClearCalibration(path_));
    EXPECT_FALSE(ReadCalibration(path_));
    TabletSettings back;
    EXPECT_TRUE(LoadSettings(path_, &back)) << "the settings stay";
}

TEST(SettingsRects, SoftKeysAndWorkArea)
{
    TabletSettings s;
    s.softKeyNum = 5;
    // Five keys share 5000 units, giving slots of 1000 with 20 units kept free on each side: key 4
    // runs from 4000 + 20 to 5000 - 20.
    EXPECT_EQ(s.SoftKey(0, 5000, 3200), (Rect{20, 20, 980, 200}));
    EXPECT_EQ(s.SoftKey(4, 5000, 3200), (Rect{4020, 20, 4980, 200}));
    s.ratioLeft = 10;
    s.ratioRight = 90;
    s.ratioTop = 25;
    s.ratioBottom = 75;
    // The ratios are percentages of each axis: 10 and 90 of 5000 give 500 and 4500, 25 and 75 of
    // 3200 give 800 and 2400.
    EXPECT_EQ(s.WorkArea(5000, 3200), (Rect{500, 800, 4500, 2400}));
    s.ratioRight = 10; // empty: the whole tablet
    // One bad pair resets both axes: the top and bottom ratios are still valid here but are not
    // used.
    EXPECT_EQ(s.WorkArea(5000, 3200), (Rect{0, 0, 5000, 3200}));
    s.ratioRight = 5; // inverted
    EXPECT_EQ(s.WorkArea(5000, 3200), (Rect{0, 0, 5000, 3200}));
}
