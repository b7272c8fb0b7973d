// The teaching tools and solids as board nodes: pixels drawn offscreen, hit
// priority, undo of every gesture, the compasses' arc and the board's part.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Circle.h"
#include "Node_Compasses.h"
#include "Node_Cube.h"
#include "Node_Cylinder.h"
#include "Node_Protractor.h"
#include "Node_Ruler.h"
#include "Node_Triangular_30.h"
#include "Node_Triangular_45.h"
#include "DrawTestApp.h"

namespace {

// Sets up what nodes need before they are made. The QApplication comes first because Qt's font
// code relies on one, and the 1920 wide screen is the width the ruler's maxLength is checked
// against. TestApp() returns the same object on later calls, so the next test adds no second
// application.
void Prepare()
{
    TestApp();
    SetBoardScreenSize(QSize(1920, 1080));
    // As the program does: the Windows face names to the installed CJK font.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("WenQuanYi Micro Hei")});
}

// Makes a node by the gesture a user would: press at a, a move to the midpoint, a move to b,
// release at b. The events go straight to the node, so no page, board undo list or style change is
// involved. The caller owns the result.
std::unique_ptr<NodeBase> Place(int style, QPoint a, QPoint b, COLORREF color = RGB(0, 0, 255), int width = 3)
{
    std::unique_ptr<NodeBase> n(CreateNode(color, {}, style, width));
    n->MouseStart(a.x(), a.y());
    n->MouseMove((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    n->MouseMove(b.x(), b.y());
    n->MouseEnd(b.x(), b.y());
    return n;
}

// Draws one node over a plain ground and returns the picture for pixel checks. The ground is a
// parameter because the ruler's and protractor's ticks take their colour from what lies beneath
// them.
QImage Render(NodeBase& n, QColor ground, QSize size = QSize(600, 600))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(ground);
    QPainter p(&img);
    n.Draw(p, {});
    return img;
}

// Compares channel by channel with some slack, since blended lines and text rarely give the exact
// colour. With tol 40, black accepts (40, 40, 40) but refuses (41, 0, 0).
bool Near(QRgb c, QColor want, int tol = 40)
{
    return std::abs(qRed(c) - want.red()) <= tol && std::abs(qGreen(c) - want.green()) <= tol &&
           std::abs(qBlue(c) - want.blue()) <= tol;
}

// Counts the pixels of area that satisfy pred. QRect's right() and bottom() are the last column
// and row inside it, hence the <= in both loops.
int Count(const QImage& img, QRect area, const std::function<bool(QRgb)>& pred)
{
    int n = 0;
    // Clipping keeps pixel() from being asked outside the image. An area wholly outside becomes an
    // empty rectangle, the loops do not run and the count is 0.
    area &= img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y));
    return n;
}

// Asks for strong red with little green and blue. That leaves out white and lines blended halfway
// into it: (255, 127, 127) fails, while a darkened (160, 0, 0) passes.
bool IsRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}

// The styles whose nodes are NodeBase_Teach, for the tests that loop over them. The cube and
// cylinder are tested apart, as they keep the board's style and are picked by their lines.
const int kTools[] = {kRuler, kProtractor, kTriangular30, kTriangular45, kCompasses};

// CreateNode hands back a NodeBase, so the dynamic_cast is what proves that the style chose the
// right class.
TEST(TeachTools, FactoryMakesEveryToolAndSolid)
{
    Prepare();
    std::unique_ptr<NodeBase> n(CreateNode(0, {}, kRuler, 1));
    EXPECT_NE(dynamic_cast<Node_Ruler*>(n.get()), nullptr);
    n = CreateNode(0, {}, kProtractor, 1);
    EXPECT_NE(dynamic_cast<Node_Protractor*>(n.get()), nullptr);
    n = CreateNode(0, {}, kTriangular30, 1);
    EXPECT_NE(dynamic_cast<Node_Triangular_30*>(n.get()), nullptr);
    n = CreateNode(0, {}, kTriangular45, 1);
    EXPECT_NE(dynamic_cast<Node_Triangular_45*>(n.get()), nullptr);
    // No gesture has run yet, so this is the leg's starting value; a drag of 200 pixels makes it
    // 200 in a later test.
    EXPECT_EQ(static_cast<Node_Triangular_45*>(n.get())->secondLeg, 80.0);
    n = CreateNode(0, {}, kCompasses, 1);
    EXPECT_NE(dynamic_cast<Node_Compasses*>(n.get()), nullptr);
    n = CreateNode(0, {}, kCube, 1);
    EXPECT_NE(dynamic_cast<Node_Cube*>(n.get()), nullptr);
    n = CreateNode(0, {}, kCylinder, 1);
    EXPECT_NE(dynamic_cast<Node_Cylinder*>(n.get()), nullptr);
    // The temporary node lives until the end of the statement, long enough for maxLength to be
    // read.
    EXPECT_EQ(static_cast<Node_Ruler*>(Place(kRuler, {0, 0}, {9, 0}).get())->maxLength, 1920);
}

// Renders the same ruler on three grounds. The expected tick is 255 minus the ground in each
// channel, so (0, 0, 200) gives (255, 255, 55).
TEST(TeachTools, RulerTicksTakeTheInverseOfThePictureBeneath)
{
    Prepare();
    struct Case {
        const char* what;
        QColor ground, tick;
    };
    for (Case c : {Case{"white", Qt::white, Qt::black}, Case{"black", Qt::black, Qt::white},
                   Case{"blue", QColor(0, 0, 200), QColor(255, 255, 55)}}) {
        auto r = Place(kRuler, {100, 300}, {300, 300});
        const QImage img = Render(*r, c.ground);
        // The long tick at 5 pixels, 28 long, and the short one at 10.
        EXPECT_TRUE(Near(img.pixel(105, 315), c.tick)) << c.what;
        EXPECT_TRUE(Near(img.pixel(110, 305), c.tick)) << c.what;
        // The short tick runs from y = 300 to 310. At 318 the ground must show unchanged, so the
        // ruler's body is not filled.
        EXPECT_TRUE(Near(img.pixel(110, 318), c.ground, 10)) << c.what << ": a short tick ends at 10";
        // The label "0" below the long tick's end.
        EXPECT_GT(Count(img, QRect(103, 329, 12, 18), [&](QRgb p) { return Near(p, c.tick, 90); }), 5) << c.what;
        // The red outline and the rotate handle, white inside.
        EXPECT_TRUE(IsRed(img.pixel(200, 380))) << c.what;
        EXPECT_TRUE(IsRed(img.pixel(100, 340))) << c.what;
        // The end point is the middle of the handle. Its white is compared exactly and must hold
        // on the black and blue grounds too, so the handle is filled and not inverted.
        EXPECT_EQ(img.pixel(300, 300), qRgb(255, 255, 255)) << c.what;
    }
    // A tick whose end falls outside the picture is drawn black.
    auto r = Place(kRuler, {100, 590}, {300, 590});
    // From y = 590 the long tick would reach 618 and the short one 600, while the last row is 599.
    // Both ends are outside, so both ticks come out black and not (255, 255, 55).
    const QImage img = Render(*r, QColor(0, 0, 200));
    EXPECT_TRUE(Near(img.pixel(105, 595), Qt::black)) << "long tick, end below the picture";
    EXPECT_TRUE(Near(img.pixel(110, 595), Qt::black));
}

// Places one ruler while the close picture can be found and one while it cannot. The order against
// SetIconFolder matters: the first ruler must go on drawing its picture after the folder has
// changed.
TEST(TeachTools, ClosePictureIsDrawnWhenThereAndItsRegionAnswersWithout)
{
    Prepare();
    QTemporaryDir dir;
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(QColor(0, 200, 0));
    ASSERT_TRUE(icon.save(dir.filePath("TeachClose.png")));
    NodeBase_Teach::SetIconFolder(dir.path() + "/");
    auto withIcon = Place(kRuler, {100, 300}, {300, 300});
    NodeBase_Teach::SetIconFolder(dir.path() + "/missing/");
    auto without = Place(kRuler, {100, 300}, {300, 300});
    // The folder is a static setting that outlives this test, so the temporary path is dropped
    // before other tests place tools.
    NodeBase_Teach::SetIconFolder({});
    const QRect close = static_cast<NodeBase_Teach*>(withIcon.get())->closeRect;
    EXPECT_EQ(close, QRect(285, 358, 20, 20));
    EXPECT_EQ(Render(*withIcon, Qt::white).pixel(close.center()), qRgb(0, 200, 0));
    EXPECT_NE(Render(*without, Qt::white).pixel(close.center()), qRgb(0, 200, 0));
    // Without a picture the close region must still answer at the same place, or the tool could
    // not be closed.
    EXPECT_EQ(without->HitTest(close.center().x(), close.center().y()), kHitClose);
}

// The drag is the diameter: centre (200, 300), radius 100. The arc's top is therefore expected
// near (200, 200), and the strip near (200, 400) must hold no red.
TEST(TeachTools, ProtractorArcOnItsSideAndLabelsInTheTicksColour)
{
    Prepare();
    auto up = Place(kProtractor, {100, 300}, {300, 300});
    QImage img = Render(*up, Qt::white);
    EXPECT_GT(Count(img, QRect(195, 196, 11, 8), IsRed), 5) << "the arc over the top";
    EXPECT_EQ(Count(img, QRect(195, 396, 11, 8), IsRed), 0) << "nothing below";
    EXPECT_GT(Count(img, QRect(150, 298, 100, 5), IsRed), 50) << "the red diameter";
    EXPECT_TRUE(Near(img.pixel(200, 215), Qt::black)) << "the 90 tick";
    EXPECT_GT(Count(img, QRect(200, 228, 20, 18), [](QRgb p) { return Near(p, Qt::black, 90); }), 5) << "\"90\"";

    // Dragging from right to left turns the figure by 180 degrees, so the arc points down and the
    // two strips swap their expectations.
    auto down = Place(kProtractor, {300, 300}, {100, 300});
    img = Render(*down, Qt::black);
    EXPECT_GT(Count(img, QRect(195, 396, 11, 8), IsRed), 5) << "reversed: the arc below";
    EXPECT_EQ(Count(img, QRect(195, 196, 11, 8), IsRed), 0);
    EXPECT_GT(Count(img, QRect(197, 380, 7, 10), [](QRgb p) { return Near(p, Qt::white); }), 5)
        << "white ticks on black";
    EXPECT_EQ(down->HitTest(200, 320), kHitClose) << "the close icon 20 below the centre";
}

// Both set squares have their right angle at the press point. The second leg is the drag length
// times tan 30, 200 * 0.577 = 115, for the first and the full 200 for the other.
TEST(TeachTools, SetSquaresAndTheirScale)
{
    Prepare();
    auto s30 = Place(kTriangular30, {100, 300}, {300, 300});
    const QImage img = Render(*s30, Qt::white);
    EXPECT_TRUE(IsRed(img.pixel(100, 400))) << "the second leg down to (100, 415)";
    EXPECT_FALSE(IsRed(img.pixel(100, 430)));
    EXPECT_TRUE(Near(img.pixel(120, 310), Qt::black)) << "first tick 20 in";
    EXPECT_TRUE(Near(img.pixel(185, 303), Qt::black)) << "tick 33 at 85";
    EXPECT_TRUE(Near(img.pixel(285, 302), Qt::white, 10)) << "none past N - 8";
    EXPECT_EQ(s30->HitTest(110, 310), kHitClose);
    // At x = 150 a quarter of the first leg is used up, so the body is 115 * 0.75, about 87 deep,
    // and ends near y = 387. Hence 320 is inside and 420 below it.
    EXPECT_EQ(s30->HitTest(150, 320), kHitMove);
    EXPECT_EQ(s30->HitTest(150, 420), kHitNone);
    auto s45 = Place(kTriangular45, {100, 300}, {300, 300});
    // Five pixels in from the corner the body is still 195 deep, down to y = 495, so 490 hits it.
    EXPECT_EQ(s45->HitTest(105, 490), kHitMove) << "down to (100, 500)";
    EXPECT_DOUBLE_EQ(static_cast<Node_Triangular_45*>(s45.get())->secondLeg, 200);
}

// Checks that overlapping parts answer in the order close, rotate, body. HitTest also leaves its
// answer in state, and a miss must overwrite it so that no stale part lingers there.
TEST(TeachTools, HitPriorityCloseOverRotateOverBody)
{
    Prepare();
    // A short protractor: its close icon overlaps its rotate handle.
    auto p = Place(kProtractor, {100, 100}, {130, 100});
    auto* t = static_cast<NodeBase_Teach*>(p.get());
    const QRect both = t->closeRect & t->rotateRect;
    ASSERT_FALSE(both.isEmpty());
    EXPECT_EQ(p->HitTest(both.left(), both.top()), kHitClose);
    EXPECT_EQ(p->state, kHitClose);
    EXPECT_EQ(p->HitTest(135, 105), kHitTransform);
    // The centre is (115, 100) and the radius 15. This point lies 12 from the centre on the arc's
    // side; (104, 120) is beyond the diameter on the other side.
    EXPECT_EQ(p->HitTest(104, 95), kHitMove);
    EXPECT_EQ(p->HitTest(104, 120), kHitNone);
    EXPECT_EQ(p->state, kHitNone);
    // The rectangles are still in place, so the flag alone must turn a point that was hit before
    // into a miss.
    p->hidden = true;
    EXPECT_EQ(p->HitTest(both.left(), both.top()), kHitNone);

    for (int style : kTools) {
        auto n = Place(style, {300, 300}, {450, 300});
        auto* tool = static_cast<NodeBase_Teach*>(n.get());
        const QPoint c = tool->closeRect.center(), r = tool->rotateRect.center();
        EXPECT_EQ(n->HitTest(c.x(), c.y()), kHitClose) << style;
        // The middle of the compasses' rotateRect is not held to this; the drag tests below grab
        // them one pixel inside its top left corner.
        if (style != kCompasses) {
            EXPECT_EQ(n->HitTest(r.x(), r.y()), kHitTransform) << style;
        }
        EXPECT_EQ(n->HitTest(2000, 2000), kHitNone) << style;
    }
}

// A rotate drag moves the end by the distance the mouse went, not to the mouse itself. Pressed at
// (305, 305) and released at (305, 405), the end goes from (300, 300) to (300, 400) without a jump
// of 5 pixels.
TEST(TeachTools, RotateDragUndoRedoAlsoWhenPressedBesideTheEnd)
{
    Prepare();
    for (int style : kTools) {
        auto n = Place(style, {100, 300}, {300, 300});
        // Pressed 5 pixels off the end point (inside the handle; for the
        // compasses a point of the lead box), dragged 100 down.
        QPoint press(305, 305);
        if (style == kCompasses) {
            const QRect lead = static_cast<NodeBase_Teach*>(n.get())->rotateRect;
            press = QPoint(lead.left() + 1, lead.top() + 1);
        }
        // HitTest comes before MouseStart because it stores the part that was hit in state; the
        // press carries nothing but a position.
        ASSERT_EQ(n->HitTest(press.x(), press.y()), kHitTransform) << style;
        // The later checks count from here, whatever the placing itself has recorded.
        const size_t depth = n->undoOps.size();
        n->MouseStart(press.x(), press.y());
        n->MouseMove(press.x(), press.y() + 50);
        n->MouseEnd(press.x(), press.y() + 100);
        // The drag may change the length as well as the angle: 200 pixels become about 224, the
        // distance from (100, 300) to (300, 400).
        EXPECT_EQ(QPoint(n->x2, n->y2), QPoint(300, 400)) << style;
        EXPECT_EQ(QPoint(n->x1, n->y1), QPoint(100, 300)) << style << ": turned about the start";
        ASSERT_EQ(n->undoOps.size(), depth + 1) << style;
        EXPECT_EQ(n->undoOps.back().kind, 2);
        n->Undo();
        EXPECT_EQ(QPoint(n->x2, n->y2), QPoint(300, 300)) << style;
        n->Redo();
        EXPECT_EQ(QPoint(n->x2, n->y2), QPoint(300, 400)) << style;
        // A press on the handle that moves nothing records nothing.
        const QPoint r = static_cast<NodeBase_Teach*>(n.get())->rotateRect.center();
        if (n->HitTest(r.x(), r.y()) == kHitTransform) {
            n->MouseStart(r.x(), r.y());
            n->MouseEnd(r.x(), r.y());
            EXPECT_EQ(n->undoOps.size(), depth + 1) << style;
        }
    }
}

// Collapses a tool to zero length. It must then be Empty(), draw nothing and not be hit in its
// body, while the undo record remains to bring it back.
TEST(TeachTools, HandleDraggedOntoTheStartLeavesAToolThatIsNotHit)
{
    Prepare();
    for (int style : kTools) {
        auto n = Place(style, {100, 300}, {300, 300});
        auto* t = static_cast<NodeBase_Teach*>(n.get());
        const QRect rotateBefore = t->rotateRect;
        const QPoint grab =
            style == kCompasses ? QPoint(rotateBefore.left() + 1, rotateBefore.top() + 1) : QPoint(300, 300);
        ASSERT_EQ(n->HitTest(grab.x(), grab.y()), kHitTransform) << style;
        n->MouseStart(grab.x(), grab.y());
        n->MouseMove(grab.x() - 100, grab.y());
        // The release is 200 pixels left of the press, which carries the end from (300, 300) onto
        // the start at (100, 300).
        n->MouseEnd(grab.x() - 200, grab.y());
        ASSERT_TRUE(t->Empty()) << style;
        EXPECT_EQ(n->HitTest(150, 310), kHitNone) << style << ": the body is gone";
        EXPECT_EQ(t->rotateRect, rotateBefore) << style << ": the handle keeps its last place";
        const QImage img = Render(*n, Qt::white);
        // Looks over the whole picture for a pixel that is not white, so the handle that kept its
        // place must not be painted either.
        EXPECT_EQ(Count(img, img.rect(), [](QRgb p) { return p != qRgb(255, 255, 255); }), 0) << style;
        n->Undo();
        EXPECT_FALSE(t->Empty());
        EXPECT_TRUE(t->region.has_value()) << style << ": the body is back";
    }
}

// Runs twelve placements per tool, three starts times four drags, with lengths from one pixel to
// 200000. No time is measured; work that grew with the length would show as a very slow run.
TEST(TeachTools, FarOutLongAndTinyToolsDrawWithBoundedWork)
{
    Prepare();
    const int far = 100000;
    for (int style : kTools) {
        for (QPoint a : {QPoint(0, 0), QPoint(far, far), QPoint(-far, -far)}) {
            for (QPoint d : {QPoint(1, 0), QPoint(0, -1), QPoint(2 * far, 7), QPoint(-3, 2203)}) {
                auto n = Place(style, a, a + d);
                Render(*n, Qt::white, QSize(200, 200));
                // Brings the start to (50, 50), inside the picture, where the first render may
                // have had the tool wholly outside.
                n->Offset(-a.x() + 50, -a.y() + 50, true);
                const QImage img = Render(*n, Qt::black, QSize(200, 200));
                EXPECT_TRUE(n->Bounds().isValid()) << style;
            }
        }
    }
}

// Runs the tools through BoardCore, which adds what a lone node lacks: the page's node list, its
// undo records, the current style and the node being dragged.
class BoardTools : public ::testing::Test {
protected:
    // Stands in for the window, so that the core finds its board visible although none is shown.
    struct Visible : BoardHost {
        bool IsBoardVisible() const override { return true; }
    };
    void SetUp() override
    {
        Prepare();
        core.SetHost(&host);
        core.SetWidth(5);
        core.SetColor(RGB(0, 0, 255));
        // Node() and Count() read the current page. A fresh page already holds one node, so the
        // first tool placed is Node(1).
        core.BoardFunc(kAppendPage);
    }
    // Unhooks the host before the members go. host is also declared ahead of core and so destroyed
    // after it.
    void TearDown() override { core.SetHost(nullptr); }
    // Multiplying before dividing keeps the integer steps even: 100 to 300 in four steps gives
    // 150, 200, 250 and 300. The last move is already at b, so the release adds no distance.
    void Drag(QPoint a, QPoint b, int steps = 4)
    {
        core.OnLButtonDown(a.x(), a.y());
        for (int i = 1; i <= steps; ++i)
            core.OnMouseMove(a.x() + (b.x() - a.x()) * i / steps, a.y() + (b.y() - a.y()) * i / steps);
        core.OnLButtonUp(b.x(), b.y());
    }
    // Gives null past the end of the list instead of reading beyond it. The page keeps ownership.
    NodeBase* Node(size_t i) { return i < core.CurPage()->nodes.size() ? core.CurPage()->nodes[i].get() : nullptr; }
    size_t Count() { return core.CurPage()->nodes.size(); }

    Visible host;
    BoardCore core;
};

// The style is set in each round because placing a tool returns the board to select. Undo hides
// the node but leaves it in the list, so its index is taken anew; the undone record no longer
// counts in undoOps.
TEST_F(BoardTools, EachToolIsPlacedThenTheBoardSelects)
{
    for (int style : kTools) {
        core.SetType(style);
        const size_t before = Count();
        Drag({100, 300}, {300, 300});
        ASSERT_EQ(Count(), before + 1) << style;
        EXPECT_EQ(Node(before)->GetType(), style);
        EXPECT_EQ(core.Style(), kSelect) << style;
        EXPECT_EQ(core.CurPage()->undoOps.size(), 1u) << style;
        core.BoardFunc(kUndo);
        EXPECT_TRUE(Node(before)->hidden) << style;
    }
}

// A press and release on one point has no length. It must leave no node, record or capture behind,
// yet the style still falls back to select. The one node counted is the page's own.
TEST_F(BoardTools, ATapInAToolStyleAddsNothing)
{
    for (int style : kTools) {
        core.SetType(style);
        core.OnLButtonDown(200, 200);
        core.OnLButtonUp(200, 200);
        EXPECT_EQ(Count(), 1u) << style;
        EXPECT_TRUE(core.CurPage()->undoOps.empty()) << style;
        EXPECT_EQ(core.Style(), kSelect) << style;
        EXPECT_EQ(core.Current(), nullptr);
        EXPECT_FALSE(core.Capturing());
    }
}

TEST_F(BoardTools, CloseIconRemovesAndUndoBringsBack)
{
    core.SetType(kRuler);
    Drag({100, 300}, {300, 300});
    NodeBase* ruler = Node(1);
    core.OnLButtonDown(295, 368);
    core.OnLButtonUp(295, 368);
    // Removal sets hidden and keeps the node, so the pointer taken before stays valid and undo has
    // something to show again.
    EXPECT_TRUE(ruler->hidden);
    EXPECT_EQ(ruler->HitTest(200, 340), kHitNone);
    core.BoardFunc(kUndo);
    EXPECT_FALSE(ruler->hidden);
    EXPECT_EQ(QPoint(ruler->x2, ruler->y2), QPoint(300, 300));
    EXPECT_EQ(ruler->HitTest(200, 340), kHitMove);
}

TEST_F(BoardTools, MovedAndTurnedThroughTheBoardThenUndone)
{
    core.SetType(kProtractor);
    Drag({100, 300}, {300, 300});
    NodeBase* p = Node(1);
    Drag({150, 290}, {250, 390}); // the body: moved by (100, 100)
    EXPECT_EQ(QPoint(p->x1, p->y1), QPoint(200, 400));
    // After the move the end is at (400, 400), so the press there takes the handle and not the
    // body.
    Drag({400, 400}, {400, 500}); // the handle: turned down
    EXPECT_EQ(QPoint(p->x2, p->y2), QPoint(400, 500));
    EXPECT_EQ(core.CurPage()->undoOps.size(), 3u);
    core.BoardFunc(kUndo);
    EXPECT_EQ(QPoint(p->x2, p->y2), QPoint(400, 400));
    core.BoardFunc(kUndo);
    EXPECT_EQ(QPoint(p->x1, p->y1), QPoint(100, 300));
    EXPECT_EQ(p->HitTest(150, 290), kHitMove) << "regions follow the undo";
    core.BoardFunc(kRedo);
    core.BoardFunc(kRedo);
    EXPECT_EQ(QPoint(p->x2, p->y2), QPoint(400, 500));
    // A press that changes nothing leaves no record.
    core.OnLButtonDown(300, 450);
    core.OnLButtonUp(300, 450);
    EXPECT_EQ(core.CurPage()->undoOps.size(), 3u);
}

// The grip lies 10 below the pencil point. Dragging it sweeps an arc; the release adds a circle
// node and leaves the compasses turned, both in a single record, so undo and redo must treat them
// together.
TEST_F(BoardTools, CompassesArcIsOneUndoStepThatPutsThePencilBack)
{
    core.SetType(kCompasses);
    Drag({400, 400}, {500, 400});
    auto* c = static_cast<Node_Compasses*>(Node(1));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->radius, 100);
    EXPECT_EQ(core.Style(), kSelect);

    // A press in the grip without moving adds nothing.
    core.OnLButtonDown(500, 410);
    core.OnLButtonUp(500, 410);
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(core.CurPage()->undoOps.size(), 1u);
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(500, 400));

    // A quarter turn clockwise on the screen, from three to six o'clock.
    core.OnLButtonDown(500, 410);
    EXPECT_EQ(core.Current(), c);
    for (int deg = 5; deg <= 90; deg += 5) {
        // Screen y grows downward, so rising angles run clockwise. The mouse keeps 150 from the
        // needle, outside the radius of 100, to show that the pencil follows its angle and not its
        // distance.
        const double a = deg * M_PI / 180;
        core.OnMouseMove(400 + int(std::lround(150 * std::cos(a))), 400 + int(std::lround(150 * std::sin(a))));
        EXPECT_NEAR(std::hypot(c->x2 - 400, c->y2 - 400), 100, 1.5) << "the pencil stays on the circle";
    }
    EXPECT_TRUE(c->arcShown);
    core.OnLButtonUp(400, 550);
    // The grabbed compasses went to the end of the page, the arc after them.
    ASSERT_EQ(Count(), 4u);
    // The list grew from 2 to 4 for one new node: the compasses now sit at index 2, while index 1
    // keeps a slot.
    EXPECT_EQ(Node(2), c);
    auto* arc = dynamic_cast<Node_Circle*>(Node(3));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(QPoint(arc->x1, arc->y1), QPoint(400, 400));
    EXPECT_DOUBLE_EQ(arc->radius, 100);
    // Pressed at 5.7 degrees, the first move at 5 grew it backwards.
    EXPECT_NEAR(arc->arcStart, 5.0, 0.1);
    // From the start at 5 degrees to the last move at 90 makes 85.
    EXPECT_NEAR(arc->arcSweep, 85.0, 0.1);
    // Not the board's pen, which SetUp made blue and 5 wide: the arc has its own colour and width.
    EXPECT_EQ(arc->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(arc->GetWidth(), 3);
    EXPECT_EQ(c->GetColor(), RGB(255, 0, 0)) << "the compasses carry the arc's colour";
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(400, 500));
    EXPECT_FALSE(c->arcShown);
    EXPECT_EQ(core.CurPage()->undoOps.size(), 2u) << "compasses and arc, one record";
    // The top of the circle lies outside the drawn quarter, yet it is hit: picking follows the
    // full circle.
    EXPECT_EQ(arc->HitTest(400, 300), kHitMove);

    core.BoardFunc(kUndo);
    EXPECT_TRUE(arc->hidden);
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(500, 400)) << "the pencil is back";
    EXPECT_FALSE(c->hidden);
    EXPECT_EQ(c->HitTest(500, 410), kHitArc) << "the grip is back with the pencil";
    core.BoardFunc(kRedo);
    EXPECT_FALSE(arc->hidden);
    EXPECT_EQ(QPoint(c->x2, c->y2), QPoint(400, 500));
}

TEST_F(BoardTools, CompassesOpenedByTheLeadRadiusAndRegionsFollowAtOnce)
{
    core.SetType(kCompasses);
    Drag({400, 400}, {500, 400});
    auto* c = static_cast<Node_Compasses*>(Node(1));
    const QRect lead = c->rotateRect;
    const QPoint grab(lead.left() + 1, lead.top() + 1);
    ASSERT_EQ(c->HitTest(grab.x(), grab.y()), kHitTransform);
    core.OnLButtonDown(grab.x(), grab.y());
    core.OnMouseMove(grab.x() + 50, grab.y());
    EXPECT_DOUBLE_EQ(c->radius, 150) << "no lag of one move";
    core.OnLButtonUp(grab.x() + 100, grab.y());
    EXPECT_DOUBLE_EQ(c->radius, 200);
    EXPECT_EQ(c->HitTest(600, 410), kHitArc);
    // Opened wider than both legs: still drawn and hit.
    core.OnLButtonDown(600, 410);
    core.OnLButtonUp(600, 410);
    // From here the node is driven directly. HitTest sets the state for MouseStart, and a shift of
    // 2000 takes the pencil from 600 to 2600, a radius of 2200.
    c->HitTest(c->rotateRect.left() + 1, c->rotateRect.top() + 1);
    c->MouseStart(c->rotateRect.left() + 1, c->rotateRect.top() + 1);
    c->MouseEnd(c->rotateRect.left() + 2001, c->rotateRect.top() + 1);
    EXPECT_GT(c->radius, 2000);
    // Legs spread this far leave no height for the hinge, so it falls on the line between needle
    // and pencil at the midpoint, (1500, 400).
    EXPECT_EQ(c->Figure().hinge, QPoint((400 + c->x2) / 2, 400));

    // A pan moves the close icon and the grip with the figure.
    const QPoint close = c->closeRect.center();
    core.SetType(kPan);
    Drag({10, 10}, {60, 30});
    EXPECT_EQ(c->HitTest(close.x() + 50, close.y() + 20), kHitClose);
    EXPECT_EQ(c->HitTest(c->x2, c->y2 + 10), kHitArc);
}

TEST_F(BoardTools, SolidsAreDrawnMovedAndPickedByAnEdgeAfterAPan)
{
    core.SetType(kCube);
    Drag({100, 200}, {200, 300});
    core.SetType(kCylinder);
    Drag({400, 100}, {500, 300});
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(core.Style(), kCylinder) << "shapes keep their style";
    auto* cube = static_cast<Node_Cube*>(Node(1));
    // The back face is the front one shifted by (50, -58), so the corner (100, 200) gives (150,
    // 142).
    EXPECT_EQ(cube->corners[4], QPoint(150, 142));
    EXPECT_EQ(cube->HitTest(180, 280), kHitNone) << "inside the front face";
    EXPECT_EQ(cube->HitTest(150, 201), kHitMove) << "on an edge";
    EXPECT_EQ(cube->HitTest(150, 192), kHitMove) << "a hidden edge too";

    core.SetType(kPan);
    Drag({10, 10}, {40, 50});
    core.SetType(kSelect);
    // The pan shifted the cube by (30, 40), which puts its top edge at y = 240; one pixel below
    // still picks it.
    core.OnLButtonDown(180, 241);
    EXPECT_EQ(core.Current(), cube) << "the cube where it is drawn after the pan";
    core.OnMouseMove(200, 241);
    core.OnLButtonUp(230, 241);
    EXPECT_EQ(QPoint(cube->x1, cube->y1), QPoint(180, 240));
    NodeBase* cylinder = Node(2);
    core.OnLButtonDown(431, 250);
    EXPECT_EQ(core.Current(), cylinder) << "the cylinder by its side";
    // A press without a move leaves no record, so the undo that follows takes back the cube's
    // move. The pan stays: the cube returns to (130, 240), not to (100, 200).
    core.OnLButtonUp(431, 250);
    core.BoardFunc(kUndo);
    EXPECT_EQ(QPoint(cube->x1, cube->y1), QPoint(130, 240));
    EXPECT_EQ(cube->HitTest(180, 241), kHitMove);
}

// The ellipses reach 60 above and below y = 100 and y = 300. That puts the near half of the bottom
// at 360, its far half at 240 and the far half of the top at 40, where the strips are counted.
TEST(Solids, CylinderHidesItsFarHalfAndCubeItsBackCorner)
{
    Prepare();
    auto cyl = Place(kCylinder, {100, 100}, {300, 300}, RGB(0, 0, 255), 3);
    QImage img = Render(*cyl, Qt::white);
    auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100; };
    // Catches the dark dots of hidden lines; white and the blue pen both fail on the blue channel.
    auto grey = [](QRgb p) { return qRed(p) < 100 && qBlue(p) < 100; };
    EXPECT_GT(Count(img, QRect(195, 356, 11, 8), blue), 5) << "the near half of the bottom";
    EXPECT_EQ(Count(img, QRect(195, 236, 11, 8), blue), 0) << "the far half is not solid";
    EXPECT_GT(Count(img, QRect(190, 237, 21, 6), grey), 2) << "but dotted";
    EXPECT_GT(Count(img, QRect(195, 36, 11, 8), blue), 5) << "the far half of the top is seen";

    auto cube = Place(kCube, {100, 200}, {200, 300}, RGB(0, 0, 255), 3);
    img = Render(*cube, Qt::white);
    EXPECT_EQ(Count(img, QRect(148, 210, 5, 20), blue), 0) << "the hidden edge p7-p4 is not solid";
    EXPECT_GT(Count(img, QRect(148, 210, 5, 20), grey), 2) << "but dotted";
    EXPECT_GT(Count(img, QRect(248, 210, 5, 20), blue), 10) << "p5-p6 is seen";
}

// Joins core and canvas without a window, so the test itself calls the canvas between the mouse
// events.
TEST(TeachCanvas, DraggingAToolRepaintsOnlyWhereItWasAndIs)
{
    Prepare();
    BoardCore core;
    BoardCanvas canvas;
    canvas.Resize(QSize(1920, 1080));
    core.BoardFunc(kAppendPage);
    core.SetType(kRuler);
    core.OnLButtonDown(100, 300);
    core.OnMouseMove(500, 300);
    core.OnLButtonUp(900, 300);
    canvas.Erase(core);
    ASSERT_EQ(core.Style(), kSelect);
    core.OnLButtonDown(500, 340);
    canvas.Apply(core, Repaint::Of(Repaint::All));
    core.OnMouseMove(510, 350);
    // The ruler now starts at (110, 310). The pixel read below, (115, 320), is on its long tick
    // and also inside the ruler's old body, which must not affect the tick's colour.
    const QRect dirty = canvas.ComposeCurrent(core.Current());
    EXPECT_FALSE(dirty.isEmpty());
    EXPECT_LT(dirty.height(), 300) << "not the whole frame";
    // The changed area must include the old place, or the ruler would leave a trail there.
    EXPECT_TRUE(dirty.contains(QRect(100, 300, 800, 80)));
    // The ticks are read from the page, not from the tool drawn before.
    EXPECT_TRUE(Near(canvas.Frame().pixel(115, 320), Qt::black));
    core.OnLButtonUp(510, 350);
}

} // namespace
