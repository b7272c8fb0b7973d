/*
 * Runs the toolbar window on Qt's offscreen platform and checks its start state, its shapes, the
 * tray, the menus, dragging, the poll timer and the hot keys. Tests change the state in Shape()
 * and then call Layout(), which carries it over to the window's geometry and its buttons. Tray
 * clicks, hot keys and system commands are fed in as messages through plat::SendMessage to the
 * window's handle. Dialogs that would wait for a user are caught by hooks, which close them or
 * build them without running them.
 */
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "RecordPrompt.h"
#include "ThiDlg_Screenshot.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>

#include "A_Dlg.h"
#include "CAboutDlg.h"
#include "CtavDlg.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "NotedModules.h"
#include "PathUtil.h"
#include "Skin.h"
#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "SecDlg_Camera.h"
#include "SecDlg_Menu.h"
#include "SecDlg_Pen.h"
#include "ToolbarLayout.h"

namespace {

// Goes by width and height because QRect's right() and bottom() are one less than a RECT's:
// RECT{0, 0, 32, 32} is QRect(0, 0, 32, 32), whose right() is 31.
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

class CtavDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before any widget is made.
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        LogFileName = QStringLiteral("ctavdlg_test.log");
        // Closes a log left open under an earlier name, so that the next line goes to the file
        // named above.
        CloseLogFile();
    }
    void TearDown() override
    {
        CloseLogFile();
        CreateSkins();
    }
    QSize Screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }
};

TEST_F(CtavDlgTest, StartValuesWindowAndButtons)
{
    CtavDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("duda"));
    const Qt::WindowFlags f = dlg.windowFlags();
    // Window types are values of several bits, and some contain the bits of others, so the type is
    // cut out with the mask and compared whole instead of being tested as a flag.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool) << "tool window: no taskbar entry";
    EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_DOUBLE_EQ(dlg.windowOpacity(), 250.0 / 255.0);

    EXPECT_EQ(dlg.HotKeysGrabbed(), 0) << "no X11 display on the offscreen platform";

    const toolbar::DockRects r = toolbar::CalcDockRects(Screen().width(), Screen().height());
    EXPECT_EQ(dlg.Shape().ExpandedRect, r.expanded);
    EXPECT_EQ(dlg.Shape().CollapsedRect, r.collapsed);
    EXPECT_EQ(dlg.geometry(), ToQRect(r.expanded));
    EXPECT_FALSE(dlg.BackgroundImage().isNull());
    EXPECT_EQ(dlg.BackgroundImage().size(), QSize(92, 646));

    // Direct children only: the panels are children of this window too, and the buttons inside
    // them must not be counted.
    EXPECT_EQ(dlg.findChildren<ImgButton*>(Qt::FindDirectChildrenOnly).size(), 36);
    for (int id : toolbar::ButtonIds()) {
        ImgButton* b = dlg.Button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->Image().isNull()) << id;
    }
    EXPECT_EQ(dlg.Button(4)->Path(1), pMainDlgSkin->RecPause);
    EXPECT_EQ(dlg.Button(12)->geometry(), QRect(6, 263, 40, 55));
    // The window is not shown in this test, so isVisible() would be false for each button.
    // isVisibleTo() tells whether the button would appear once the window does.
    EXPECT_TRUE(dlg.Button(12)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(31)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(50)->isVisibleTo(&dlg));
}

TEST_F(CtavDlgTest, InitialisationLogsItsSteps)
{
    {
        // Lives in a block of its own, so the window is made and destroyed before the log is
        // closed and read.
        CtavDlg dlg;
    }
    CloseLogFile();
    QFile log(GetExeDir() + LogFileName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList steps;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const int at = line.indexOf("tav_init:");
        if (at >= 0)
            steps << QString::fromUtf8(line.mid(at)).trimmed();
    }
    // The PadHost steps are left out: starting it depends on what is installed and running on the
    // machine, so a fixed list cannot hold them.
    steps.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("tav_init:PadHost")); });
    QStringList want{QStringLiteral("tav_init:start"), QStringLiteral("tav_init:InitSecDlg1")};
    // The order is part of the check: the fourteen numbered steps 21 to 34 come between
    // InitSecDlg1 and InitSecDlg2.
    for (int i = 21; i <= 34; ++i)
        want << QStringLiteral("tav_init:InitSecDlg%1").arg(i);
    want << QStringLiteral("tav_init:InitSecDlg2") << QStringLiteral("tav_init:RegisterHotKey")
         << QStringLiteral("tav_init:end");
    EXPECT_EQ(steps, want);
}

TEST_F(CtavDlgTest, PanelsStartHiddenBesideTheToolbar)
{
    CtavDlg dlg;
    const std::vector<A_Dlg*> panels = dlg.Panels();
    ASSERT_EQ(panels.size(), 15u);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (A_Dlg* p : panels) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->parentWidget(), &dlg);
        EXPECT_TRUE(screen.contains(p->geometry())) << p->geometry().x() << "," << p->geometry().y();
        // Holds only while the toolbar is docked with room on its left, which is where it starts.
        EXPECT_LT(p->geometry().left(), dlg.geometry().left()) << "opens on the left of the docked toolbar";
    }
    EXPECT_EQ(dlg.PanelWindow(Panel::Menu)->rows, 3);
    EXPECT_EQ(dlg.PanelWindow(Panel::Camera)->rows, 2);
    EXPECT_EQ(dlg.PenPanel()->rows, 5);

    // One panel is opened through ShowAt and one through plain show(), so ClosePanels has to hide
    // panels however they were opened.
    dlg.PenPanel()->ShowAt(dlg.Shape().ExpandedRect.left, dlg.Shape().ExpandedRect.top, dlg.Shape().ExpandedRect.right,
                           dlg.Shape().ExpandedRect.bottom);
    dlg.PanelWindow(Panel::Menu)->show();
    EXPECT_TRUE(dlg.PenPanel()->isVisible());
    dlg.ClosePanels();
    for (A_Dlg* p : panels)
        EXPECT_FALSE(p->isVisible());
}

TEST_F(CtavDlgTest, ThreeShapesAndTheTrayFallback)
{
    CtavDlg dlg;
    dlg.show();
    // Setting the mode moves nothing by itself; the window and its buttons follow at the next
    // Layout().
    dlg.Shape().ToolbarMode = toolbar::Collapsed;
    dlg.Layout();
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.Shape().CollapsedRect));
    EXPECT_TRUE(dlg.Button(50)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.Button(50)->geometry(), QRect(0, 0, 32, 32));
    EXPECT_FALSE(dlg.Button(2)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(12)->isVisibleTo(&dlg));

    dlg.Shape().ToolbarMode = toolbar::Expanded;
    dlg.Shape().SlideShowLayout = true;
    dlg.Layout();
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.Shape().SlideShowRect));
    EXPECT_EQ(dlg.Button(2)->geometry(), QRect(26, 4, 20, 15));
    EXPECT_TRUE(dlg.Button(42)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(4)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.BackgroundImage().size(), QSize(50, 685));
    dlg.Shape().SlideShowLayout = false;

    // Without a tray the toolbar collapses instead of hiding.
    dlg.SetTrayAvailable(false);
    dlg.Shape().ToolbarMode = toolbar::Tray;
    dlg.Layout();
    // Layout() corrects the stored mode as well, from Tray to Collapsed, so later code does not
    // take a visible toolbar for a hidden one.
    EXPECT_EQ(dlg.Shape().ToolbarMode, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.Shape().CollapsedRect));

    // With a tray it hides, and a click on the icon brings it back expanded.
    dlg.SetTrayAvailable(true);
    dlg.Shape().ToolbarMode = toolbar::Tray;
    dlg.Layout();
    EXPECT_FALSE(dlg.isVisible());
    // The first parameter is the icon's id and the second the mouse message, 0x0201 being the left
    // button going down. Only icon 129 is the toolbar's: its message is answered with 0, a foreign
    // one with 1 and no change.
    EXPECT_EQ(plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 130, 0x0201), 1) << "another icon";
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 129, 0x0201), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Shape().ToolbarMode, 0);
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.Shape().ExpandedRect));
    // A click while shown changes nothing.
    plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 129, 0x0201);
    EXPECT_EQ(dlg.Shape().ToolbarMode, 0);
    ASSERT_NE(dlg.Tray(), nullptr);
    ASSERT_NE(dlg.Tray()->contextMenu(), nullptr);
    // "显示工具栏", then the About item after a separator.
    EXPECT_EQ(dlg.Tray()->contextMenu()->actions().size(), 3);
    EXPECT_EQ(dlg.Tray()->contextMenu()->actions().first()->text(), QStringLiteral("显示工具栏"));
}

// The About item stands in the tray's menu and in the toolbar's own menu.
TEST_F(CtavDlgTest, AboutBoxFromTheTrayMenuAndTheToolbarsOwnMenu)
{
    CtavDlg dlg;
    dlg.show();
    // Static so that the lambda below can reach it without a capture. It outlives the test for the
    // same reason, hence the clear() before use.
    static QStringList seen;
    seen.clear();
    // Stands in for showing the box: it builds the real dialog and notes its title, labels and
    // buttons, but never runs it, so the test does not wait for a user.
    dlg.showAbout = [](QWidget* owner) {
        CAboutDlg about(owner);
        QStringList texts{about.windowTitle()};
        for (const QLabel* l : about.findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texts << l->text();
        for (const QPushButton* b : about.findChildren<QPushButton*>())
            texts << b->text();
        seen << texts.join(QLatin1Char('|'));
    };
    const struct {
        const char* name;
        QMenu* menu;
    } menus[] = {{"tray", dlg.TrayMenu()}, {"own", dlg.OwnMenu()}};
    for (const auto& m : menus) {
        ASSERT_TRUE(m.menu) << m.name;
        const QList<QAction*> actions = m.menu->actions();
        ASSERT_FALSE(actions.isEmpty()) << m.name;
        QAction* about = actions.last();
        EXPECT_EQ(about->text(), QStringLiteral("关于 tav(&A)...")) << m.name;
        // In a menu that holds About alone there is no earlier entry to look at.
        if (actions.size() > 1) {
            EXPECT_TRUE(actions[actions.size() - 2]->isSeparator()) << m.name;
        }
        about->trigger();
        EXPECT_EQ(seen, QStringList{QStringLiteral("关于 tav|tav，1.0 版|确定")}) << m.name;
        seen.clear();
    }
    // A right click on the toolbar opens its own menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dlg, &click);
    EXPECT_TRUE(dlg.OwnMenu()->isVisible());
    dlg.OwnMenu()->hide();
    // Other system commands open nothing.
    plat::SendMessage(dlg.Hwnd(), CtavDlg::kSysCommand, 0xF060, 0);
    // The low four bits of a system command belong to the system and have to be masked off before
    // comparing. With 0x7 set this is still the About command and makes the one entry checked
    // next, while 0xF060, the close command, adds none.
    plat::SendMessage(dlg.Hwnd(), CtavDlg::kSysCommand, CtavDlg::kAboutCommand | 0x7, 0);
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(CtavDlgTest, DraggedPlaceKeptAcrossCollapseWithinTheRun)
{
    CtavDlg dlg;
    dlg.show();
    auto mouse = [&](QEvent::Type type, QPointF at) {
        // Qt reports the buttons still held after the event, so a release comes with none.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The global position is worked out from where the window is at that moment. After the
        // move by (-30, 20) local (40, 625) is the same screen point as (10, 645) was before, so
        // the release adds no further movement.
        QMouseEvent e(type, at, dlg.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &e);
    };
    const QPoint start = dlg.pos();
    mouse(QEvent::MouseButtonPress, {40, 625});
    mouse(QEvent::MouseMove, {10, 645});
    // The window moved with the mouse: the release comes at the press point.
    mouse(QEvent::MouseButtonRelease, {40, 625});
    EXPECT_EQ(dlg.pos(), start + QPoint(-30, 20));
    // The drag has to be written into the stored rectangle too, since Layout() places the window
    // from it; otherwise the collapse and expansion below would put the toolbar back at its dock.
    EXPECT_EQ(dlg.Shape().ExpandedRect.left, start.x() - 30);
    EXPECT_EQ(dlg.Shape().ExpandedRect.top, start.y() + 20);

    dlg.Shape().ToolbarMode = toolbar::Collapsed;
    dlg.Layout();
    dlg.Shape().ToolbarMode = toolbar::Expanded;
    dlg.Layout();
    EXPECT_EQ(dlg.pos(), start + QPoint(-30, 20));
}

TEST_F(CtavDlgTest, EscEnterAndCloseDoNotEndTheToolbar)
{
    CtavDlg dlg;
    dlg.show();
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &e);
        EXPECT_TRUE(dlg.isVisible());
    }
    // close() returning false means that the window refused the close event; EndProgram is the way
    // out, and it also sets Ending().
    EXPECT_FALSE(dlg.close());
    EXPECT_TRUE(dlg.isVisible());
    dlg.EndProgram();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.Ending());
}

TEST_F(CtavDlgTest, SlideShowTimerEveryHalfSecondUntilTheEnd)
{
    CtavDlg dlg;
    int polls = 0;
    QObject::connect(&dlg, &CtavDlg::SlideShowPolled, [&polls]() { ++polls; });
    QElapsedTimer t;
    t.start();
    while (polls < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(polls, 2);
    // Two intervals of 500 ms make 1000; the limit is 900 because the timer started with the
    // window, a little before this clock, and Qt's ordinary timers may fire somewhat early.
    EXPECT_GE(t.elapsed(), 900);
    dlg.EndProgram();
    const int before = polls;
    t.restart();
    // Longer than one interval, so a timer that was still running would show itself.
    while (t.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(polls, before);
}

TEST_F(CtavDlgTest, HotKeyMessagesReachTheHandler)
{
    CtavDlg dlg;
    std::vector<int> keys;
    QObject::connect(&dlg, &CtavDlg::HotKeyHandled, [&keys](int id) { keys.push_back(id); });
    // Ctrl+Alt+X runs the region screenshot; cancelled here at once.
    int shots = 0;
    // The shot dialog waits for the user inside the message call, so its rejection is queued here,
    // before the message is sent. A dialog of another type is closed too but not counted.
    record_prompt::SetDialogHook([&](QDialog* d) {
        shots += qobject_cast<ThiDlg_Screenshot*>(d) != nullptr;
        QTimer::singleShot(0, d, [d]() { d->reject(); });
    });
    // 0x0312 is the Windows hot key message, and 101 is the id the handler gets.
    plat::SendMessage(dlg.Hwnd(), 0x0312, 101, 0);
    record_prompt::SetDialogHook({});
    EXPECT_EQ(keys, std::vector<int>{101});
    EXPECT_EQ(shots, 1);
}

// Hiding the toolbar (desktop picture, tray) must not end the program's loop,
// and the toolbar must not block the board's input.
TEST_F(CtavDlgTest, HiddenToolbarKeepsTheLoopAndIsNotModal)
{
    // Declared before the window, and so destroyed after it, because the window is given a pointer
    // to it.
    NotedModules modules;
    CtavDlg window(&modules);
    CtavDlg* dlg = &window;
    bool endedByUs = false;
    // Starts as true, so the test fails if the timer below never gets to run.
    bool modal = true;
    QTimer::singleShot(0, dlg, [&] {
        modal = dlg->isModal() || QApplication::activeModalWidget() != nullptr;
        dlg->ShowBoard(); // hides the toolbar for the picture
        dlg->SetTrayAvailable(true);
        dlg->Shape().ToolbarMode = toolbar::Tray;
        dlg->Layout();
        // Leaves the loop 50 ms with the toolbar hidden. If hiding ended the program, exec() would
        // return before this timer sets endedByUs.
        QTimer::singleShot(50, dlg, [&] {
            endedByUs = true;
            dlg->EndProgram();
        });
    });
    dlg->show();
    QApplication::exec();
    EXPECT_TRUE(endedByUs);
    EXPECT_FALSE(modal);
}

} // namespace
