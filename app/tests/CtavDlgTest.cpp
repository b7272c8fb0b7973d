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
#include "A_Dlg.h"
#include "CtavDlg.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "Skin.h"
#include "SysMessages.h"
#include "TestApp.h"
#include "SecDlg_Camera.h"
#include "SecDlg_Menu.h"
#include "SecDlg_Pen.h"
#include "ToolbarLayout.h"

namespace {

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

class CtavDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        LogFileName = QStringLiteral("ctavdlg_test.log");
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
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool) << "tool window: no taskbar entry";
    EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_DOUBLE_EQ(dlg.windowOpacity(), 250.0 / 255.0);

    EXPECT_EQ(dlg.ToolbarMode, 0);
    EXPECT_FALSE(dlg.SlideShowLayout);
    EXPECT_EQ(dlg.RecordState, 4);
    EXPECT_EQ(dlg.PenStrength, 50);
    EXPECT_EQ(dlg.BoardState, 1);
    EXPECT_EQ(dlg.ZoomTimerId, 1u);
    EXPECT_EQ(dlg.SlideShowTimerId, 2u);
    EXPECT_EQ(dlg.FirstStart, 1);
    EXPECT_EQ(dlg.HotKeyRecord, 1);
    EXPECT_EQ(dlg.HotKeyStop, 2);
    EXPECT_EQ(dlg.HotKeyShot, 101);
    EXPECT_EQ(dlg.HotKeysGrabbed(), 0) << "no X11 display on the offscreen platform";

    const toolbar::DockRects r = toolbar::CalcDockRects(Screen().width(), Screen().height());
    EXPECT_EQ(dlg.ExpandedRect, r.expanded);
    EXPECT_EQ(dlg.CollapsedRect, r.collapsed);
    EXPECT_EQ(dlg.geometry(), ToQRect(r.expanded));
    EXPECT_FALSE(dlg.BackgroundImage.isNull());
    EXPECT_EQ(dlg.BackgroundImage.size(), QSize(92, 646));

    EXPECT_EQ(dlg.findChildren<ImgButton*>(Qt::FindDirectChildrenOnly).size(), 36);
    for (int id : toolbar::ButtonIds()) {
        ImgButton* b = dlg.Button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->Image().isNull()) << id;
    }
    EXPECT_EQ(dlg.Button(4)->Path(1), pMainDlgSkin->RecPause);
    EXPECT_EQ(dlg.Button(12)->geometry(), QRect(6, 263, 40, 55));
    EXPECT_TRUE(dlg.Button(12)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(31)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(50)->isVisibleTo(&dlg));
}

TEST_F(CtavDlgTest, InitialisationLogsItsSteps)
{
    {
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
    steps.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("tav_init:PadHost")); });
    QStringList want{QStringLiteral("tav_init:start"), QStringLiteral("tav_init:InitSecDlg1")};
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
        EXPECT_LT(p->geometry().left(), dlg.geometry().left()) << "opens on the left of the docked toolbar";
    }
    EXPECT_EQ(dlg.secDlgMenu->rows, 3);
    EXPECT_EQ(dlg.secDlgCamera->rows, 2);
    EXPECT_EQ(dlg.secDlgPen->rows, 5);

    dlg.secDlgPen->ShowAt(dlg.ExpandedRect.left, dlg.ExpandedRect.top, dlg.ExpandedRect.right, dlg.ExpandedRect.bottom);
    dlg.secDlgMenu->show();
    EXPECT_TRUE(dlg.secDlgPen->isVisible());
    dlg.ClosePanels();
    for (A_Dlg* p : panels)
        EXPECT_FALSE(p->isVisible());
}

TEST_F(CtavDlgTest, ThreeShapesAndTheTrayFallback)
{
    CtavDlg dlg;
    dlg.show();
    dlg.ToolbarMode = 1;
    dlg.Layout();
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.CollapsedRect));
    EXPECT_TRUE(dlg.Button(50)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.Button(50)->geometry(), QRect(0, 0, 32, 32));
    EXPECT_FALSE(dlg.Button(2)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(12)->isVisibleTo(&dlg));

    dlg.ToolbarMode = 0;
    dlg.SlideShowLayout = true;
    dlg.Layout();
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.SlideShowRect));
    EXPECT_EQ(dlg.Button(2)->geometry(), QRect(26, 4, 20, 15));
    EXPECT_TRUE(dlg.Button(42)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Button(4)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.BackgroundImage.size(), QSize(50, 685));
    dlg.SlideShowLayout = false;

    // Without a tray the toolbar collapses instead of hiding.
    dlg.SetTrayAvailable(false);
    dlg.ToolbarMode = 2;
    dlg.Layout();
    EXPECT_EQ(dlg.ToolbarMode, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.CollapsedRect));

    // With a tray it hides, and a click on the icon brings it back expanded.
    dlg.SetTrayAvailable(true);
    dlg.ToolbarMode = 2;
    dlg.Layout();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 130, 0x0201), 1) << "another icon";
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 129, 0x0201), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ToolbarMode, 0);
    EXPECT_EQ(dlg.geometry(), ToQRect(dlg.ExpandedRect));
    // A click while shown changes nothing.
    plat::SendMessage(dlg.Hwnd(), WM_TRAY_NOTIFY, 129, 0x0201);
    EXPECT_EQ(dlg.ToolbarMode, 0);
    ASSERT_NE(dlg.Tray(), nullptr);
    ASSERT_NE(dlg.Tray()->contextMenu(), nullptr);
    EXPECT_EQ(dlg.Tray()->contextMenu()->actions().size(), 1);
}

TEST_F(CtavDlgTest, DraggedPlaceKeptAcrossCollapseWithinTheRun)
{
    CtavDlg dlg;
    dlg.show();
    auto mouse = [&](QEvent::Type type, QPointF at) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, dlg.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &e);
    };
    const QPoint start = dlg.pos();
    mouse(QEvent::MouseButtonPress, {40, 625});
    mouse(QEvent::MouseMove, {10, 645});
    // The window moved with the mouse: the release comes at the press point.
    mouse(QEvent::MouseButtonRelease, {40, 625});
    EXPECT_EQ(dlg.pos(), start + QPoint(-30, 20));
    EXPECT_EQ(dlg.ExpandedRect.left, start.x() - 30);
    EXPECT_EQ(dlg.ExpandedRect.top, start.y() + 20);

    dlg.ToolbarMode = 1;
    dlg.Layout();
    dlg.ToolbarMode = 0;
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
    EXPECT_FALSE(dlg.close());
    EXPECT_TRUE(dlg.isVisible());
    dlg.EndProgram();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(CtavDlgTest, SlideShowTimerEveryHalfSecondUntilTheEnd)
{
    CtavDlg dlg;
    QElapsedTimer t;
    t.start();
    while (dlg.SlideShowPolls() < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(dlg.SlideShowPolls(), 2);
    EXPECT_GE(t.elapsed(), 900);
    dlg.EndProgram();
    const int polls = dlg.SlideShowPolls();
    t.restart();
    while (t.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dlg.SlideShowPolls(), polls);
}

TEST_F(CtavDlgTest, HotKeyMessagesReachTheHandler)
{
    CtavDlg dlg;
    // Ctrl+Alt+X runs the region screenshot; cancelled here at once.
    int shots = 0;
    record_prompt::SetDialogHook([&](QDialog* d) {
        shots += qobject_cast<ThiDlg_Screenshot*>(d) != nullptr;
        QTimer::singleShot(0, d, [d]() { d->reject(); });
    });
    plat::SendMessage(dlg.Hwnd(), 0x0312, 101, 0);
    record_prompt::SetDialogHook({});
    EXPECT_EQ(dlg.HotKeyCount(), 1);
    EXPECT_EQ(dlg.LastHotKey(), 101);
    EXPECT_EQ(shots, 1);
}

} // namespace
