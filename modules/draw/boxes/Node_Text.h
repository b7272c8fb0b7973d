#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <array>

#include "NodeBase_Box.h"

class CTextSetDlg;
class QWidget;
class TxtEdit;

// A box of text on the board, edited in place by the one shared editor laid
// over the box while the settings bar floats above it. A text keeps its own
// font and colour. While selected it shows a dashed red frame with four
// round corner handles that resize the box and a close icon that removes it.
// At most one text is edited at a time; the board commits it (EditingText)
// before anything else takes the mouse, the page or the editor.
class Node_Text : public NodeBase_Box {
public:
    enum Handle { kClose = kCorners, kHandles };

    Node_Text();
    ~Node_Text() override;

    void SetFont(const LOGFONTW& font) override;
    void SetTextColor(COLORREF color) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    QRect Bounds() const override;
    int MouseStart(int x, int y) override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    int DblClick(int x, int y) override;
    // Followed after its release, so that a double click edits it.
    bool StaysCurrentInPage() const override { return true; }
    void Deselect() override;
    int HitTest(int x, int y) override;
    void UpdateGeometry() override;
    void UpdateFrame();

    // Opens the shared editor on this text, or commits what was typed. A
    // changed re-edit leaves a text record (kind 7) on the node.
    void SetEditing(bool on);
    bool Editing() const { return editing_; }
    bool Empty() const { return empty_; }
    const LOGFONTW& Font() const { return font_; }
    COLORREF TextColor() const { return textColor_; }

    // The text being edited, if any.
    static Node_Text* EditingText();
    // Where the editor and the bar live and where the bar sends its messages.
    static void SetTextParent(QWidget* parent, HWND target);
    // The shared editor and bar, made on first use.
    static TxtEdit* Editor();
    static CTextSetDlg* Bar();

    std::array<QRect, kHandles> handleRects;
    std::array<QRegion, kHandles> handleRegions;
    std::array<QPoint, 5> framePoints; // frame corners, then the middle of its top
    int reEdit = 0;
    QString oldText;

    void ApplyStep(const NodeOp& op, bool undo) override;

private:
    QRect Box() const;

    bool editing_ = false;
    bool empty_ = false;
    LOGFONTW font_;
    COLORREF textColor_ = 0;
};
