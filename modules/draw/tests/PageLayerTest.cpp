// The page picture the canvas keeps from one repaint to the next against a
// plain paint of the same page, pixel for pixel, along a lesson's steps.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "DrawTestApp.h"
#include "Node_Pencil.h"

namespace {

const QSize kScreen(400, 300);

// Collects what the board asks to repaint, as the window does.
class Collect : public BoardHost {
public:
    void Invalidate(const Repaint& r) override { pending |= r; }
    bool IsBoardVisible() const override { return true; }
    Repaint pending;
};

// A picture of the whole page drawn by a canvas that has kept nothing.
QImage PlainPaint(BoardCore& core)
{
    BoardCanvas plain;
    plain.Resize(kScreen);
    plain.Erase(core);
    return plain.Page();
}

void Stroke(BoardCore& core, int style, int width, COLORREF color, QPoint from, QPoint to, int wobble)
{
    core.SetType(style);
    core.SetWidth(width);
    core.SetColor(color);
    core.OnLButtonDown(from.x(), from.y());
    for (int i = 1; i <= 12; ++i) {
        const QPoint at = from + (to - from) * i / 12 + QPoint(0, (i % 2 ? wobble : -wobble));
        core.OnMouseMove(at.x(), at.y());
    }
    core.OnLButtonUp(to.x(), to.y());
}

class PageLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        SetBoardScreenSize(kScreen);
        canvas.Resize(kScreen);
        core.SetHost(&host);
        core.BoardFunc(kAppendPage);
        // Crossing strokes of every kind: where one is redrawn the others
        // under and over it must come back as they were.
        Stroke(core, kPencil, 5, RGB(200, 30, 30), {20, 40}, {380, 260}, 6);
        Stroke(core, kBrush, 9, RGB(30, 30, 200), {20, 260}, {380, 40}, 4);
        Stroke(core, kFlour, 14, RGB(250, 240, 60), {10, 150}, {390, 150}, 3);
        Stroke(core, kDash, 3, RGB(20, 140, 20), {200, 10}, {200, 290}, 5);
        Stroke(core, kRect, 4, RGB(90, 0, 90), {120, 100}, {280, 200}, 0);
        Paint();
    }
    // Repaints as the window does and returns the frame area it changed.
    QRect Paint()
    {
        const QRect changed = canvas.Apply(core, host.pending);
        host.pending = Repaint();
        return changed;
    }
    void RepaintAll() { host.pending |= Repaint::Of(Repaint::All); }

    Collect host;
    BoardCore core;
    BoardCanvas canvas;
};

TEST_F(PageLayerTest, KeptPictureEqualsAPlainPaintAfterEveryStep)
{
    QTemporaryDir dir;
    const QString desk = dir.filePath(QStringLiteral("desk.png"));
    {
        QImage img(kScreen, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(40, 90, 160));
        p.fillRect(50, 50, 200, 120, QColor(240, 240, 230));
        ASSERT_TRUE(img.save(desk));
    }
    struct Step {
        const char* name;
        std::function<void()> act;
        bool whole; // the step changes the whole page
    };
    const std::vector<Step> steps = {
        {"add a stroke",
         [&] {
             Stroke(core, kPencil, 7, RGB(0, 0, 0), {60, 280}, {340, 30}, 8);
         },
         false},
        {"undo it", [&] { core.Undo(); }, false},
        {"undo the shape", [&] { core.Undo(); }, false},
        {"redo both", [&] { core.Redo(), core.Redo(); }, false},
        {"point eraser over the crossing",
         [&] {
             Stroke(core, kPointEraser, 10, 0, {150, 120}, {250, 180}, 2);
         },
         false},
        {"stroke over the erased area",
         [&] {
             Stroke(core, kBrush, 6, RGB(0, 120, 120), {100, 200}, {300, 100}, 3);
         },
         false},
        {"undo the stroke and the eraser", [&] { core.Undo(), core.Undo(); }, false},
        {"area eraser",
         [&] {
             Stroke(core, kAreaEraser, 1, 0, {30, 30}, {120, 90}, 0);
         },
         false},
        {"next page", [&] { core.BoardFunc(kNextPage); }, true},
        {"a stroke there",
         [&] {
             Stroke(core, kPencil, 4, RGB(0, 90, 0), {30, 30}, {370, 270}, 5);
         },
         false},
        {"back to the first page", [&] { core.BoardFunc(kPreviousPage); }, true},
        {"undo the area eraser", [&] { core.Undo(); }, false},
        {"background colour", [&] { core.CurPage()->BackgroundNode()->SetColor(RGB(250, 230, 200)), RepaintAll(); },
         true},
        {"background picture", [&] { core.CurPage()->BackgroundNode()->SetString(desk), RepaintAll(); }, true},
        {"undo on the picture", [&] { core.Undo(); }, false},
        {"clear the page", [&] { core.BoardFunc(kClearPage); }, true},
        {"undo the clearing", [&] { core.Undo(); }, true},
        {"forward to the second page", [&] { core.BoardFunc(kNextPage); }, true},
        {"whiteboard list and back", [&] { core.SelectPageList(0), core.SelectPageList(1); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        const QRect changed = Paint();
        const QImage plain = PlainPaint(core);
        EXPECT_TRUE(canvas.Page() == plain) << s.name;
        EXPECT_TRUE(canvas.Frame() == plain) << s.name;
        if (!s.whole) {
            EXPECT_LT(changed.width() * changed.height(), kScreen.width() * kScreen.height()) << s.name;
        }
    }
}

// A pencil stroke that counts how often it is drawn.
class CountedPencil : public Node_Pencil {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override
    {
        ++draws;
        Node_Pencil::Draw(p, ctx);
    }
    std::atomic<int> draws{0};
};

CountedPencil* AddCounted(BoardPage* page, std::vector<QPoint> pts)
{
    auto* n = new CountedPencil;
    n->SetType(kPencil);
    n->SetWidth(3);
    n->SetColor(RGB(0, 0, 0));
    n->MouseStart(pts[0].x(), pts[0].y());
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        n->MouseMove(pts[i].x(), pts[i].y());
    n->MouseEnd(pts.back().x(), pts.back().y());
    page->nodes.emplace_back(n);
    return n;
}

TEST_F(PageLayerTest, UndoRedrawsTheTilesAStrokeTouchedNotItsWholeBox)
{
    // A stroke in the top right corner, inside the box of a long diagonal
    // stroke but far from its line, and one the diagonal crosses.
    CountedPencil* aside = AddCounted(core.CurPage(), {{330, 20}, {340, 25}, {350, 20}, {360, 25}, {370, 20}});
    CountedPencil* crossed = AddCounted(core.CurPage(), {{150, 140}, {160, 150}, {170, 160}, {180, 150}, {190, 140}});
    host.pending |= Repaint::Of(Repaint::All);
    Paint();
    Stroke(core, kPencil, 3, RGB(0, 0, 0), {10, 10}, {390, 290}, 1);
    Paint();
    const int asideBefore = aside->draws, crossedBefore = crossed->draws;
    core.Undo();
    Paint();
    EXPECT_EQ(aside->draws, asideBefore);
    EXPECT_GT(crossed->draws, crossedBefore);
    EXPECT_TRUE(canvas.Page() == PlainPaint(core));
}

} // namespace
