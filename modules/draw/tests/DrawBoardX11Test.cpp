#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

#include "DrawBoard.h"
#include "NodeBase_Pen.h"
#include "NodeType.h"

// Xlib's macros clash with the names above, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include "tests/support/FakeInput.h"
#include "tests/support/QtApp.h"

namespace {

// The board on a real X server, driven by XTest as a pen or mouse would.
TEST(DrawBoardX11, XTestStrokeLandsOnThePage)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    test_support::App<QApplication>(test_support::Screen::Display);
    Display* dpy = fake_input::OpenClient();
    ASSERT_NE(dpy, nullptr);
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
        XCloseDisplay(dpy);
        GTEST_SKIP() << "no XTest";
    }

    BoardCore core;
    core.SetWidth(6);
    core.BoardFunc(5);
    DrawBoard board(core);
    board.show();
    board.raise();
    board.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));

    const QPoint from = board.mapToGlobal(QPoint(200, 300));
    XTestFakeMotionEvent(dpy, -1, from.x(), from.y(), 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    QTRY_VERIFY_WITH_TIMEOUT(core.Capturing(), 3000);
    // Each move is taken before the next is sent: a slow machine may join
    // moves it reads together.
    const auto* drawing = static_cast<const NodeBase_Pen*>(core.Current());
    ASSERT_NE(drawing, nullptr);
    for (int i = 1; i <= 20; ++i) {
        const std::size_t had = drawing->points.size();
        XTestFakeMotionEvent(dpy, -1, from.x() + i * 10, from.y() + i * 3, 0);
        XFlush(dpy);
        QTRY_VERIFY_WITH_TIMEOUT(drawing->points.size() > had, 3000);
    }
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    QTRY_COMPARE_WITH_TIMEOUT(core.CurPage()->nodes.size(), size_t(2), 3000);
    XCloseDisplay(dpy);

    auto* stroke = static_cast<NodeBase_Pen*>(core.CurPage()->nodes[1].get());
    EXPECT_EQ(stroke->GetType(), kPencil);
    EXPECT_GE(stroke->points.size(), 5u);
    EXPECT_FALSE(core.Capturing());
    const QImage shown = board.grab().toImage();
    bool ink = false;
    for (int x = 290; x < 310 && !ink; ++x)
        for (int y = 320; y < 340 && !ink; ++y)
            ink = shown.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
}

} // namespace
