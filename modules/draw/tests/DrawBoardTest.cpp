/*
 * Checks the board's window: its size, mouse input, closing and cursor. Mouse events sent to a
 * DrawBoard become nodes in the BoardCore it was built on, and changes in the core come back as
 * repaints and cursor shapes. The core is declared before the board in each test, so it is
 * destroyed after the board that works on it.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include "BoardGlobals.h"
#include "BoardTestUtil.h"
#include "DrawBoard.h"
#include "NodeType.h"
#include "DrawTestApp.h"

namespace {

TEST(DrawBoard, CoversThePrimaryScreen)
{
    TestApp();
    BoardCore core;
    DrawBoard board(core);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(board.geometry(), screen);
    EXPECT_EQ(board.Canvas().Size(), screen.size());
    // Building the board also sets the global screen size; no test code does it here.
    EXPECT_EQ(BoardScreenSize(), screen.size());
    EXPECT_TRUE(board.windowFlags() & Qt::FramelessWindowHint);
}

TEST(DrawBoard, MouseStrokeLandsOnThePageAndOnScreen)
{
    TestApp();
    BoardCore core;
    core.SetWidth(5);
    core.BoardFunc(5);
    DrawBoard board(core);
    board.show();
    QApplication::processEvents();

    Mouse(&board, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    // The line falls one pixel in four: x 150 gives y 112 and x 200 gives y 125, inside the areas
    // looked at below.
    for (int x = 110; x <= 300; x += 10)
        Mouse(&board, QEvent::MouseMove, {x, 100 + (x - 100) / 4}, Qt::NoButton, Qt::LeftButton);
    // The live stroke is on the frame before the release.
    EXPECT_TRUE(Ink(board.Canvas().Frame(), QRect(140, 105, 20, 10)));
    Mouse(&board, QEvent::MouseButtonRelease, {300, 150}, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(core.CurPage()->nodes.size(), 2u);
    EXPECT_EQ(core.CurPage()->nodes[1]->GetType(), kPencil);
    const QImage shown = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Ink(shown, QRect(190, 118, 20, 14)));
    EXPECT_FALSE(Ink(shown, QRect(500, 500, 50, 50)));

    // Undo through the board's own command.
    core.BoardFunc(0);
    // The area spans the whole stroke, (100, 100) to (300, 150), with a margin for its width.
    const QImage after = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(Ink(after, QRect(100, 95, 210, 60)));
}

TEST(DrawBoard, RightButtonAndHiddenWindowDoNotDraw)
{
    TestApp();
    BoardCore core;
    core.BoardFunc(5);
    DrawBoard board(core);
    Mouse(&board, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    Mouse(&board, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(core.CurPage()->nodes.size(), 1u);
    core.BoardFunc(0); // hidden: nothing to undo anyway, and no crash
}

TEST(DrawBoard, CloseMessageFreesThePages)
{
    TestApp();
    BoardCore core;
    core.BoardFunc(5);
    DrawBoard board(core);
    board.show();
    // SendMessage returns after the message is handled, so the results can be checked at once.
    // CurPage() is null from here and must not be dereferenced.
    plat::SendMessage(board.Hwnd(), plat::WM_CLOSE, 0, 0);
    EXPECT_EQ(core.CurPage(), nullptr);
    EXPECT_FALSE(board.isVisible());
}

TEST(DrawBoard, CursorFollowsTheStyle)
{
    TestApp();
    BoardCore core;
    DrawBoard board(core);
    core.SetType(kSelect);
    EXPECT_EQ(board.cursor().shape(), Qt::PointingHandCursor);
    core.SetType(kPencil);
    EXPECT_EQ(board.cursor().shape(), Qt::BitmapCursor);
    // The pencil and the eraser both have bitmap cursors, so the shape cannot tell them apart. The
    // hot spot does: it is the pixel of the bitmap that counts as the mouse position.
    EXPECT_EQ(board.cursor().hotSpot(), QPoint(5, 28));
    core.SetType(kPointEraser);
    EXPECT_EQ(board.cursor().hotSpot(), QPoint(6, 25));
    core.SetType(kBackground);
    EXPECT_EQ(board.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
