/*
 * Edits, stretches and paints text boxes that take turns with one editor widget and one settings
 * bar. The Shared record holds both widgets and the text being edited, and SetEditing hands the
 * editor over: opening moves text into the editor and oldText, closing brings the typed text back.
 * The mouse handlers call it to commit before a stretch goes on, or to open a box just dragged
 * out. SetTextParent should run before the first text is made, because the constructor already
 * creates both widgets under the stored parent.
 */
#include "Node_Text.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "CTextSetDlg.h"
#include "NodeType.h"
#include "TextFont.h"
#include "TxtEdit.h"

namespace {
constexpr int kGap = 10;
// A box opened by a click without a drag gets room for a line.
constexpr int kMinBox = 10;
constexpr int kDefaultWidth = 200;

struct Shared {
    QPointer<QWidget> parent;
    HWND target = nullptr;
    // A QPointer turns null when its widget is deleted, for instance along with its parent, and
    // Editor and Bar then make a new one.
    QPointer<TxtEdit> editor;
    QPointer<CTextSetDlg> bar;
    // Not owned; a text that is destroyed while being edited clears it in its destructor.
    Node_Text* editing = nullptr;
};

// Never destroyed: texts still on the board's pages go after it at exit.
Shared& S()
{
    static Shared* s = new Shared;
    return *s;
}
} // namespace

void Node_Text::SetTextParent(QWidget* parent, HWND target)
{
    Shared& s = S();
    if (s.parent == parent && s.target == target)
        return;
    // The commit reads the typed text out of the editor, so it has to happen before the editor is
    // deleted.
    if (s.editing)
        s.editing->SetEditing(false);
    delete s.editor;
    delete s.bar;
    s.parent = parent;
    s.target = target;
}

TxtEdit* Node_Text::Editor()
{
    Shared& s = S();
    if (!s.editor)
        s.editor = new TxtEdit(s.parent);
    return s.editor;
}

CTextSetDlg* Node_Text::Bar()
{
    Shared& s = S();
    if (!s.bar)
        s.bar = new CTextSetDlg(s.parent, s.target);
    return s.bar;
}

Node_Text* Node_Text::EditingText()
{
    return S().editing;
}

Node_Text::Node_Text()
{
    type = kText;
    CTextSetDlg* bar = Bar();
    font_ = bar->CurrentFont();
    textColor_ = bar->CurrentColour();
    Editor();
}

Node_Text::~Node_Text()
{
    Shared& s = S();
    // Closes the widgets without committing, as the text itself is going away. The pointers are
    // tested directly because Editor() and Bar() would create missing widgets.
    if (s.editing == this) {
        s.editing = nullptr;
        if (s.editor)
            s.editor->ShowEditor(false, {});
        if (s.bar)
            s.bar->ShowTextSettings(false, 0, 0);
    }
}

QRect Node_Text::Box() const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void Node_Text::SetFont(const LOGFONTW& font)
{
    font_ = font;
    if (editing_) {
        // The open editor follows the change at once and gets the keyboard back, so typing can go
        // on.
        Editor()->SetEditorFont(font_, textColor_);
        Editor()->setFocus(Qt::OtherFocusReason);
    }
}

void Node_Text::SetTextColor(COLORREF color)
{
    textColor_ = color;
    if (editing_) {
        Editor()->SetEditorFont(font_, textColor_);
        Editor()->setFocus(Qt::OtherFocusReason);
    }
}

void Node_Text::SetEditing(bool on)
{
    if (on == editing_)
        return;
    Shared& s = S();
    // The editor is shared: whatever another text holds is committed first.
    if (on && s.editing && s.editing != this)
        s.editing->SetEditing(false);
    // Set before the widgets are touched, so a nested call with the same value returns at the
    // check above.
    editing_ = on;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    TxtEdit* editor = Editor();
    if (on) {
        if (x2 - x1 < kMinBox)
            x2 = x1 + kDefaultWidth;
        // lfHeight may be negative, hence the absolute value. A height of -20 gives 20 * 3 / 2 + 4
        // = 34; a height of 0 falls back to kMinBox.
        if (y2 - y1 < kMinBox)
            y2 = y1 + std::max(kMinBox, std::abs(font_.lfHeight) * 3 / 2 + 4);
        UpdateGeometry();
        // Above the box, whichever way it was dragged open.
        Bar()->ShowTextSettings(true, x1, y1);
        // Box() counts both end pixels, so one is taken off to make the editor x2 - x1 wide and y2
        // - y1 high.
        editor->setGeometry(Box().adjusted(0, 0, -1, -1));
        editor->SetEditorFont(font_, textColor_);
        editor->ShowEditor(true, text);
        // While the editor is open it holds the words; oldText keeps the earlier ones so that
        // closing can tell whether they changed.
        oldText = text;
        text.clear();
        s.editing = this;
        return;
    }
    Bar()->ShowTextSettings(false, 0, 0);
    // Fetched first, because the next call hides the editor and passes it an empty text.
    const QString typed = editor->EditorText();
    editor->ShowEditor(false, {});
    // Only a double click sets reEdit to 1, so the first typing into a new box adds no text record
    // here.
    if (reEdit == 1 && typed != oldText)
        undoOps.emplace_back(oldText, typed);
    reEdit = 0;
    text = typed;
    empty_ = text.isEmpty();
    if (s.editing == this)
        s.editing = nullptr;
}

int Node_Text::HitTest(int x, int y)
{
    state = 0;
    if (hidden || empty_)
        return 0;
    HitBox(QPoint(x, y), handleRegions, kClose, reEdit == 1 ? kHitEdit : kHitMove);
    // A press outside the box or on the close icon commits the typing. One on a corner handle does
    // not; MouseMove commits it once the drag moves.
    if ((state == 0 || state == kHitClose) && Selected())
        SetEditing(false);
    return state;
}

int Node_Text::MouseStart(int x, int y)
{
    if (state == kHitClose)
        SetEditing(false);
    return NodeBase_Box::MouseStart(x, y);
}

int Node_Text::MouseMove(int x, int y)
{
    if (StretchStep(x, y))
        SetEditing(false);
    return NodeBase::MouseMove(x, y);
}

int Node_Text::MouseEnd(int x, int y)
{
    // Kept because the tests below need the state as it was at the release, whatever the base call
    // does with it.
    const int was = state;
    if (was == kHitTransform)
        RecordStretch();
    reEdit = 0;
    const int r = NodeBase::MouseEnd(x, y);
    // The box just dragged open takes the typing.
    if (was == -999)
        SetEditing(true);
    return r;
}

int Node_Text::DblClick(int, int)
{
    if (hidden)
        return 0;
    // Set before opening, so that the later commit compares the typed text with oldText and
    // records a change.
    reEdit = 1;
    SetEditing(true);
    return 1;
}

void Node_Text::ApplyStep(const NodeOp& op, bool undo)
{
    if (op.kind == 7) {
        text = undo ? op.text1 : op.text2;
        empty_ = text.isEmpty();
    }
    NodeBase_Box::ApplyStep(op, undo);
}

void Node_Text::Deselect()
{
    SetEditing(false);
    NodeBase::Deselect();
}

void Node_Text::UpdateFrame()
{
    const QRect b = Box();
    const int left = b.left(), top = b.top(), right = b.right(), bottom = b.bottom();
    framePoints = {QPoint(left - kGap, top - kGap), QPoint(right + kGap, top - kGap),
                   QPoint(right + kGap, bottom + kGap), QPoint(left - kGap, bottom + kGap),
                   QPoint((left + right) / 2, top - kGap)};
    // Each corner handle touches the box and is centred on its frame corner: left - 20 to left has
    // its middle at left - 10, which is kGap away. The fifth, for kClose, sits on the middle of
    // the top edge.
    handleRects = {QRect(QPoint(left - 20, top - 20), QPoint(left, top)),
                   QRect(QPoint(right, top - 20), QPoint(right + 20, top)),
                   QRect(QPoint(right, bottom), QPoint(right + 20, bottom + 20)),
                   QRect(QPoint(left - 20, bottom), QPoint(left, bottom + 20)),
                   QRect(framePoints[4] - QPoint(10, 10), framePoints[4] + QPoint(10, 10))};
}

void Node_Text::UpdateGeometry()
{
    RectRegion(x1, y1, x2, y2);
    UpdateFrame();
    EllipseRegions(handleRects, handleRegions);
}

QRect Node_Text::Bounds() const
{
    // Handles reach 20 pixels beyond the box; the other 4 leave room for their outline.
    return Box().adjusted(-24, -24, 24, 24);
}

void Node_Text::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || (empty_ && !editing_))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (Selected()) {
        UpdateFrame();
        DrawFrame(p, framePoints.data(), Qt::DashLine, handleRects);
        DrawIcon(p, handleRects[kClose], QStringLiteral("TeachClose.png"));
    }
    // During editing the editor lies over the box and shows the words, so only the frame is
    // painted.
    if (!editing_ && !text.isEmpty()) {
        p.setFont(FontFromLogFont(font_));
        p.setPen(ToQColor(textColor_));
        p.drawText(Box(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    p.restore();
}
