#pragma once
#include "WinTypes.h"

class QWidget;

// Places a tool panel beside its anchor (normally the toolbar): to the left,
// overlapping it by 3 pixels, top 3 pixels below the anchor's top unless the
// panel would reach lower than 3 pixels above the anchor's bottom.
class VerDlg {
public:
    explicit VerDlg(QWidget* owner) : placeOwner_(owner) {}
    virtual ~VerDlg() = default;

    // Moves the owner to its computed place.
    virtual void Place();
    RECT CalcRect(RECT r) const;
    // Where the owner goes on a screen: CalcRect, then kept on that screen.
    RECT PlaceRect(RECT r, RECT screen) const;

    int width = 40;
    int rowHeight = 55;
    int rows = 5;
    int extraTop = 0;
    RECT anchor;

protected:
    void MoveOwner(RECT r);
    RECT ScreenRect() const;

    QWidget* placeOwner_;
};

// A panel that would leave the screen beside its anchor opens on the other
// side of the anchor, then is pushed inside the screen.
RECT KeepPanelOnScreen(RECT r, RECT anchor, RECT screen);
