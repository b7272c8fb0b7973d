#pragma once
#include <QPoint>

class QWidget;

// Moves a borderless window by dragging: the owner forwards its mouse
// handlers with the mouse position in its client coordinates.
class MoveDlg {
public:
    explicit MoveDlg(QWidget* owner) : moveOwner_(owner) {}
    virtual ~MoveDlg() = default;

    virtual void OnLButtonDown(int x, int y);
    virtual void OnMouseMove(int x, int y);
    virtual void OnLButtonUp(int x, int y);
    virtual void SetMovable(bool movable) { movable_ = movable; }

    bool IsMovable() const { return movable_; }
    bool IsDragging() const { return dragging_; }
    QPoint LastPoint() const { return QPoint(lastX_, lastY_); }

private:
    void MoveTo(int x, int y);

    QWidget* moveOwner_;
    int lastX_ = 0;
    int lastY_ = 0;
    bool dragging_ = false;
    bool movable_ = true;
};
