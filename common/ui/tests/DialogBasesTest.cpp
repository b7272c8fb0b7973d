/*
 * Checks where tool panels are placed and how the two dialog bases behave. The placement tests are
 * plain arithmetic on rectangles and need no widget. The dialog tests send mouse and key events
 * straight to the widgets and then read position, visibility or grabbed pixels. Expected
 * coordinates are worked out for the default panel of 50 by 285, unless a test sets its own size.
 */
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "A_Dlg.h"
#include "B_Dlg.h"
#include "ImgButton.h"
#include "tests/support/QtApp.h"

namespace {

RECT Place(RECT anchor, int extraTop = 0, int rows = 5)
{
    // A null owner will do, since CalcRect reads the numbers and never touches the widget.
    VerDlg v(nullptr);
    v.anchor = anchor;
    v.extraTop = extraTop;
    v.rows = rows;
    return v.CalcRect(RECT{0, 0, v.width + 10, v.rows * v.rowHeight + 10});
}

TEST(VerDlgTest, PlacesBesideTheAnchor)
{
    // Left is 100 - 50 + 3 = 53 and top is 200 + 3; the bottom at 488 is well above the limit of
    // 697.
    EXPECT_EQ(Place({100, 200, 150, 700}), (RECT{53, 203, 103, 488}));
    EXPECT_EQ(Place({100, 200, 150, 400}), (RECT{53, 112, 103, 397})) << "pulled up above the anchor's bottom";
    // From 7 on, extraTop replaces the usual 3 pixels: 200 + 10 - 3 = 207. A value of 6 has no
    // effect.
    EXPECT_EQ(Place({100, 200, 150, 700}, 10).top, 207);
    EXPECT_EQ(Place({100, 200, 150, 700}, 6).top, 203);
    EXPECT_EQ(Place({0, 0, 0, 0}), (RECT{0, 0, 50, 285})) << "no anchor: screen origin";
}

// Panels of every size the program uses, beside the toolbar wherever it sits,
// stay on screens of both sizes.
TEST(VerDlgTest, PanelsStayOnTheScreen)
{
    // The 50-wide panels are columns of 3, 5, 6 and 10 rows: 3 * 55 + 10 = 175, and so on.
    const QSize panels[] = {{50, 175}, {50, 285},  {50, 340},  {50, 560}, {216, 310},
                            {140, 96}, {216, 245}, {217, 167}, {42, 298}, {178, 374}};
    for (const QSize screenSize : {QSize(1366, 768), QSize(1920, 1080)}) {
        const int cx = screenSize.width(), cy = screenSize.height();
        const RECT screen{0, 0, cx, cy};
        const RECT anchors[] = {
            {cx - 120, 30, cx - 28, 676},   // docked, expanded
            {cx - 60, 50, cx - 10, 735},    // docked, slide-show column
            {0, 30, 92, 676},               // dragged to the left edge
            {400, cy - 100, 492, cy + 546}, // dragged down, partly off the screen
            {cx - 92, -200, cx, 446},       // dragged up
        };
        for (const RECT& a : anchors) {
            for (const QSize p : panels) {
                VerDlg v(nullptr);
                v.anchor = a;
                const RECT r = v.PlaceRect(RECT{0, 0, p.width(), p.height()}, screen);
                // Keeping a panel on the screen may move it but must not shrink it.
                EXPECT_EQ(r.Width(), p.width());
                EXPECT_EQ(r.Height(), p.height());
                EXPECT_GE(r.left, 0) << cx << " anchor " << a.left << "," << a.top;
                EXPECT_GE(r.top, 0) << cx << " anchor " << a.left << "," << a.top;
                EXPECT_LE(r.right, cx) << cx << " anchor " << a.left << "," << a.top;
                EXPECT_LE(r.bottom, cy) << cx << " anchor " << a.left << "," << a.top;
            }
        }
    }
    // At the left edge the panel opens on the right of the toolbar.
    VerDlg v(nullptr);
    v.anchor = RECT{0, 30, 92, 676};
    // On the left it would start at 0 - 50 + 3 = -47, so it starts at 92 - 3 = 89 instead.
    EXPECT_EQ(v.PlaceRect(RECT{0, 0, 50, 285}, RECT{0, 0, 1366, 768}), (RECT{89, 33, 139, 318}));
    // Docked on the right, the arithmetic stands as it is.
    v.anchor = RECT{1246, 30, 1338, 676};
    // The panel spans 1199 to 1249 and 33 to 318, inside the screen, so no correction applies.
    EXPECT_EQ(v.PlaceRect(RECT{0, 0, 50, 285}, RECT{0, 0, 1366, 768}), v.CalcRect(RECT{0, 0, 50, 285}));
}

TEST(A_DlgTest, TranslucentToolPanelDeafToEscAndEnter)
{
    test_support::App<QApplication>();
    QWidget owner;
    A_Dlg panel(&owner);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Window types share bits, so the type is compared under the mask rather than tested as a
    // flag.
    EXPECT_EQ((panel.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 252.0 / 255.0);
    EXPECT_FALSE(panel.isVisible());

    // The four numbers are the anchor's edges, the same anchor as in the first placement test,
    // hence the same result.
    panel.ShowAt(100, 200, 150, 700);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(53, 203, 50, 285));
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&panel, &e);
        EXPECT_TRUE(panel.isVisible()) << key;
    }
}

class B_DlgTest : public ::testing::Test {
protected:
    // Widgets can't be created before a QApplication exists, so each test gets it here first.
    void SetUp() override { test_support::App<QApplication>(); }
    void Mouse(QWidget& w, QEvent::Type type, QPointF at)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // Positions are local to the widget; the global one is derived from where the widget is at
        // that moment.
        QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
};

TEST_F(B_DlgTest, DragsOnlyByTheTitleBar)
{
    QWidget parent;
    B_Dlg dlg(&parent, QStringLiteral("录制"));
    EXPECT_EQ(dlg.parentWidget(), nullptr) << "framed popups have no parent";
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dlg.MoveWindow(100, 100, 350, 165);
    dlg.show();

    Mouse(dlg, QEvent::MouseButtonPress, {50, 21});
    EXPECT_FALSE(dlg.IsDragging()) << "row 21 is below the title bar";
    Mouse(dlg, QEvent::MouseButtonRelease, {50, 21});

    Mouse(dlg, QEvent::MouseButtonPress, {50, 20});
    EXPECT_TRUE(dlg.IsDragging());
    // The pointer is 7 right of and 11 below the press point, so the dialog moves from (100, 100)
    // to (107, 111).
    Mouse(dlg, QEvent::MouseMove, {57, 31});
    EXPECT_EQ(dlg.pos(), QPoint(107, 111));
    // The dialog has followed the pointer, so the press point is again under it; the release adds
    // no movement.
    Mouse(dlg, QEvent::MouseButtonRelease, {50, 20});
    EXPECT_FALSE(dlg.IsDragging());
    EXPECT_EQ(dlg.LastPoint(), QPoint(-1, -1));
    EXPECT_EQ(dlg.pos(), QPoint(107, 111)) << "moved back by the release at the press point";

    dlg.SetMovable(false);
    // Row 5 is inside the title bar, so it is SetMovable that prevents the drag here.
    Mouse(dlg, QEvent::MouseButtonPress, {50, 5});
    EXPECT_FALSE(dlg.IsDragging());
}

TEST_F(B_DlgTest, CloseButtonSitsAtTheTitleBarsEnd)
{
    QTemporaryDir dir;
    const QString pic = dir.filePath(QStringLiteral("close.bmp"));
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pic));

    B_Dlg dlg(nullptr, QStringLiteral("保存"));
    dlg.resize(350, 165);
    dlg.ShowCloseButton(pic);
    ASSERT_NE(dlg.CloseButton(), nullptr);
    // The 16-pixel button starts 21 pixels before the right edge: 350 - 21 = 329.
    EXPECT_EQ(dlg.CloseButton()->geometry(), QRect(329, 3, 16, 16));
    EXPECT_EQ(dlg.CloseButton()->Id(), B_Dlg::kCloseId);
    dlg.ShowCloseButton(pic);
    EXPECT_EQ(dlg.findChildren<ImgButton*>().size(), 1) << "created once";
    dlg.MoveWindow(0, 0, 300, 165);
    // MoveWindow puts the button in place again, now 23 pixels before the edge: 300 - 23 = 277.
    EXPECT_EQ(dlg.CloseButton()->geometry(), QRect(277, 3, 16, 16));

    dlg.show();
    dlg.CloseButton()->click();
    EXPECT_FALSE(dlg.isVisible());

    B_Dlg blank(nullptr, QString());
    blank.ShowCloseButton(dir.filePath(QStringLiteral("missing.bmp")));
    // A picture that can't be loaded still gives a button, but one without any area.
    EXPECT_EQ(blank.CloseButton()->size(), QSize(0, 0));
}

TEST_F(B_DlgTest, PaintsTitleBarAndFrame)
{
    B_Dlg dlg(nullptr, QStringLiteral("标题"));
    dlg.resize(200, 100);
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 50), QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(shot.pixelColor(199, 50), QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(shot.pixelColor(100, 22), QColor(0x14, 0x14, 0x14));
    // Column 150 lies well past the two 12-pixel characters of the title, so the bare strip is
    // read.
    EXPECT_EQ(shot.pixelColor(150, 15), QColor(0x32, 0x32, 0x32));
    EXPECT_EQ(shot.pixelColor(100, 60), QColor(0xF0, 0xF0, 0xF0));
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        dlg.show();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent returns after the dialog has handled the key, so its visibility can be checked
        // at once.
        QApplication::sendEvent(&dlg, &e);
        EXPECT_TRUE(dlg.isVisible()) << key;
    }
}

} // namespace
