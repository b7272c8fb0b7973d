// The end of a gesture as each kind of tool makes it: the board takes the
// press and the moves, the tool of the gesture's style is handed the release
// itself, and the page, its records, the style and the followed node show
// what the tool did.
#include <QApplication>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardCore.h"
#include "BoardGlobals.h"
#include "BoardTool.h"
#include "DrawBoard.h"
#include "DrawTestApp.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Choose.h"
#include "TestNodes.h"

namespace {

// What the board follows once the release is over.
enum class Follows { Nothing, OwnNode, PageNode };

// One gesture and what it must leave behind. The two added counts are measured from the page as
// `lay` left it, so laid nodes and their records are not part of them. Style, capture and followed
// node are the board's state right after the release.
struct ReleaseCase {
    std::string name;
    int style;
    // Lays what the gesture acts on into the page.
    std::function<void(BoardPage&)> lay;
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    size_t nodesAdded;
    size_t recordsAdded;
    int recordKind; // of the newest record when one is added
    int styleAfter;
    bool capturingAfter;
    Follows follows;
    // The kind the tool's own Release answers, compared before anything else reaches the board.
    Repaint::Kind repaint;
};

// A quarter turn of the pencil round a compasses' needle at (400, 400).
std::vector<QPoint> QuarterTurn()
{
    std::vector<QPoint> pts;
    // From 5 to 90 degrees in steps of 5, so 18 points at radius 150. The first is (549, 413) and
    // the last (400, 550), which is also where the arc case releases.
    for (int deg = 5; deg <= 90; deg += 5) {
        const double a = deg * M_PI / 180;
        // Rounded, not cut off: at 30 degrees the sine can come out a hair below 0.5, and a plain
        // int cast would turn 75 into 74.
        pts.emplace_back(400 + int(std::lround(150 * std::cos(a))), 400 + int(std::lround(150 * std::sin(a))));
    }
    return pts;
}

// Adds the box together with the record an append leaves, so the page looks as if the box had been
// drawn. The record names place 1 because a new page already holds one entry at place 0.
void LayBox(BoardPage& page)
{
    page.nodes.emplace_back(MakeBox(100, 100, 200, 200));
    page.PushPageOp(kPageAppend, {1}, {1});
}

// Drives the node through start, move and end directly, without the board, so no gesture runs and
// no record is made for it. The record is therefore pushed by hand, again for place 1.
void LayCompasses(BoardPage& page)
{
    std::unique_ptr<NodeBase> c = CreateNode(0, {}, kCompasses, 1);
    c->MouseStart(400, 400);
    c->MouseMove(500, 400);
    c->MouseEnd(500, 400);
    page.nodes.push_back(std::move(c));
    page.PushPageOp(kPageAppend, {1}, {1});
}

const std::vector<ReleaseCase>& Cases()
{
    // Built at the first call and kept, so the returned reference stays valid. The values are
    // positional: after the release point come nodes added, records added, record kind, style,
    // capturing, followed node and repaint. A record kind of 0 stands beside zero records and is
    // not compared. The arc and the area cut add two nodes but one record, which the single undo
    // in the test relies on.
    static const std::vector<ReleaseCase> cases = {
        {"pencil stroke",
         kPencil,
         {},
         {100, 100},
         {{120, 110}},
         {140, 120},
         1,
         1,
         kPageAppend,
         kPencil,
         false,
         Follows::Nothing,
         Repaint::Newest},
        {"line",
         kLine,
         {},
         {100, 100},
         {{150, 120}},
         {200, 140},
         1,
         1,
         kPageAppend,
         kLine,
         false,
         Follows::Nothing,
         Repaint::Newest},
        {"point eraser",
         kPointEraser,
         {},
         {100, 100},
         {{130, 100}},
         {160, 100},
         1,
         1,
         kPageAppend,
         kPointEraser,
         false,
         Follows::Nothing,
         Repaint::Newest},
        {"ruler laid",
         kRuler,
         {},
         {100, 300},
         {{200, 300}},
         {300, 300},
         1,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::Newest},
        {"compasses laid",
         kCompasses,
         {},
         {400, 400},
         {{450, 400}},
         {500, 400},
         1,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::Newest},
        {"protractor tapped",
         kProtractor,
         {},
         {200, 200},
         {},
         {200, 200},
         0,
         0,
         0,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::Current},
        {"set square dragged back to its press",
         kTriangular30,
         {},
         {200, 200},
         {{260, 200}},
         {200, 200},
         0,
         0,
         0,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::Current},
        {"text box",
         kText,
         {},
         {100, 100},
         {{250, 150}},
         {400, 200},
         1,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::PageNode,
         Repaint::Newest},
        {"polygon's first side",
         kPolygon,
         {},
         {100, 100},
         {{150, 100}},
         {200, 100},
         0,
         0,
         0,
         kPolygon,
         true,
         Follows::OwnNode,
         Repaint::None},
        {"pan",
         kPan,
         LayBox,
         {300, 300},
         {{320, 290}},
         {330, 280},
         0,
         1,
         kPagePan,
         kPan,
         false,
         Follows::Nothing,
         Repaint::All},
        {"pan back to its press",
         kPan,
         LayBox,
         {300, 300},
         {{320, 290}},
         {300, 300},
         0,
         0,
         0,
         kPan,
         false,
         Follows::Nothing,
         Repaint::All},
        {"select moves a shape",
         kSelect,
         LayBox,
         {150, 150},
         {{170, 160}},
         {200, 180},
         1,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::All},
        {"select clicks a shape",
         kSelect,
         LayBox,
         {150, 150},
         {},
         {150, 150},
         0,
         0,
         0,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::All},
        {"select on nothing",
         kSelect,
         LayBox,
         {700, 700},
         {},
         {700, 700},
         0,
         0,
         0,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::None},
        {"compasses draw an arc",
         kSelect,
         LayCompasses,
         {500, 410},
         QuarterTurn(),
         {400, 550},
         2,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::Nothing,
         Repaint::All},
        {"area cut",
         kChoose,
         LayBox,
         {80, 80},
         {{150, 150}},
         {220, 220},
         2,
         1,
         kPageAppend,
         kSelect,
         false,
         Follows::OwnNode,
         Repaint::All},
    };
    return cases;
}

// Gives each test its own board core with one page, shown in a real widget. The page has to exist
// before a test body runs, because the bodies dereference CurPage() without a check.
class ReleaseBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the DrawBoard is made, since Qt cannot construct a widget without an
        // application object.
        TestApp();
        SetBoardScreenSize({1920, 1080});
        // The cut folder is set on the class, not on a node, so it outlives this test unless
        // TearDown resets it.
        Node_Choose::SetCutFolder(dir.path());
        core.BoardFunc(kAppendPage);
        board = std::make_unique<DrawBoard>(core);
        board->show();
        // Lets the pending show and paint events run, so the widget has been through them before
        // the first gesture.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The widget was built on `core` and goes before it; the declaration order below gives the
        // same order if the fixture is destroyed without this.
        board.reset();
        // Reset while `dir` still exists: the temporary folder is removed with the fixture, and a
        // later test must not be left pointing at it.
        Node_Choose::SetCutFolder({});
    }

    QTemporaryDir dir;
    BoardCore core;
    std::unique_ptr<DrawBoard> board;
};

class ToolRelease : public ReleaseBoard, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ToolRelease, TheToolEndsItsGesture)
{
    const ReleaseCase& c = GetParam();
    BoardPage& page = *core.CurPage();
    if (c.lay)
        c.lay(page);
    // Counted after the laying, so the checks below see only what the gesture added.
    const size_t nodes = page.nodes.size();
    const size_t records = page.undoOps.size();

    // The style has to be set before the press, because the press picks the tool that owns the
    // gesture.
    core.SetType(c.style);
    core.OnLButtonDown(c.press.x(), c.press.y());
    for (QPoint m : c.moves)
        core.OnMouseMove(m.x(), m.y());
    // The release goes to the tool, not through the board's mouse input.
    BoardTool* tool = core.Tool(c.style);
    // This is the tool the board keeps for the style, the same object that took the press, so what
    // it stored then, such as pressIndex_ and pressPoint_, is there for the release.
    ASSERT_NE(tool, nullptr);
    const Repaint r = tool->Release(core, c.release.x(), c.release.y());

    EXPECT_EQ(r.kind, c.repaint);
    EXPECT_EQ(page.nodes.size(), nodes + c.nodesAdded);
    // Stops the test on a mismatch, since back() below would be undefined on an empty list.
    ASSERT_EQ(page.undoOps.size(), records + c.recordsAdded);
    if (c.recordsAdded > 0) {
        EXPECT_EQ(page.undoOps.back().kind, c.recordKind);
    }
    EXPECT_EQ(core.Style(), c.styleAfter);
    EXPECT_EQ(core.Capturing(), c.capturingAfter);
    switch (c.follows) {
    case Follows::Nothing:
        EXPECT_EQ(core.Current(), nullptr);
        break;
    case Follows::OwnNode:
        // An assertion that stops the test, so the checks on the followed node never run on null.
        ASSERT_NE(core.Current(), nullptr);
        EXPECT_TRUE(core.OwnsCurrent());
        break;
    case Follows::PageNode:
        ASSERT_NE(core.Current(), nullptr);
        EXPECT_FALSE(core.OwnsCurrent());
        // A node that is followed but not owned has already moved into the page, and as the newest
        // node it is the last one there.
        EXPECT_EQ(core.Current(), page.nodes.back().get()) << "followed in its page";
        break;
    }

    // Whatever the release added is one undo step (a text's first, once
    // typed, is another matter: TextTest).
    core.CommitText();
    if (c.recordsAdded > 0 && c.style != kText) {
        core.SetType(kSelect);
        // One undo must hide everything the release added, so both nodes of an arc or a cut go
        // together. Undone nodes stay in the list with `hidden` set. A pan adds a record but no
        // node, so for it the loop has nothing to check.
        core.Undo();
        for (size_t i = nodes; i < page.nodes.size(); ++i)
            if (page.nodes[i]) {
                EXPECT_TRUE(page.nodes[i]->hidden) << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolRelease, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names. "polygon's first side" becomes
                             // "polygon_s_first_side", so two cases must not differ in punctuation
                             // alone.
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A style change while a gesture runs does not take the release from the
// tool that took the press.
TEST_F(ReleaseBoard, TheToolOfThePressGetsTheRelease)
{
    BoardPage& page = *core.CurPage();
    core.SetType(kPencil);
    core.OnLButtonDown(100, 100);
    core.OnMouseMove(120, 110);
    // Switches the style in mid-gesture; the move and the release after it must still reach the
    // pencil.
    core.SetType(kPan);
    core.OnMouseMove(140, 120);
    core.OnLButtonUp(160, 130);
    // Two, because a new page starts with one entry and the stroke is the second.
    ASSERT_EQ(page.nodes.size(), 2u) << "the stroke is on the page";
    ASSERT_EQ(page.undoOps.size(), 1u);
    EXPECT_EQ(page.undoOps.back().kind, kPageAppend) << "and the page did not pan";
    // The switch itself is kept, so only the running gesture stays with the pencil.
    EXPECT_EQ(core.Style(), kPan);
    EXPECT_FALSE(core.Capturing());
}

} // namespace
