#pragma once
#include <QString>

#include "ToolbarIds.h"
#include "WinTypes.h"

class QWidget;

// What the controllers may ask of the toolbar window: show or hide it, set a
// button's picture, place a panel. CtavDlg is the one in the program; tests
// give their own.
class ToolbarView {
public:
    virtual ~ToolbarView() = default;

    virtual HWND Hwnd() const = 0;
    // Owner of message boxes; may be null.
    virtual QWidget* Owner() = 0;
    virtual bool IsShown() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Raise() = 0;
    // Places the window and its buttons for the mode and layout in the state.
    virtual void Layout() = 0;
    // Ends the main loop (the program's end).
    virtual void EndProgram() = 0;
    // A yes/no question owned by the toolbar.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;

    // -1 when there is no such button.
    virtual int ButtonState(int id) const = 0;
    // Shows the k-th (1-based) of the button's pictures: its state becomes k - 1.
    virtual void ShowButtonPicture(int id, int k) = 0;
    // Replaces the button's pictures by one.
    virtual void SetButtonPicture(int id, const QString& path) = 0;
    virtual void EnableButton(int id, bool enabled) = 0;
    // A busy button shows a progress bar and takes no clicks.
    virtual void SetButtonBusy(int id, bool busy) = 0;
    virtual void SetButtonPercent(int id, int percent) = 0;

    virtual void ClosePanels() = 0;
    virtual bool PanelShown(Panel panel) const = 0;
    // Shows the panel beside the anchor rectangle.
    virtual void PlacePanel(Panel panel, const RECT& anchor) = 0;
    // What the pen, shape and eraser panels hold.
    struct PenChoice {
        int width;
        COLORREF color;
    };
    virtual PenChoice PenPanelChoice() const = 0;
    // The pen panel's kind (1 to 4) and what it holds for a kind.
    virtual int PenPanelKind() const { return 1; }
    virtual PenChoice PenKindChoice(int) const { return PenPanelChoice(); }
    // False when the shape panel names no shape.
    virtual bool ShapePanelChoice(PenChoice* out) const = 0;
    virtual int EraserSize() const = 0;
    // The web panel's first entry: log out when logged in, else log in.
    virtual void SetWebLoggedIn(bool) {}

    virtual void StartTimer(plat::UINT_PTR id, unsigned ms) = 0;
    virtual void StopTimer(plat::UINT_PTR id) = 0;
};
