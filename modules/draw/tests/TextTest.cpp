/*
 * Sends Qt mouse, key and input-method events to a DrawBoard window and checks what becomes of the
 * text boxes on its page. A drag in the text style makes a Node_Text; one editor and one settings
 * bar, reached through static calls, serve whichever box is being edited. While editing, the text
 * lives in the editor, so a test has to end the edit, by a press elsewhere, a page change or a
 * dropped selection, before GetString() shows it. Pixels are read from the canvas page after
 * FlushErase().
 */
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "BoardGlobals.h"
#include "CTextSetDlg.h"
#include "ColorButton.h"
#include "DrawBoard.h"
#include "NodeType.h"
#include "Node_Text.h"
#include "DrawTestApp.h"
#include "TextFont.h"
#include "TxtEdit.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    // True for a press, a move and a double click, during which the left button is held. Qt names
    // no causing button for a move but still lists the held one.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    // sendEvent delivers at once, so the board has handled the event when this returns.
    QApplication::sendEvent(w, &e);
}

// Looks for one exact match, since a glyph's edges are blended and the pure colour is left to its
// core. The area is not clipped, so it must lie inside the image.
bool Ink(const QImage& img, QRect area, QRgb ink)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == ink)
                return true;
    return false;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        core.BoardFunc(5);
        board = std::make_unique<DrawBoard>(core);
        board->show();
        QApplication::processEvents();
    }
    // The window is built on core, so it goes first.
    void TearDown() override { board.reset(); }

    void Drag(QPoint from, QPoint to)
    {
        Mouse(board.get(), QEvent::MouseButtonPress, from);
        Mouse(board.get(), QEvent::MouseMove, (from + to) / 2);
        Mouse(board.get(), QEvent::MouseMove, to);
        Mouse(board.get(), QEvent::MouseButtonRelease, to);
    }
    void Click(QPoint at)
    {
        Mouse(board.get(), QEvent::MouseButtonPress, at);
        Mouse(board.get(), QEvent::MouseButtonRelease, at);
    }
    // Follows Qt's own order for a double click: press, release, double click, release.
    void DoubleClick(QPoint at)
    {
        Click(at);
        Mouse(board.get(), QEvent::MouseButtonDblClick, at);
        Mouse(board.get(), QEvent::MouseButtonRelease, at);
    }
    // A new text box dragged open in the text style.
    Node_Text* Open(QPoint from, QPoint to)
    {
        // Needed for each new box, because the board returns to select once one is open.
        core.SetType(kText);
        Drag(from, to);
        return dynamic_cast<Node_Text*>(core.Current());
    }
    // A text box from (100, 100) to (400, 200) reading "box", committed and
    // then selected by a press inside it.
    Node_Text* SelectedBox()
    {
        Node_Text* t = Open({100, 100}, {400, 200});
        QTest::keyClicks(Editor(), "box");
        // The first press ends the edit, the second selects the box. A single press does not open
        // the editor again; that takes a double click.
        Click({700, 500});
        Click({150, 150});
        return t;
    }
    TxtEdit* Editor() { return Node_Text::Editor(); }
    CTextSetDlg* Bar() { return Node_Text::Bar(); }
    BoardPage& Page() { return *core.CurPage(); }

    BoardCore core;
    std::unique_ptr<DrawBoard> board;
};

TEST_F(TextTest, TypedTextIsCommittedByAPressElsewhere)
{
    Node_Text* t = Open({400, 300}, {100, 200}); // dragged from right to left
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Editing());
    EXPECT_EQ(core.Style(), kSelect);
    // The corners come out sorted: x1 and y1 are the smaller values although the drag began at
    // (400, 300).
    EXPECT_EQ(std::make_tuple(t->x1, t->y1, t->x2, t->y2), std::make_tuple(100, 200, 400, 300));
    // The editor covers the box; the bar floats above the start corner.
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->geometry(), QRect(100, 200, 300, 100));
    EXPECT_EQ(Editor()->parentWidget(), board.get());
    EXPECT_TRUE(Bar()->isVisible());
    // QRect's bottom() is the last row inside, so one more gives the edge below it, 180.
    EXPECT_EQ(Bar()->geometry().bottom() + 1, 200 - 20) << "the bar ends 20 pixels above the box";
    EXPECT_EQ(Bar()->width(), 250);
    // The bar must not take the focus, or typed keys would miss the editor.
    EXPECT_FALSE(Bar()->hasFocus());

    QTest::keyClicks(Editor(), "Hello board");
    EXPECT_EQ(t->GetString(), QString()) << "the editor holds the text while editing";
    Click({700, 500});
    EXPECT_FALSE(t->Editing());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(t->GetString(), QStringLiteral("Hello board"));
    EXPECT_EQ(Page().undoOps.size(), 1u) << "the creation covers the typed text";
    board->FlushErase();
    EXPECT_TRUE(Ink(board->Canvas().Page(), QRect(100, 200, 300, 100), qRgb(0, 0, 0)));

    core.Undo();
    EXPECT_TRUE(t->hidden);
}

TEST_F(TextTest, ANewTextStartsEmptyAfterAPictureWasInserted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    // With false the picture is on the page at once, next to the page's own first node; with true
    // it waits for a press. Neither may leave anything in the shared editor.
    core.InsertPicture(path, false);
    ASSERT_EQ(Page().nodes.size(), 2u);
    Node_Text* t = Open({100, 100}, {400, 200});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Editor()->EditorText(), QString());
    // Also while a picture waits for its press.
    core.InsertPicture(path, true);
    Node_Text* u = Open({100, 300}, {400, 400});
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Editor()->EditorText(), QString());
}

// Composes in two events: a preedit, which does not count as text yet, and a commit, which adds
// its characters. Keys typed afterwards must follow the committed ones.
TEST_F(TextTest, InputMethodCommitReachesTheText)
{
    Node_Text* t = Open({100, 100}, {400, 200});
    ASSERT_NE(t, nullptr);
    QInputMethodEvent preedit(QStringLiteral("zhongwen"), {});
    QApplication::sendEvent(Editor(), &preedit);
    EXPECT_EQ(Editor()->EditorText(), QString()) << "a preedit is shown, not yet typed";
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(Editor(), &commit);
    QTest::keyClicks(Editor(), "ab");
    Click({700, 500});
    EXPECT_EQ(t->GetString(), QString::fromUtf8("中文ab"));
}

TEST_F(TextTest, ReEditIsOneStepOnlyWhenTheTextChanged)
{
    Node_Text* t = Open({100, 100}, {400, 200});
    QTest::keyClicks(Editor(), "one");
    Click({700, 500});
    ASSERT_EQ(Page().undoOps.size(), 1u);

    DoubleClick({150, 150});
    ASSERT_TRUE(t->Editing());
    EXPECT_EQ(Editor()->EditorText(), QStringLiteral("one"));
    Click({700, 500});
    EXPECT_EQ(t->GetString(), QStringLiteral("one"));
    EXPECT_EQ(Page().undoOps.size(), 1u) << "an unchanged re-edit records nothing";
    EXPECT_FALSE(t->hidden);

    DoubleClick({150, 150});
    ASSERT_TRUE(t->Editing());
    // The result "one two" needs the caret to stand at the end of the old text when the editor
    // opens.
    QTest::keyClicks(Editor(), " two");
    Click({700, 500});
    EXPECT_EQ(t->GetString(), QStringLiteral("one two"));
    EXPECT_EQ(Page().undoOps.size(), 2u);
    core.Undo();
    EXPECT_EQ(t->GetString(), QStringLiteral("one"));
    EXPECT_FALSE(t->hidden);
    core.Redo();
    EXPECT_EQ(t->GetString(), QStringLiteral("one two"));
}

TEST_F(TextTest, TextBeingEditedIsNeverLost)
{
    Node_Text* a = Open({100, 100}, {400, 200});
    QTest::keyClicks(Editor(), "first");
    Click({700, 500});
    // A rectangle over the text, then the text edited again and a press on
    // the rectangle's edge, which lies above the text.
    core.SetType(kRect);
    Drag({50, 50}, {450, 250});
    core.SetType(kSelect);
    // The press falls inside the rectangle but far from its outline, so it passes through to the
    // text beneath.
    DoubleClick({150, 150});
    ASSERT_TRUE(a->Editing());
    QTest::keyClicks(Editor(), " more");
    Click({50, 150});
    EXPECT_FALSE(a->Editing());
    EXPECT_EQ(a->GetString(), QStringLiteral("first more"));
    // The next text reuses the editor; a page change commits it.
    Node_Text* b = Open({600, 400}, {800, 500});
    ASSERT_NE(b, a);
    EXPECT_EQ(Editor()->EditorText(), QString());
    QTest::keyClicks(Editor(), "second");
    core.BoardFunc(kNextPage);
    EXPECT_EQ(b->GetString(), QStringLiteral("second"));
    EXPECT_EQ(a->GetString(), QStringLiteral("first more"));
    EXPECT_EQ(Node_Text::EditingText(), nullptr);
    // Hiding the board commits too.
    core.BoardFunc(kPreviousPage);
    Node_Text* c = Open({600, 400}, {800, 500});
    QTest::keyClicks(Editor(), "third");
    core.DropSelection();
    EXPECT_EQ(c->GetString(), QStringLiteral("third"));
}

TEST_F(TextTest, CornerHandlesStretchTheBoxAndTheCloseIconRemovesIt)
{
    Node_Text* t = SelectedBox();
    ASSERT_EQ(core.Selected(), t);
    auto box = [t] { return std::make_tuple(t->x1, t->y1, t->x2, t->y2); };
    const size_t steps = Page().undoOps.size();
    Click({90, 90}); // the top-left handle pressed without a move
    EXPECT_EQ(Page().undoOps.size(), steps) << "no step";
    // A handle sits 10 pixels outside its corner. The corner moves by the drag, (-30, -20), so
    // (100, 100) becomes (70, 80) and does not jump to the mouse at (60, 70).
    Drag({90, 90}, {60, 70});
    EXPECT_EQ(box(), std::make_tuple(70, 80, 400, 200));
    EXPECT_EQ(Page().undoOps.size(), steps + 1);
    Drag({410, 210}, {430, 230}); // the bottom-right one
    EXPECT_EQ(box(), std::make_tuple(70, 80, 420, 220));
    core.Undo();
    core.Undo();
    EXPECT_EQ(box(), std::make_tuple(100, 100, 400, 200));
    core.Redo();
    EXPECT_EQ(box(), std::make_tuple(70, 80, 400, 200));
    EXPECT_FALSE(t->Editing());

    // The close icon sits above the middle of the frame.
    core.Select(t);
    // Brings the frame's regions in line with the restored box before one of them is pressed.
    t->UpdateGeometry();
    // The box spans 70 to 400 across, so its middle is 235; y = 70 is 10 above its top at 80.
    Click({235, 70});
    EXPECT_TRUE(t->hidden);
    core.Undo();
    EXPECT_FALSE(t->hidden);
}

TEST_F(TextTest, EachCornerHandleMovesItsOwnTwoEdges)
{
    Node_Text* t = SelectedBox();
    ASSERT_EQ(core.Selected(), t);
    auto box = [t] { return std::make_tuple(t->x1, t->y1, t->x2, t->y2); };
    // Boxes are written as x1, y1, x2, y2. From (100, 100, 400, 200) a handle changes one x by 20
    // and one y by 30 and must leave the other two alone.
    const struct {
        const char* corner;
        QPoint handle;
        std::tuple<int, int, int, int> moved; // after a drag by (20, 30)
    } cases[] = {
        {"top left", {90, 90}, {120, 130, 400, 200}},
        {"top right", {410, 90}, {100, 130, 420, 200}},
        {"bottom right", {410, 210}, {100, 100, 420, 230}},
        {"bottom left", {90, 210}, {120, 100, 400, 230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        core.Select(t);
        t->UpdateGeometry();
        Drag(c.handle, c.handle + QPoint(20, 30));
        EXPECT_EQ(box(), c.moved);
        // Returns to the same box, so the next corner starts from the same numbers.
        core.Undo();
        EXPECT_EQ(box(), std::make_tuple(100, 100, 400, 200));
    }
}

// A box closed without typing stays in the list with its creation record, so the count is 2 with
// the page's own node, but a press finds nothing there.
TEST_F(TextTest, EmptyCommitLeavesAnInvisibleUndoableText)
{
    Node_Text* t = Open({100, 100}, {400, 200});
    Click({700, 500});
    EXPECT_TRUE(t->Empty());
    EXPECT_EQ(t->HitTest(150, 150), 0);
    EXPECT_EQ(Page().nodes.size(), 2u);
    core.Undo();
    EXPECT_TRUE(t->hidden);
}

TEST_F(TextTest, BarChoicesReachTheTextAndTheEditor)
{
    Node_Text* t = Open({100, 100}, {400, 200});
    // The bar's handlers are called directly in place of clicks. Bold is pressed twice in this
    // test to show that it toggles: weight 700, then 400.
    Bar()->OnButton(CTextSetDlg::kBold);
    EXPECT_EQ(t->Font().lfWeight, 700);
    EXPECT_TRUE(Editor()->font().bold());
    Bar()->OnButton(CTextSetDlg::kItalic);
    Bar()->OnButton(CTextSetDlg::kUnderline);
    EXPECT_TRUE(t->Font().lfItalic && t->Font().lfUnderline);
    Bar()->OnButton(CTextSetDlg::kBold);
    EXPECT_EQ(t->Font().lfWeight, 400);
    Bar()->SizeList()->setCurrentIndex(9);
    // lfHeight and the editor's pixel size must agree, here on 40, or the text would change size
    // when the edit ends.
    Bar()->OnSizeChosen(9);
    EXPECT_EQ(t->Font().lfHeight, 40);
    EXPECT_EQ(Editor()->font().pixelSize(), 40);
    ASSERT_GT(Bar()->FaceList()->count(), 0);
    const QString face = Bar()->FaceList()->itemText(Bar()->FaceList()->count() - 1);
    Bar()->OnFaceChosen(Bar()->FaceList()->count() - 1);
    EXPECT_EQ(FaceName(t->Font()), face);

    Bar()->OnButton(CTextSetDlg::kFirstSwatch + 1);
    EXPECT_EQ(t->TextColor(), RGB(255, 0, 0));
    EXPECT_TRUE(Bar()->Swatch(1)->IsSelected());
    // Sets the choice beforehand for the palette button to pass on. The colour also lands in
    // swatch 9, and swatch 1 loses its mark.
    Bar()->Palette()->picked = RGB(10, 20, 30);
    Bar()->OnButton(CTextSetDlg::kPalette);
    EXPECT_EQ(t->TextColor(), RGB(10, 20, 30));
    EXPECT_EQ(Bar()->Swatch(9)->Color(), RGB(10, 20, 30));
    EXPECT_FALSE(Bar()->Swatch(1)->IsSelected());
    EXPECT_EQ(Editor()->EditorColor(), RGB(10, 20, 30));

    // A font message that does not carry the bar's own font is ignored.
    LOGFONTW foreign;
    foreign.lfHeight = 77;
    // The message carries a pointer to a font. This one has another address than the bar's own, so
    // its height of 77 must not arrive.
    plat::SendMessage(board->Hwnd(), WM_TEXTFONT_CHANGED, reinterpret_cast<WPARAM>(&foreign), 0);
    EXPECT_EQ(t->Font().lfHeight, 40);

    // A new text takes the bar's font and colour.
    QTest::keyClicks(Editor(), "x");
    // Opening the next box also commits the "x" in the first, whose ink in the picked colour is
    // looked for at the end.
    Node_Text* next = Open({100, 400}, {400, 500});
    EXPECT_EQ(next->Font().lfHeight, 40);
    EXPECT_EQ(next->TextColor(), RGB(10, 20, 30));
    Click({700, 700});
    board->FlushErase();
    EXPECT_TRUE(Ink(board->Canvas().Page(), QRect(100, 100, 300, 100), qRgb(10, 20, 30)));
}

TEST_F(TextTest, BarLayoutWithPanelClosedAndOpen)
{
    const CTextSetDlg::Layout closed = CTextSetDlg::LayoutFor(false, {24, 22});
    EXPECT_FALSE(closed.panelShown);
    EXPECT_EQ(closed.faceList, QRect(5, 5, 105, 50));
    EXPECT_EQ(closed.sizeList, QRect(115, 5, 40, 50));
    const QRect buttons[4] = {{155, 5, 24, 22}, {180, 5, 24, 22}, {205, 5, 24, 22}, {230, 5, 24, 22}};
    // Buttons are 24 wide with a gap of 1, so they start at 155, 180, 205 and 230.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(closed.buttons[i], buttons[i]) << i;
    const CTextSetDlg::Layout open = CTextSetDlg::LayoutFor(true, {24, 22});
    EXPECT_EQ(open.faceList.y(), 75);
    EXPECT_EQ(open.swatches[0], QRect(5, 5, 30, 30));
    // Swatches step by 35: index 6 starts at 5 + 6 * 35 = 215 and ends at 245, as the palette
    // does. Index 7 opens the second row, where three fit before the palette at 110.
    EXPECT_EQ(open.swatches[6], QRect(215, 5, 30, 30));
    EXPECT_EQ(open.swatches[7], QRect(5, 40, 30, 30));
    EXPECT_EQ(open.palette, QRect(110, 40, 135, 30));

    // Face list and sizes of the bar; the colour panel grows it upward.
    EXPECT_EQ(Bar()->SizeList()->count(), 20);
    EXPECT_EQ(Bar()->SizeList()->currentText(), QStringLiteral("20"));
    EXPECT_GT(Bar()->FaceList()->count(), 0);
    Bar()->ShowTextSettings(true, 300, 400);
    const QRect shown = Bar()->geometry();
    Bar()->OnButton(CTextSetDlg::kColourPanel);
    EXPECT_TRUE(Bar()->PanelOpen());
    // The panel adds 70 at the top, the same amount by which the lists move down, so the bottom
    // edge stays where it was above the text.
    EXPECT_EQ(Bar()->geometry().top(), shown.top() - 70);
    EXPECT_EQ(Bar()->geometry().bottom(), shown.bottom());
    EXPECT_TRUE(Bar()->Swatch(0)->isVisibleTo(Bar()));
    Bar()->OnButton(CTextSetDlg::kColourPanel);
    EXPECT_EQ(Bar()->geometry(), shown);
    // The bar is shared between boxes, so it is hidden again at the end.
    Bar()->ShowTextSettings(false, 0, 0);
}

TEST_F(TextTest, LongPastesAndScriptsTheFaceLacks)
{
    Node_Text* t = Open({100, 100}, {700, 500});
    const QString long10k(10000, QChar(u'字'));
    Editor()->insertPlainText(long10k);
    Editor()->insertPlainText(QString::fromUtf8(" 😀 שלום עולם مرحبا"));
    Click({900, 700});
    // Sizes are in UTF-16 units, where the emoji counts as two. Equal sizes show that neither the
    // long paste nor the mixed scripts were cut.
    EXPECT_EQ(t->GetString().size(), long10k.size() + QString::fromUtf8(" 😀 שלום עולם مرحبا").size());
    board->FlushErase();
    EXPECT_TRUE(Ink(board->Canvas().Page(), QRect(100, 100, 100, 40), qRgb(0, 0, 0)));
}

} // namespace
