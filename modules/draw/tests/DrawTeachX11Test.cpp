// The teaching tools on the board window under a real X server, driven by
// XTest as a teacher's mouse would, with the style set as the program's
// tavDraw_SetPenStyle sets it; what the teacher sees is read back from the
// X server.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "DrawBoard.h"
#include "NodeBase_Teach.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "Node_Circle.h"
#include "Node_Compasses.h"

// Xlib's macros clash with the names above, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include "tests/support/QtApp.h"
#include "tests/support/FakeInput.h"

namespace {

// Counts the board's button presses and releases as Qt delivers them.
class ButtonCounter : public QObject {
public:
    // Each event is counted and then handed to the base filter, which returns false, so the board
    // still gets its presses and releases.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        else if (e->type() == QEvent::MouseButtonRelease)
            ++releases;
        return QObject::eventFilter(o, e);
    }
    int presses = 0;
    int releases = 0;
};

QApplication* App()
{
    return test_support::App<QApplication>(test_support::Screen::Display);
}

// Fixture with a shown board and a second connection to the X server. Input goes in through dpy
// and comes back through Qt's own event queue, so each helper that sends a button event waits
// until ButtonCounter has seen it before the test goes on.
class TeachX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest runs TearDown even after a skip or a failed assertion here, which is why
        // TearDown checks dpy before using it.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        App();
        QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("WenQuanYi Micro Hei")});
        dpy = fake_input::OpenClient();
        ASSERT_NE(dpy, nullptr);
        int ev, err, major, minor;
        ASSERT_TRUE(XTestQueryExtension(dpy, &ev, &err, &major, &minor)) << "no XTest";
        NodeBase_Teach::SetIconFolder(QStringLiteral(TAV_PROGRAM_DIR "/res/tavDraw/"));
        core.SetWidth(3);
        // Blue ink lets the tests tell pen strokes and solids from the red outlines of the
        // teaching tools.
        core.SetColor(RGB(0, 0, 255));
        core.BoardFunc(kAppendPage);
        board = std::make_unique<DrawBoard>(core);
        board->show();
        board->raise();
        board->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(board.get()));
        board->installEventFilter(&buttons);
        // Taken once, after the window is exposed and has its place on the screen. G() adds it to
        // every point, so the board must not move during a test.
        origin = board->mapToGlobal(QPoint(0, 0));
    }
    void TearDown() override
    {
        NodeBase_Teach::SetIconFolder({});
        // The board refers to core and has the button filter installed, so it goes before either
        // of them.
        board.reset();
        if (dpy) {
            // A test that stops between Press and Release would leave button 1 held down in the
            // server for whatever runs next, so it is let go here in any case.
            XTestFakeButtonEvent(dpy, 1, False, 0);
            XCloseDisplay(dpy);
        }
    }
    // Board point to screen point.
    QPoint G(QPoint p) const { return p + origin; }
    // A bound only: the waits end as soon as the board has the event, which
    // under the thread sanitizer on a busy machine took over 3 s.
    static constexpr int kEventWaitMs = 20000;
    void Press(QPoint a)
    {
        // The count is read before the event is sent. Read afterwards, it could already include
        // this press and the wait would run to its limit.
        const int before = buttons.presses;
        // Screen -1 means the screen the pointer is on. The pointer is moved first because a fake
        // button event has no position of its own.
        XTestFakeMotionEvent(dpy, -1, G(a).x(), G(a).y(), 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XFlush(dpy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return buttons.presses > before; }, kEventWaitMs));
    }
    void MoveTo(QPoint p)
    {
        XTestFakeMotionEvent(dpy, -1, G(p).x(), G(p).y(), 0);
        XFlush(dpy);
        // Moves are not counted, so this only gives the event loop a moment. A move still under
        // way is not lost: the server delivers it ahead of the later release, which Release() does
        // wait for.
        QTest::qWait(5);
    }
    void Release()
    {
        const int before = buttons.releases;
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XFlush(dpy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return buttons.releases > before; }, kEventWaitMs));
    }
    // Moves in equal steps and ends exactly on b, since the last step is the whole of b - a. From
    // (300, 300) to (700, 300) in 12 steps the first move is to (333, 300). With steps 0 the loop
    // is skipped, so nothing is divided by zero and the result is a plain press and release at a.
    void Drag(QPoint a, QPoint b, int steps = 12)
    {
        Press(a);
        for (int i = 1; i <= steps; ++i)
            MoveTo(a + (b - a) * i / steps);
        Release();
    }
    void Click(QPoint p) { Drag(p, p, 0); }
    // What the X server shows at a board point.
    QRgb Screen(QPoint p)
    {
        const QPoint g = G(p);
        // Reading the root window gives what is on the screen at that point, so another window
        // lying over the board would be read instead of it.
        XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), g.x(), g.y(), 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0;
        const unsigned long px = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        // The shifts take a pixel as 0xRRGGBB, so the server's default visual must lay out its
        // colours that way.
        return qRgb((px >> 16) & 255, (px >> 8) & 255, px & 255);
    }
    // Each pixel is its own round trip to the server, so the rectangles should stay small. Both
    // edges are included, as QRect counts them: QRect(498, 378, 5, 5) covers x from 498 to 502.
    int CountOnScreen(QRect r, const std::function<bool(QRgb)>& pred)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += pred(Screen(QPoint(x, y)));
        return n;
    }
    // Painting reaches the screen some time after the call that caused it, so the count is
    // repeated for up to 3 seconds while Qt handles events. A direct Screen() check is sound only
    // after a Shows or Clear has seen the new picture.
    bool Shows(QRect r, const std::function<bool(QRgb)>& pred, int atLeast = 1)
    {
        return QTest::qWaitFor([&] { return CountOnScreen(r, pred) >= atLeast; }, 3000);
    }
    // True at once where nothing was ever drawn, so it proves a removal only after the shape has
    // been seen on the screen.
    bool Clear(QRect r, const std::function<bool(QRgb)>& pred)
    {
        return QTest::qWaitFor([&] { return CountOnScreen(r, pred) == 0; }, 3000);
    }
    // The page keeps ownership. The pointer stays good as long as the node is in the page, and the
    // page must have a node.
    NodeBase* Last() { return core.CurPage()->nodes.back().get(); }

    ButtonCounter buttons;
    Display* dpy = nullptr;
    BoardCore core;
    std::unique_ptr<DrawBoard> board;
    QPoint origin;
};

// The four colour tests have loose bounds so that blended edge pixels still count. They don't
// cover every colour: a middle grey such as (128, 128, 128) is neither black nor white.
bool Red(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
}
bool Blue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110;
}
bool Black(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool White(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

TEST_F(TeachX11, RulerPlacedClosedUndoneTurnedAndWrittenAlong)
{
    core.SetType(kRuler);
    Drag({300, 300}, {700, 300});
    // The page has one node before the drag, its background, so two means that the drag added
    // exactly one.
    ASSERT_EQ(core.CurPage()->nodes.size(), 2u);
    auto* ruler = dynamic_cast<NodeBase_Teach*>(Last());
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(QPoint(ruler->x2, ruler->y2), QPoint(700, 300));
    // Placing a tool puts the board back to selecting, so the next press works the tool instead of
    // starting another one.
    EXPECT_EQ(core.Style(), kSelect);
    // The red outline, black ticks where the scale puts them, the icons.
    EXPECT_TRUE(Shows(QRect(498, 378, 5, 5), Red, 5)) << "the far edge";
    // The scale's zero lies 5 pixels in from the end at x = 300. So 305 and 355 are long ticks 50
    // apart, 330 is the medium one halfway between them and 310 a short one.
    EXPECT_TRUE(Black(Screen({305, 315}))) << "long tick at 5";
    EXPECT_TRUE(Black(Screen({310, 305}))) << "short tick at 10";
    EXPECT_TRUE(White(Screen({310, 315}))) << "which ends at 10";
    EXPECT_TRUE(Black(Screen({330, 315}))) << "medium tick at 30";
    EXPECT_TRUE(Black(Screen({355, 325}))) << "long tick at 55";
    EXPECT_GT(CountOnScreen(QRect(303, 330, 12, 16), Black), 5) << "the label 0";
    EXPECT_EQ(ruler->closeRect, QRect(685, 358, 20, 20));
    EXPECT_TRUE(Shows(
        ruler->closeRect.adjusted(3, 3, -3, -3), [](QRgb c) { return !White(c); }, 20))
        << "the close picture";

    // Closed by its icon, back by undo.
    Click(ruler->closeRect.center());
    // Closing only hides the node. It stays in the page, so the ruler pointer can still be used
    // and undo can show it again.
    EXPECT_TRUE(ruler->hidden);
    EXPECT_TRUE(Clear(QRect(498, 378, 5, 5), Red)) << "closed";
    core.BoardFunc(kUndo);
    EXPECT_TRUE(Shows(QRect(498, 378, 5, 5), Red, 5)) << "undone";

    // A pencil stroke along the edge follows the pointer: no snapping.
    core.SetType(kPencil);
    // The stroke runs 7 pixels above the ruler's edge at y = 300. Had it been pulled to the edge,
    // the probe from y = 291 to 295 would find too little blue.
    Drag({320, 293}, {680, 293}, 24);
    NodeBase* stroke = Last();
    ASSERT_EQ(stroke->GetType(), kPencil);
    EXPECT_TRUE(Shows(QRect(495, 291, 10, 5), Blue, 5));
    EXPECT_TRUE(Black(Screen({305, 315}))) << "the ruler stays under the stroke";

    // Turned and stretched by the handle, then undone.
    core.SetType(kSelect);
    // The press on the end point takes the handle. The new edge runs from (300, 300) to (700,
    // 500), so its middle is (500, 400), the centre of the probe below.
    Drag({700, 300}, {700, 500});
    EXPECT_EQ(QPoint(ruler->x2, ruler->y2), QPoint(700, 500));
    EXPECT_TRUE(Shows(QRect(497, 397, 7, 7), Red, 3)) << "the edge now runs down to (700, 500)";
    core.BoardFunc(kUndo);
    EXPECT_EQ(QPoint(ruler->x2, ruler->y2), QPoint(700, 300));
    EXPECT_TRUE(Shows(QRect(498, 378, 5, 5), Red, 5));

    // Over a dark desktop picture the scale turns white.
    QTemporaryDir dir;
    QImage dark(board->size(), QImage::Format_RGB32);
    dark.fill(QColor(25, 30, 40));
    ASSERT_TRUE(dark.save(dir.filePath("desk.png")));
    core.CurPage()->BackgroundNode()->SetString(dir.filePath("desk.png"));
    // The picture was set on the node directly, past the core's own functions, so the board has to
    // be told to repaint.
    board->Invalidate(Repaint::Of(Repaint::All));
    EXPECT_TRUE(QTest::qWaitFor([&] { return White(Screen({305, 315})); }, 3000)) << "white tick on dark";
    EXPECT_FALSE(White(Screen({310, 315})));
    EXPECT_GT(CountOnScreen(QRect(303, 330, 12, 16), White), 5) << "a white label";
}

TEST_F(TeachX11, ProtractorAndSetSquaresPlacedTurnedClosedUndone)
{
    struct Case {
        int style;
        QPoint a, b;
        QPoint redProbe; // a point of the outline away from the edge
    };
    // Each probe follows from the edge a to b. The protractor's edge is 400 long with its middle
    // at (1100, 600), so its arc tops out 200 higher at (1100, 400). The set squares have an
    // upright side going down from a, and their probes lie near its lower end.
    const Case cases[] = {
        {kProtractor, {900, 600}, {1300, 600}, {1100, 400}},
        {kTriangular30, {300, 600}, {700, 600}, {300, 820}},
        {kTriangular45, {300, 300}, {500, 300}, {300, 480}},
    };
    for (const Case& c : cases) {
        core.SetType(c.style);
        Drag(c.a, c.b);
        auto* tool = dynamic_cast<NodeBase_Teach*>(Last());
        ASSERT_NE(tool, nullptr) << c.style;
        ASSERT_EQ(tool->GetType(), c.style);
        const QRect probe(c.redProbe - QPoint(3, 3), QSize(7, 7));
        EXPECT_TRUE(Shows(probe, Red, 3)) << c.style;
        // No SetType comes before this drag: it relies on the board having gone back to selecting
        // once the tool was placed.
        Drag(c.b, c.b + QPoint(0, -100));
        EXPECT_EQ(QPoint(tool->x2, tool->y2), c.b + QPoint(0, -100)) << c.style;
        core.BoardFunc(kUndo);
        EXPECT_EQ(QPoint(tool->x2, tool->y2), c.b) << c.style;
        EXPECT_TRUE(Shows(probe, Red, 3)) << c.style;
        Click(tool->closeRect.center());
        EXPECT_TRUE(tool->hidden) << c.style;
        EXPECT_TRUE(Clear(probe, Red)) << c.style;
        core.BoardFunc(kUndo);
        EXPECT_TRUE(Shows(probe, Red, 3)) << c.style;
    }
}

TEST_F(TeachX11, CompassesDrawAnArcThatOneUndoTakesBack)
{
    core.SetType(kCompasses);
    Drag({1400, 500}, {1500, 500});
    auto* c = dynamic_cast<Node_Compasses*>(Last());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Shows(
        QRect(1445, 250, 10, 10), [](QRgb p) { return !White(p); }, 20))
        << "the knob";

    // Opened by the lead, then closed again by undo.
    const QPoint lead(c->rotateRect.left() + 1, c->rotateRect.top() + 1);
    Drag(lead, lead + QPoint(50, 0));
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(1550, 500));
    EXPECT_DOUBLE_EQ(c->radius, 150);
    core.BoardFunc(kUndo);
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(1500, 500));

    // Round from three to half past four by the grip at the pencil.
    Press({1500, 510});
    EXPECT_EQ(core.Current(), c);
    // The pointer circles the needle at (1400, 500) at a distance of 120. Screen y grows
    // downwards, so growing angles run clockwise. The press at (1500, 510) is at about 6 degrees
    // and the last move at 135, which gives the sweep of 129.
    for (int deg = 6; deg <= 135; deg += 3)
        MoveTo(QPoint(1400 + int(std::lround(120 * std::cos(deg * M_PI / 180))),
                      500 + int(std::lround(120 * std::sin(deg * M_PI / 180)))));
    Release();
    auto* arc = dynamic_cast<Node_Circle*>(Last());
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->arcSweep, 129, 2);
    // The arc has the compasses' radius of 100, not the pointer's 120: 100 * cos 45 is about 71
    // both across and down.
    const QRect onArc(1400 + 71 - 3, 500 + 71 - 3, 7, 7); // at 45 degrees
    EXPECT_TRUE(Shows(onArc, Red, 4)) << "the red arc";
    EXPECT_NEAR(std::hypot(c->x2 - 1400, c->y2 - 500), 100, 1.5);
    EXPECT_LT(c->x2, 1400) << "the pencil where the arc ended";

    // The arc and the turn of the compasses are one undo step, so a single undo must take back
    // both.
    core.BoardFunc(kUndo);
    EXPECT_TRUE(Clear(onArc, Red)) << "the arc is gone";
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(1500, 500)) << "and the pencil back";
}

TEST_F(TeachX11, CubeAndCylinderDrawnAndMoved)
{
    core.SetType(kCube);
    Drag({1000, 800}, {1100, 900});
    core.SetType(kCylinder);
    Drag({1300, 800}, {1400, 950});
    EXPECT_TRUE(Shows(QRect(1048, 798, 5, 5), Blue, 3)) << "the cube's front top edge";
    EXPECT_TRUE(Shows(QRect(1298, 868, 5, 5), Blue, 3)) << "the cylinder's side";
    core.SetType(kSelect);
    // Grabbed on its front top edge and moved by (100, -40). The bottom edge goes from y = 900 to
    // 860, which is where the two probes below look for it.
    Drag({1050, 800}, {1150, 760});
    EXPECT_TRUE(Clear(QRect(1048, 898, 5, 5), Blue)) << "the cube left";
    EXPECT_TRUE(Shows(QRect(1148, 858, 5, 5), Blue, 3)) << "to its new place";
    Drag({1300, 870}, {1250, 870});
    EXPECT_TRUE(Shows(QRect(1248, 868, 5, 5), Blue, 3)) << "the cylinder moved";
    core.BoardFunc(kUndo);
    EXPECT_TRUE(Shows(QRect(1298, 868, 5, 5), Blue, 3)) << "and back";
}

} // namespace
