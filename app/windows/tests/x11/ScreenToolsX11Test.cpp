// The screen-tool windows under a real X server, driven with XTest the way a
// teacher uses them; screenshots of each step are kept in shots/.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ConfigSection.h"
#include "ImgButton.h"
#include "CtavDlg.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "Skin.h"
#include "SysMessages.h"
#include "ThiDlg_Curtain.h"
#include "ThiDlg_Set.h"
#include "ThiDlg_SpotLight.h"
#include "ThiDlg_Timer.h"
#include "ToolWindows.h"
#include "WindowNotice.h"
#include "tests/support/QtApp.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeInput.h"

namespace {

using test_support::WaitUntil;

// Runs the toolbar dialog in this process and plays the user over a second X connection, x. Input
// sent on x reaches the dialog only when Qt's event loop runs, so the tests wait with WaitUntil
// for an effect instead of checking right after a click. State is read both from the Qt objects
// and from the server, since the two can differ for a moment.
class ScreenTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        test_support::App<QApplication>(test_support::Screen::Display);
        LogFileName = QStringLiteral("windows_x11.log");
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        saved = SetIniPath;
        // Settings go to a file in this test's own temporary directory, so each test starts
        // without stored values and leaves the real ones alone.
        SetIniPath = dir.path() + QStringLiteral("/set.ini");
        window_notice::SetHook([this](const QString& t) { notices << t; });
        x = fake_input::OpenClient();
        ASSERT_NE(x, nullptr);
        root = DefaultRootWindow(x);
        dlg = new CtavDlg(&modules);
        dlg->show();
        // show() returns before the server has mapped the window; a click sent earlier could land
        // on whatever is below.
        ASSERT_TRUE(WaitUntil([this] { return Viewable(dlg->winId()); }));
        QDir().mkpath(ShotDir());
    }
    void TearDown() override
    {
        // The dialog was built on modules, a member that is destroyed only after TearDown, so it
        // is deleted here while that is still alive.
        delete dlg;
        for (Window w : others)
            XDestroyWindow(x, w);
        // x is still null when SetUp stopped early, for want of a display or a connection;
        // googletest calls TearDown even then.
        if (x) {
            // Properties of the root window outlive the client that set them. Left in place, the
            // list would name destroyed windows to the next test.
            XDeleteProperty(x, root, XInternAtom(x, "_NET_CLIENT_LIST", False));
            // The root's own background again.
            XSetWindowBackgroundPixmap(x, root, None);
            XClearWindow(x, root);
            XCloseDisplay(x);
        }
        SetIniPath = saved;
        window_notice::SetHook({});
    }

    static QString ShotDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/shots/"); }
    ToolWindows& Windows() { return dlg->Control().windows; }
    // Stands in for a press on the tool panel. The tests use (0, 0) for the settings, (3, 2) for
    // the timer, (3, 4) for the spotlight and (3, 5) for the curtains.
    void Panel(int code, plat::LPARAM item) { plat::SendMessage(dlg->Hwnd(), WM_TOOL_PANEL, code, item); }

    bool Viewable(WId w)
    {
        XWindowAttributes a;
        // IsViewable means that the window and all its ancestors are mapped. It does not say that
        // anything has been painted yet, which is why some tests wait for a pixel as well.
        return XGetWindowAttributes(x, static_cast<Window>(w), &a) && a.map_state == IsViewable;
    }
    // Position of a window among the root's children, bottom first.
    int StackIndex(Window w)
    {
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(x, root, &r, &parent, &children, &n);
        int at = -1;
        for (unsigned i = 0; i < n; ++i)
            if (children[i] == w)
                at = static_cast<int>(i);
        if (children)
            XFree(children);
        return at;
    }
    void MoveTo(int px, int py)
    {
        XTestFakeMotionEvent(x, -1, px, py, 0);
        // Returns once the server has handled the motion, so a press sent next happens at the new
        // place. The dialog itself has still to process the event.
        XSync(x, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(x, 1, down, 0);
        XSync(x, False);
    }
    void Click(QPoint p)
    {
        // Press and release are both sent before Qt gets to handle either one.
        MoveTo(p.x(), p.y());
        Button(true);
        Button(false);
    }
    void Click(QWidget* w) { Click(w->mapToGlobal(w->rect().center())); }
    QImage Screen()
    {
        XImage* img = XGetImage(x, root, 0, 0, DisplayWidth(x, 0), DisplayHeight(x, 0), AllPlanes, ZPixmap);
        QImage out(img->width, img->height, QImage::Format_RGB32);
        // The pixel value is taken as 0xRRGGBB, which needs a true-colour visual with 8 bits a
        // channel in that order. The alpha byte is set so that results compare equal to qRgb().
        for (int row = 0; row < img->height; ++row)
            for (int col = 0; col < img->width; ++col)
                out.setPixel(col, row, 0xFF000000u | XGetPixel(img, col, row));
        XDestroyImage(img);
        return out;
    }
    QImage Shot(const char* name)
    {
        // Lets paints that are already pending reach the screen first. The saved picture is also
        // the one returned, so what a test checks is what can be looked at afterwards.
        XSync(x, False);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QImage s = Screen();
        s.save(ShotDir() + QString::fromLatin1(name) + QStringLiteral(".png"));
        return s;
    }
    // A window of another program with that name, listed as the window
    // manager lists its clients.
    Window OutsideWindow(const char* name, int px, int py, int w = 160, int h = 60, unsigned long colour = 0x00C000)
    {
        XSetWindowAttributes a{};
        // The server fills the window with this colour by itself; nobody has to answer expose
        // events for it.
        a.background_pixel = colour;
        const Window win =
            XCreateWindow(x, root, px, py, w, h, 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
        XStoreName(x, win, name);
        XMapRaised(x, win);
        others.push_back(win);
        // The property is replaced as a whole, so it has to name every window made so far. Format
        // 32 data is passed to Xlib as an array of long, even where a long has 64 bits.
        std::vector<unsigned long> ids(others.begin(), others.end());
        XChangeProperty(x, root, XInternAtom(x, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(ids.data()), static_cast<int>(ids.size()));
        XSync(x, False);
        return win;
    }
    // The ring's pale yellow and a colour at half brightness, give or take
    // the smoothing of the circle.
    static bool Near(QRgb a, QRgb b, int tol = 3)
    {
        return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
               std::abs(qBlue(a) - qBlue(b)) <= tol;
    }

    QTemporaryDir dir;
    QString saved;
    QStringList notices;
    ModuleFacade modules;
    CtavDlg* dlg = nullptr;
    Display* x = nullptr;
    Window root = 0;
    std::vector<Window> others;
};

QByteArray IniText()
{
    QFile f(SetIniPath);
    // A file that does not exist yet reads as empty, so a wait for some text in it simply goes on
    // until the first write.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ScreenTools, SpotlightOverAKnownScreenIsMovedAndResized)
{
    // A plain root colour makes the expected pixels computable: 0x3060C0 halved in each channel is
    // 0x183060.
    XSetWindowBackground(x, root, 0x3060C0);
    XClearWindow(x, root);
    // Another program's window under the toolbar.
    const QRect bar = dlg->geometry();
    OutsideWindow("Below", bar.x(), bar.y(), bar.width(), bar.height(), 0x20A040);
    dlg->raise();
    // Making the other window put it above the toolbar. The raise must have reached the server
    // before the spotlight opens, or the toolbar would not be what covers that spot.
    ASSERT_TRUE(WaitUntil([&] { return StackIndex(dlg->winId()) > StackIndex(others.back()); }));
    Panel(3, 4);
    ThiDlg_SpotLight* spot = Windows().SpotLight();
    ASSERT_TRUE(spot);
    ASSERT_TRUE(WaitUntil([&] { return spot->isVisible() && Viewable(spot->winId()); }));
    // Above every window, the toolbar included.
    EXPECT_GT(StackIndex(spot->winId()), StackIndex(dlg->winId()));
    const int w = spot->width();
    const int h = spot->height();
    ASSERT_EQ(w, DisplayWidth(x, 0));
    ASSERT_TRUE(WaitUntil([&] { return Screen().pixel(w / 2, h / 2) == qRgb(0x30, 0x60, 0xC0); }));
    QImage s = Shot("spotlight-open");
    // The point is 50 pixels from the centre, well within the starting radius of 150.
    EXPECT_EQ(s.pixel(w / 2 + 40, h / 2 - 30), qRgb(0x30, 0x60, 0xC0)); // inside
    EXPECT_EQ(s.pixel(40, 40), qRgb(0x18, 0x30, 0x60));                 // outside, half
    EXPECT_TRUE(Near(s.pixel(w / 2 + 150, h / 2), qRgb(255, 255, 150))) << std::hex << s.pixel(w / 2 + 150, h / 2);
    // The toolbar is not in the frozen picture: the window below it is.
    if (!bar.intersects(QRect(w / 2 - 170, h / 2 - 170, 340, 340))) {
        // Half of 0x20A040. The condition leaves out a toolbar that reaches within 170 pixels of
        // the centre, where the spot or its ring would be and not the dimmed picture.
        EXPECT_EQ(s.pixel(bar.center()), qRgb(0x10, 0x50, 0x20));
    }
    EXPECT_TRUE(QFile::exists(ThiDlg_SpotLight::CachePath()));

    // A click elsewhere moves the spot there.
    Click(QPoint(400, 300));
    ASSERT_TRUE(WaitUntil([&] { return spot->Spot().cx == 400 && spot->Spot().cy == 300; }));
    // The spot's values change before the repaint is on the screen, so the pixel is waited for
    // separately.
    ASSERT_TRUE(WaitUntil([&] { return Screen().pixel(400, 300) == qRgb(0x30, 0x60, 0xC0); }));
    s = Shot("spotlight-moved");
    // This needs a screen larger than 800x600, where the centre would be the very point just
    // clicked.
    EXPECT_EQ(s.pixel(w / 2, h / 2), qRgb(0x18, 0x30, 0x60));

    // A drag from the edge outwards makes it larger.
    MoveTo(400 + 150, 300);
    // The pointer is on the ring, 150 pixels from the centre, so the press takes hold of the edge;
    // the click before it, away from the ring, moved the spot instead.
    Button(true);
    MoveTo(400 + 150 + 60, 300);
    ASSERT_TRUE(WaitUntil([&] { return spot->Spot().diameter > 300; }));
    Button(false);
    const int grown = spot->Spot().diameter;
    s = Shot("spotlight-resized");
    // Taken from the size actually reached: if the edge follows the pointer by 60 pixels, the
    // diameter is 420 and the point is x = 590, beyond the old edge at 550.
    EXPECT_EQ(s.pixel(400 + grown / 2 - 20, 300), qRgb(0x30, 0x60, 0xC0));

    // Esc does not end it; the close picture does.
    fake_input::PressKey(x, XK_Escape);
    // That nothing happens cannot be waited for, so the pending events, the key among them, are
    // processed before looking.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(spot->isVisible());
    // The spotlight covers the screen from its top left corner, so its own coordinates serve as
    // screen coordinates here.
    Click(spot->CloseRect().center());
    ASSERT_TRUE(WaitUntil([&] { return !spot->isVisible(); }));

    // Opened again: a new picture, the spot where it was left.
    XSetWindowBackground(x, root, 0xA04020);
    XClearWindow(x, root);
    XSync(x, False);
    Panel(3, 4);
    ASSERT_TRUE(WaitUntil([&] { return spot->isVisible() && Viewable(spot->winId()); }));
    // Half of the new root colour 0xA04020, which shows that a fresh picture was taken. The point
    // is dim because the spot no longer lies around y = 300.
    ASSERT_TRUE(
        WaitUntil([&] { return Screen().pixel(spot->CloseRect().center().x(), 300) == qRgb(0x50, 0x20, 0x10); }));
    // The press on the close picture also moved the spot there, so that is where it was left, not
    // at x = 400.
    EXPECT_EQ(spot->Spot().cx, spot->CloseRect().center().x());
    EXPECT_EQ(spot->Spot().diameter, grown);
    Click(spot->CloseRect().center());
    ASSERT_TRUE(WaitUntil([&] { return !spot->isVisible(); }));
}

TEST_F(ScreenTools, CurtainEdgeDraggedAndOutsideWindowsKeptInFront)
{
    // Both windows are mapped before the curtains open and so start out below them. Only the one
    // named HideDlg is expected to be brought to the front again; the other shows that this is not
    // done for every window.
    const Window hide = OutsideWindow("HideDlg", 50, 20);
    const Window other = OutsideWindow("Notes", 300, 20);
    Panel(3, 5);
    ThiDlg_Curtain* top = Windows().Curtain(0);
    ThiDlg_Curtain* bottom = Windows().Curtain(1);
    ASSERT_TRUE(top && bottom);
    ASSERT_TRUE(WaitUntil([&] { return Viewable(top->winId()) && Viewable(bottom->winId()); }));
    XSync(x, False);
    EXPECT_GT(StackIndex(hide), StackIndex(top->winId()));
    EXPECT_LT(StackIndex(other), StackIndex(top->winId()));
    const int sh = DisplayHeight(x, 0);
    const int sw = DisplayWidth(x, 0);
    // The fraction is cut off, not rounded: a height of 1050 gives 787 from 787.5.
    EXPECT_EQ(bottom->CurtainRect(), (RECT{0, static_cast<int>(sh * 0.75), sw, sh}));
    Shot("curtains-open");

    // The bottom curtain's top handle pulled up by 90 pixels in 3 steps.
    const int y0 = static_cast<int>(sh * 0.75);
    bool dragged = false;
    QObject::connect(bottom, &ThiDlg_Curtain::Dragged, [&] { dragged = true; });
    // The handle is taken 10 pixels below the edge and that distance is kept while dragging, so a
    // pointer ending at y0 - 80 puts the edge at y0 - 90.
    MoveTo(sw / 2, y0 + 10);
    Button(true);
    for (int step = 1; step <= 3; ++step)
        MoveTo(sw / 2, y0 + 10 - 30 * step);
    // Checked with the button still down: the curtain follows the pointer during the drag and does
    // not wait for the release.
    ASSERT_TRUE(WaitUntil([&] { return bottom->CurtainRect().top == y0 - 90; }));
    Button(false);
    ASSERT_TRUE(WaitUntil([&] { return dragged; }));
    // The server's window is checked apart from the curtain's own rectangle. The lower edge stays
    // put: on a screen 768 high, y goes from 576 to 486 and the height from 192 to 282.
    ASSERT_TRUE(WaitUntil([&] {
        XWindowAttributes a;
        XGetWindowAttributes(x, bottom->winId(), &a);
        return a.y == y0 - 90 && a.height == sh - y0 + 90;
    }));
    XSync(x, False);
    // Moving and resizing the curtain must not have cost the HideDlg window its place in front.
    EXPECT_GT(StackIndex(hide), StackIndex(bottom->winId()));
    const QImage s = Shot("curtain-dragged");
    // The row lies in the strip the curtain has just gained, and the column is away from the
    // handle in the middle, so this is the curtain's plain colour.
    EXPECT_EQ(s.pixel(sw / 3, y0 - 60), qRgb(72, 72, 72));
    // The close picture hides it; shown again where it was left.
    Click(bottom->mapToGlobal(bottom->CloseRect().center()));
    ASSERT_TRUE(WaitUntil([&] { return !bottom->isVisible(); }));
    Panel(3, 5);
    ASSERT_TRUE(WaitUntil([&] { return bottom->isVisible(); }));
    EXPECT_EQ(bottom->CurtainRect().top, y0 - 90);
}

TEST_F(ScreenTools, TeacherSetsTrayUpdateAndKeyDThenCountsDown)
{
    Panel(0, 0);
    ThiDlg_Set* set = Windows().Settings();
    ASSERT_TRUE(set);
    ASSERT_TRUE(WaitUntil([&] { return Viewable(set->winId()); }));
    Shot("settings-open");
    Click(set->TrayButton());
    // The wait is on the file, not on the button: each change is stored as it is made, before the
    // window is closed.
    ASSERT_TRUE(WaitUntil([&] { return IniText().contains("tray=1"); }));
    Click(set->UpdateBox());
    ASSERT_TRUE(WaitUntil([&] { return IniText().contains("update=0"); }));
    // Boxes are counted from 0 and the stored keys from 1, so box 3 is written as CustomKey4.
    QComboBox* keyD = set->KeyBox(3);
    Click(keyD);
    ASSERT_TRUE(WaitUntil([&] { return keyD->view()->isVisible(); }));
    const int want = keyD->findText(QStringLiteral("截图"));
    QAbstractItemView* list = keyD->view();
    // An entry outside the visible part of the list has a rectangle outside the popup, and a click
    // there would not choose it.
    list->scrollTo(list->model()->index(want, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Click(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(want, 0)).center()));
    ASSERT_TRUE(WaitUntil([&] { return IniText().contains("CustomKey4=截图"); }));
    Shot("settings-set");
    // The default of -1 tells a missing key from a stored 0, which matters most for the update
    // value below.
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("tray"), -1), 1);
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("update"), -1), 0);
    EXPECT_EQ(TavSection.ReadCustomKey(4), QStringLiteral("截图"));
    EXPECT_TRUE(notices.isEmpty());
    Click(set->CloseButton());
    ASSERT_TRUE(WaitUntil([&] { return !set->isVisible(); }));

    Panel(3, 2);
    ThiDlg_Timer* timer = Windows().Timer();
    ASSERT_TRUE(timer);
    ASSERT_TRUE(WaitUntil([&] { return Viewable(timer->winId()); }));
    EXPECT_EQ(timer->windowTitle(), QStringLiteral("计时器"));
    // Keys go to the window under the pointer.
    Click(timer->SecondsField());
    // Selects what the field holds, so that the 3 replaces it and is not added to it.
    fake_input::PressKey(x, XK_a, {XK_Control_L});
    fake_input::PressKey(x, XK_3);
    ASSERT_TRUE(WaitUntil([&] { return timer->Seconds() == 3; }));
    QStringList shown;
    QObject::connect(timer, &ThiDlg_Timer::Shown, [&](const QString& t) { shown << t; });
    QElapsedTimer clock;
    Click(timer->StartButton());
    ASSERT_TRUE(WaitUntil([&] { return timer->Count().state() == TimerCount::Running; }));
    // Started only after the running state was seen, so this clock can lag behind the count. The
    // check for 2900 ms instead of 3000 allows for that.
    clock.start();
    ASSERT_TRUE(WaitUntil([&] { return timer->TimeText() == QStringLiteral("00:00:01"); }));
    Shot("timer-counting");
    ASSERT_TRUE(WaitUntil([&] { return timer->Count().state() == TimerCount::Finished; }, 6000));
    EXPECT_GE(clock.elapsed(), 2900);
    // The finished state can be seen before the last text has been announced, so the text gets a
    // wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return shown.contains(QStringLiteral("00:00:00")); }));
    const QImage s = Shot("timer-done");
    for (const char* t : {"00:00:02", "00:00:01", "00:00:00"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(t))) << t;
    EXPECT_EQ(timer->StartButton()->text(), QStringLiteral("开始"));
    // The digits are olive now.
    const QRect r = timer->DisplayRect().translated(timer->geometry().topLeft());
    bool olive = false;
    // Every second pixel in both directions is enough to meet a digit, and the search ends at the
    // first match. The tolerance of 8 a channel allows for smoothed edges.
    for (int py = r.top(); py < r.bottom() && !olive; py += 2)
        for (int px = r.left(); px < r.right() && !olive; px += 2)
            olive = Near(s.pixel(px, py), qRgb(0x80, 0x80, 0x00), 8);
    EXPECT_TRUE(olive);
}

} // namespace
