#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <memory>

#include "NodeBase_Box.h"

// A picture file on the board: an inserted file, a pasted screenshot or a
// cut of the board. It moves, stretches by its corners, turns by the rotate
// handle and closes by the close handle; every change is undoable. While it
// is the selection it shows a red frame 10 pixels outside with round corner
// handles, the rotate icon on the right edge and the close icon on the top.
class Node_Picture : public NodeBase_Box {
public:
    enum Handle { kRotate = kCorners, kClose, kHandles };

    Node_Picture();

    void SetContext(const DrawContext& ctx) override { screen_ = ctx.screen; }
    // Stores the path and loads the picture, at most the board's screen size.
    void SetString(QString path) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    QRect Bounds() const override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    int HitTest(int x, int y) override;
    void UpdateGeometry() override;
    // The picture's own size within half the screen each way; (0, 0) without one.
    QSize GetDisplaySize() const override;

    // Frame corners, the handles' points and rectangles from the rectangle and angle.
    void UpdateFrame();
    // The display size of a picture of that size on a screen of that size.
    static QSize DisplaySize(QSize picture, QSize screen);
    // The angle the rotate handle gives for a mouse point around a centre.
    static int TurnAngle(QPoint centre, QPoint mouse, int current);

    bool HasPicture() const { return picture_ != nullptr; }
    const QImage* Picture() const { return picture_.get(); }
    QSize OwnSize() const { return own_; }

    std::array<QPoint, 4> pictureCorners; // top-left, top-right, bottom-right, bottom-left
    std::array<QPoint, 4> frameCorners;
    QPoint rightMiddle;
    QPoint topMiddle;
    std::array<QRect, kHandles> handleRects;
    std::array<QRegion, kHandles> handleRegions;

private:
    QRect Normalised() const;
    // The picture drawn at the current size and angle, beside the centre.
    const QImage& Rendered(QPoint& offset);

    std::shared_ptr<const QImage> picture_;
    QSize own_;
    QSize screen_ = DrawContext{}.screen; // the board's, when the node was made
    // What Rendered made last; a move only changes where it goes.
    struct {
        QImage image;
        QPoint offset; // of its top-left from the rectangle's centre
        QSize size;
        int angle = 0;
        const QImage* source = nullptr;
    } rendered_;
};
