#pragma once
#include <vector>

#include "PenMath.h"

// The work-area dialog without its window: the tablet drawn as a rectangle of
// client pixels, the work area inside it dragged by eight handles or moved
// whole, the soft keys along the top, and the ratios (percent) it gives.
namespace padhost {

constexpr int kHandleSize = 10;
constexpr int kHandleInside = 8;
constexpr int kMinWorkAreaPixels = 20;

struct Ratios {
    int left = 0;
    int right = 100;
    int top = 0;
    int bottom = 100;
    bool operator==(const Ratios&) const = default;
};

class WorkAreaModel {
public:
    // area: the tablet in client pixels (L, T, W, H as left, top, width, height).
    WorkAreaModel(Rect area, Ratios ratios, bool softKeysDisabled);

    const Rect& Area() const { return area_; }
    const Rect& WorkArea() const { return rect_; }
    Ratios GetRatios() const { return ratios_; }
    bool SoftKeysDisabled() const { return softDisabled_; }

    // Handle 0 to 7 (top-left clockwise to left middle), 8 inside, -1 none.
    int HitTest(int x, int y) const;
    Rect Handle(int i) const;
    void Press(int x, int y);
    void Move(int x, int y);
    void Release();
    bool Dragging() const { return handle_ >= 0; }

    void FullArea();
    void DisableSoftKeys();
    void EnableSoftKeys();
    // OK: the ratios from the rectangle.
    void Accept() { ComputeRatios(); }

private:
    void Clamp(Rect* r, int handle) const;
    void ComputeRatios();

    Rect area_;
    Rect rect_;
    Rect base_;
    Ratios ratios_;
    bool softDisabled_;
    int handle_ = -1;
    int pressX_ = 0;
    int pressY_ = 0;
};

// Button geometry of the dialog, in client pixels.
Rect SoftKeyButton(int i, int n, const Rect& area);
// Express key i of m in one or two columns; two columns take ceil(m/2) rows.
Rect ExpressKeyButton(int i, int m, int columns, const Rect& area);

} // namespace padhost
