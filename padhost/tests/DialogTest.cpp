// The dialogs on the offscreen platform: the key dialog's records, the
// work-area dialog's switches, the main dialog with and without a tablet,
// one copy per user, and the plug events.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "CalibrationDialog.h"
#include "ExpressKeyDialog.h"
#include "MainDialog.h"
#include "PlugMonitor.h"
#include "SingleInstance.h"
#include "TabletHost.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"
#include "VirtualKeys.h"
#include "WorkAreaDialog.h"

using namespace padhost;

TEST(ExpressKeyDialog, ShowsTheTargetAndStoresNoneAs255)
{
    test_support::App<QApplication>();
    ExpressKeyDialog dlg(ExpressKeyDialog::Mode::Express, 8, 2);
    // The three flags are Ctrl, Alt and Shift in this order, the same as in SetModifiers. The
    // record is written straight into the dialog's array, so ShowTarget has to be called to bring
    // it into the controls.
    dlg.express[2] = KeyRecord{'Z', true, false, true, "", true};
    dlg.ShowTarget();
    EXPECT_EQ(dlg.KeyIndex(), 25);
    EXPECT_TRUE(dlg.Ctrl());
    EXPECT_TRUE(dlg.Shift());
    EXPECT_FALSE(dlg.Alt());
    dlg.SelectKeyIndex(kVirtualKeyCount - 1);
    dlg.SetModifiers(false, true, false);
    dlg.Apply();
    EXPECT_EQ(dlg.express[2], (KeyRecord{kNoKey, false, true, false, "", true}));

    // A record with main key 0: no key shown, no modifiers.
    dlg.SelectTarget(0);
    EXPECT_FALSE(dlg.Ctrl() || dlg.Alt() || dlg.Shift());
    EXPECT_EQ(dlg.KeyIndex(), kVirtualKeyCount - 1) << "the key box stays as it was";
}

TEST(ExpressKeyDialog, CancelKeepsWhatWasApplied)
{
    test_support::App<QApplication>();
    ExpressKeyDialog dlg(ExpressKeyDialog::Mode::Soft, 3, 1);
    dlg.ShowTarget();
    // A fresh record has no main key, and nothing has been chosen in the box yet, so it has no
    // selection at all.
    EXPECT_EQ(dlg.KeyIndex(), -1);
    dlg.SelectKeyIndex(36); // F1
    dlg.SetModifiers(true, false, false);
    // The buttons are found by object name; renaming one gives a null pointer here.
    dlg.findChild<QPushButton*>("apply")->click();
    // Chosen but not applied, so cancel must drop this A while the F1 applied before it stays.
    dlg.SelectKeyIndex(0);
    dlg.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(dlg.soft[1].mainKey, 112);
    EXPECT_TRUE(dlg.soft[1].ctrl);

    ExpressKeyDialog pen(ExpressKeyDialog::Mode::Pen, 2, 1);
    pen.pen[1] = KeyRecord{'V', false, false, false, "", true};
    pen.ShowTarget();
    EXPECT_EQ(pen.KeyIndex(), 'V' - 'A');
}

TEST(WorkAreaDialog, InsetRatiosSoftKeyButtonsAndFullArea)
{
    test_support::App<QApplication>();
    TabletSettings s;
    s.ratioLeft = 10;
    s.ratioRight = 90;
    s.ratioTop = 10;
    s.ratioBottom = 90;
    s.softKeyNum = 4;
    s.expressKeyCount = 3;
    s.express[1].exist = false;
    s.disableSoftKey = true;
    WorkAreaDialog dlg(s);
    const Rect a = WorkAreaDialog::kArea;
    const int w = a.right - a.left, h = a.bottom - a.top;
    // The expected values come from kArea, so the dialog's drawing area can change size without
    // touching the test.
    EXPECT_EQ(dlg.Model().WorkArea(), (Rect{a.left + w / 10, a.top + h / 10, a.left + 9 * w / 10, a.top + 9 * h / 10}));
    // The dialog is never shown, so isVisible would be false for every child; isVisibleTo asks
    // whether the button would be seen if the dialog were.
    EXPECT_FALSE(dlg.SoftKeyButtonAt(0)->isVisibleTo(&dlg));
    // A key that the settings mark as not existing keeps its button, but disabled.
    EXPECT_FALSE(dlg.ExpressKeyButtonAt(1)->isEnabled());
    dlg.EnableSoftKeys();
    EXPECT_TRUE(dlg.SoftKeyButtonAt(3)->isVisibleTo(&dlg));
    // The top was a tenth down and moves up to a twelfth: enabling sets the line and does not
    // merely limit it.
    EXPECT_EQ(dlg.Model().WorkArea().top, a.top + h / 12);
    dlg.FullArea();
    EXPECT_FALSE(dlg.SoftKeyButtonAt(0)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.GetRatios(), (Ratios{0, 100, 0, 100}));
    EXPECT_TRUE(dlg.SoftKeysDisabled());
}

namespace {

// A program folder with a settings file, and a FIFO as the stand-in tablet.
class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        ASSERT_TRUE(dir.isValid());
        // Only the path is made here; a test that wants a tablet creates the FIFO itself.
        fifo = dir.filePath("tablet").toStdString();
        // Cleared before and after each test, so neither the caller's environment nor an earlier
        // test decides which tablet the host opens.
        unsetenv("TAV_PAD_STANDIN");
    }
    void TearDown() override { unsetenv("TAV_PAD_STANDIN"); }
    QTemporaryDir dir;
    std::string fifo;
};

} // namespace

TEST_F(Host, WithoutATabletTheDialogWaits)
{
    setenv("TAV_PAD_STANDIN", (fifo + "-missing").c_str(), 1);
    // The host is declared before the dialog, which refers to it and so must be destroyed first.
    TabletHost host(dir.path() + "/");
    MainDialog dlg(host);
    dlg.Start();
    EXPECT_EQ(dlg.StateText(), QStringLiteral("设备未连接"));
    EXPECT_TRUE(dlg.LogText().contains(QStringLiteral("Tablet Connect:0")));
    EXPECT_FALSE(host.Connected());
    EXPECT_EQ(dlg.PenCombo(0)->count(), 5);
    EXPECT_EQ(dlg.PenCombo(0)->itemText(1), QStringLiteral("中键"));
    EXPECT_TRUE(dlg.MonitorCombo()->itemText(0).startsWith(QStringLiteral("屏幕1,宽:")));
    EXPECT_TRUE(dlg.MonitorCombo()->itemText(0).endsWith(QStringLiteral(" (主屏幕)")));
    EXPECT_TRUE(dlg.isVisible()) << "no tray here: the dialog stays shown";
    EXPECT_FALSE(dlg.Logo()->Link().isValid());
    dlg.Logo()->SetLink(QStringLiteral("https://example.invalid/pad"));
    EXPECT_EQ(dlg.Logo()->cursor().shape(), Qt::PointingHandCursor);
    // A link that is not a web address is refused, and it also clears the valid one set before, so
    // a click cannot start a local program.
    dlg.Logo()->SetLink(QStringLiteral("file:///bin/sh"));
    EXPECT_FALSE(dlg.Logo()->Link().isValid());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible()) << "closing minimises";
}

TEST_F(Host, StandInTabletConnectsFeedsThePressureStripAndApplySaves)
{
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    setenv("TAV_PAD_STANDIN", fifo.c_str(), 1);
    int fd = -1;
    // The open blocks until the host opens the reading end, hence the thread. It leaves fd open on
    // purpose, because closing it later is what plays the unplugging; join must come before fd is
    // used again.
    std::thread writer([&] {
        fd = ::open(fifo.c_str(), O_WRONLY);
        std::uint8_t head[32] = {0x20, 0x03, 0x88, 0x13, 0x80, 0x0C};
        ASSERT_EQ(::write(fd, head, 32), 32);
    });
    TabletHost host(dir.path() + "/");
    MainDialog dlg(host);
    dlg.Start();
    writer.join();
    EXPECT_TRUE(host.Connected());
    EXPECT_EQ(dlg.StateText(), QStringLiteral("设备已连接"));
    // The last two bytes, low byte first, are 0x0400 = 1024, the pressure awaited on the strip.
    const std::uint8_t report[8] = {7, 0, 0xC4, 0x09, 0x40, 0x06, 0x00, 0x04};
    ASSERT_EQ(::write(fd, report, 8), 8);
    ASSERT_TRUE(test_support::WaitUntil([&] { return dlg.Strip()->Pressure() == 1024; }, 10000));

    // The constant is used as the combo's index and must come back from the settings unchanged, so
    // the order of the entries has to follow the constants.
    dlg.PenCombo(1)->setCurrentIndex(kPenRight);
    dlg.PressureSlider()->setValue(-2);
    dlg.Apply();
    TabletSettings saved;
    // Read back from disk, so this shows that Apply writes the settings and does not only hand
    // them to the worker.
    ASSERT_TRUE(LoadSettings(host.SettingsFile(), &saved));
    EXPECT_EQ(saved.penButton[1], kPenRight);
    EXPECT_EQ(saved.pressureSensitive, -2);

    ::close(fd); // pulled
    ASSERT_TRUE(test_support::WaitUntil([&] { return !host.Connected(); }, 10000));
    EXPECT_EQ(dlg.StateText(), QStringLiteral("设备未连接"));

    // Plugged in again: one worker, however often it is asked to connect.
    std::thread again([&] {
        fd = ::open(fifo.c_str(), O_WRONLY);
        std::uint8_t head[32] = {0x20, 0x03, 0x88, 0x13, 0x80, 0x0C};
        ASSERT_EQ(::write(fd, head, 32), 32);
    });
    EXPECT_TRUE(host.Connect());
    again.join();
    // Asking again while connected must succeed without starting a second worker.
    EXPECT_TRUE(host.Connect());
    const auto starts = [&] { return dlg.LogText().count(QStringLiteral("Thread Start to fetch tablet data")); };
    ASSERT_TRUE(test_support::WaitUntil([&] { return starts() >= 2; }, 10000));
    // Waiting for two starts would also pass if a third were still queued; handling the pending
    // events first lets it show up in the exact count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(dlg.StateText(), QStringLiteral("设备已连接"));
    ::close(fd);
}

TEST(SingleInstance, OneCopyPerUser)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path().toStdString());
    ASSERT_TRUE(first.Acquired());
    {
        SingleInstance second(dir.path().toStdString());
        EXPECT_FALSE(second.Acquired());
    }
    // Without its folder a copy cannot make its claim, and then it must not count as the first
    // one.
    SingleInstance other(dir.path().toStdString() + "/missing-folder");
    EXPECT_FALSE(other.Acquired());
}

TEST(PlugEvents, OnlyTheTabletsUsbDevice)
{
    std::map<std::string, std::string> tablet = {
        {"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_device"}, {"PRODUCT", "256c/6e/100"}};
    EXPECT_TRUE(IsTabletEvent(tablet));
    auto other = tablet;
    other["PRODUCT"] = "46d/c52b/1211";
    EXPECT_FALSE(IsTabletEvent(other));
    auto iface = tablet;
    // One plugging also raises events for the interfaces of the device; accepting those would
    // report the same tablet several times.
    iface["DEVTYPE"] = "usb_interface";
    EXPECT_FALSE(IsTabletEvent(iface));
    EXPECT_FALSE(IsTabletEvent({}));
}

// Each dialog drawn into a picture beside the test program, to be looked at.
TEST(DialogShots, EveryDialogDraws)
{
    test_support::App<QApplication>();
    const QString dir = QStringLiteral(PADHOST_SHOTS_DIR);
    TabletSettings s;
    s.softKeyNum = 4;
    s.disableSoftKey = false;
    s.ratioTop = 10;
    s.expressKeyCount = 5;
    s.expressKeyColumn = 2;
    WorkAreaDialog area(s);
    area.show();
    EXPECT_TRUE(area.grab().save(dir + QStringLiteral("/padhost_workarea.png")));
    ExpressKeyDialog keys(ExpressKeyDialog::Mode::Express, 8, 0);
    keys.express[0] = KeyRecord{'Z', true, false, false, "", true};
    // Needed because the record was changed after the dialog was built; without it the picture
    // would show the old target.
    keys.ShowTarget();
    keys.show();
    EXPECT_TRUE(keys.grab().save(dir + QStringLiteral("/padhost_keys.png")));
    ScreenLayout screens;
    screens.monitors = {{0, 0, 800, 600}};
    CalibrationDialog cal(screens, 0, (dir + QStringLiteral("/padsetup-shot.ini")).toStdString());
    cal.Start();
    EXPECT_TRUE(cal.grab().save(dir + QStringLiteral("/padhost_calibration.png")));
    cal.reject();
}

TEST(CalibrationDialogTouches, PerfectTouchesStoreTheIdentityAndResetRemovesIt)
{
    test_support::App<QApplication>();
    QTemporaryDir dir;
    const std::string ini = dir.filePath("padsetup.ini").toStdString();
    ScreenLayout screens;
    screens.monitors = {{0, 0, 1920, 1080}};
    {
        CalibrationDialog cal(screens, 0, ini);
        cal.Start();
        for (int i = 0; i < kCalibrationPoints; ++i) {
            const MousePoint t = CalibrationTargetUnits(i, screens.monitors[0], screens.monitors[0]);
            cal.Touch(t.x, t.y);
            // 100 units off is well inside the bounce range. If it counted, each target would use
            // up two of the five touches and the fit would pair them wrongly.
            cal.Touch(t.x + 100, t.y + 100); // a bounce
        }
        // No button is pressed: the last target alone closes the dialog as accepted.
        EXPECT_EQ(cal.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ReadCalibration(ini), (Calibration{256, 0, 0, 0, 256, 0, 256}));
    {
        // A new dialog, so Reset has to act on the stored calibration and not on something this
        // dialog measured itself.
        CalibrationDialog cal(screens, 0, ini);
        cal.Reset();
    }
    EXPECT_FALSE(ReadCalibration(ini));
}
