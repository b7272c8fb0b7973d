/*
 * Places, turns and paints a picture described by an unturned rectangle (x1, y1, x2, y2) and a
 * separate angle in whole degrees. UpdateFrame derives corner and handle points from these, and
 * UpdateGeometry makes the hit regions that HitTest searches. MouseMove and MouseEnd change the
 * rectangle or the angle and record the change. Rendered keeps a painted copy, so Draw can place a
 * moved picture again without resampling it. SetString bounds the decoded image by screen_, so
 * SetContext has to come before it to have an effect on loading.
 */
#include "Node_Picture.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "NodeType.h"
#include "PictureLoader.h"

namespace {
constexpr double kPi = 3.14159;
constexpr int kFrameGap = 10;
// QRect's corners are inclusive, so a handle reaching 10 pixels each way is 21 pixels across.
constexpr int kHandleHalf = 10;

QPoint Mid(QPoint a, QPoint b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}
} // namespace

Node_Picture::Node_Picture()
{
    type = kPicture;
}

void Node_Picture::SetString(QString path)
{
    text = std::move(path);
    if (text.isEmpty())
        return;
    LoadedPicture loaded = PictureLoader::Load(text, screen_);
    // This is the size reported for the file, not that of the decoded image, which may have been
    // reduced to fit screen_.
    own_ = loaded.Ok() ? loaded.size : QSize();
    picture_ = std::move(loaded.image);
}

QSize Node_Picture::DisplaySize(QSize picture, QSize screen)
{
    if (picture.isEmpty())
        return QSize(0, 0);
    int w = picture.width();
    int h = picture.height();
    const int halfW = screen.width() / 2;
    const int halfH = screen.height() / 2;
    // Width is limited first, then height, each step keeping the proportions. On a 1920 x 1080
    // screen the limits are 960 and 540: a 4000 x 3000 picture becomes 960 x 720, then 720 x 540.
    if (w > halfW) {
        // h needs the old w, so it is computed before w is overwritten; the 64-bit product cannot
        // overflow on large sizes.
        h = static_cast<int>(static_cast<qint64>(halfW) * h / w);
        w = halfW;
    }
    if (h > halfH) {
        w = static_cast<int>(static_cast<qint64>(halfH) * w / h);
        h = halfH;
    }
    // A very thin picture still gets a pixel to be placed with.
    return QSize(std::max(w, 1), std::max(h, 1));
}

QSize Node_Picture::GetDisplaySize() const
{
    return picture_ ? DisplaySize(own_, screen_) : QSize(0, 0);
}

// Degrees run anticlockwise from 0 at the right of the centre, and the fraction is cut off. With
// the centre at (100, 100), a mouse at (150, 50) gives 45 and one at (0, 100) gives 180.
int Node_Picture::TurnAngle(QPoint c, QPoint m, int current)
{
    if (m.x() == c.x())
        return current;
    const double dx = m.x() - c.x();
    const double dy = m.y() - c.y();
    double phi = std::asin(-dy / std::sqrt(dy * dy + dx * dx));
    // asin covers only the right half of the circle, so a point left of the centre is mirrored
    // across the vertical axis.
    if (m.x() < c.x())
        phi = kPi - phi;
    return static_cast<int>(phi / kPi * 180);
}

QRect Node_Picture::Normalised() const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void Node_Picture::UpdateFrame()
{
    // The edges are sorted into locals and x1 to y2 stay as they are, because a drag in progress
    // may have pulled one edge past its opposite.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (angle == 0) {
        frameCorners = {QPoint(left - kFrameGap, top - kFrameGap), QPoint(right + kFrameGap, top - kFrameGap),
                        QPoint(right + kFrameGap, bottom + kFrameGap), QPoint(left - kFrameGap, bottom + kFrameGap)};
        pictureCorners = {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)};
    } else {
        const double th = angle / 180.0 * kPi;
        const double c = std::cos(th), s = std::sin(th);
        // The half sizes include the gap. A box from (100, 100) to (300, 200) gives hw = 110 and
        // hh = 60 around (200, 150); taking the gap off again leaves 100 and 50 for the picture.
        const int hw = (right - left + 2 * kFrameGap) / 2;
        const int hh = (bottom - top + 2 * kFrameGap) / 2;
        const int cx = (left + right) / 2, cy = (top + bottom) / 2;
        // Offsets with y counted upward, turned anticlockwise on the screen.
        auto at = [&](int ox, int oy) {
            return QPoint(static_cast<int>(cx + ox * c - oy * s), static_cast<int>(cy - (ox * s + oy * c)));
        };
        frameCorners = {at(-hw, hh), at(hw, hh), at(hw, -hh), at(-hw, -hh)};
        const int pw = hw - kFrameGap, ph = hh - kFrameGap;
        pictureCorners = {at(-pw, ph), at(pw, ph), at(pw, -ph), at(-pw, -ph)};
    }
    rightMiddle = Mid(frameCorners[1], frameCorners[2]);
    topMiddle = Mid(frameCorners[0], frameCorners[1]);
    // The order must follow Corner and then Handle, because handleRects is indexed with kRotate
    // and kClose.
    const QPoint points[kHandles] = {frameCorners[0], frameCorners[1], frameCorners[2],
                                     frameCorners[3], rightMiddle,     topMiddle};
    for (int i = 0; i < kHandles; ++i)
        handleRects[i] = QRect(QPoint(points[i].x() - kHandleHalf, points[i].y() - kHandleHalf),
                               QPoint(points[i].x() + kHandleHalf, points[i].y() + kHandleHalf));
}

void Node_Picture::UpdateGeometry()
{
    // This has to come first: the turned region and the handle regions are both built from the
    // points it sets.
    UpdateFrame();
    if (angle != 0)
        PolygonRegion(pictureCorners.data(), 4);
    else
        RectRegion(x1, y1, x2, y2);
    EllipseRegions(handleRects, handleRegions);
}

int Node_Picture::HitTest(int x, int y)
{
    // Cleared before the hidden check, so a hidden picture does not keep the answer of an earlier
    // test.
    state = 0;
    if (hidden)
        return 0;
    return HitBox(QPoint(x, y), handleRegions, kClose, kHitMove);
}

int Node_Picture::MouseMove(int x, int y)
{
    // StretchStep must stay on the left of the &&: it is what moves a corner, even though the
    // right side is then false. For the rotate handle it moves no edge and only reports that a
    // handle is held.
    if (StretchStep(x, y) && activeHandle == kRotate) {
        angle = TurnAngle(QPoint((x1 + x2) / 2, (y1 + y2) / 2), QPoint(x, y), angle);
        UpdateFrame();
    }
    return NodeBase::MouseMove(x, y);
}

int Node_Picture::MouseEnd(int x, int y)
{
    if (state == -999) {
        // The end point is taken before the rectangle is normalised.
        x2 = x;
        y2 = y;
    }
    // A drag may have crossed the edges. They are sorted before RecordStretch reads them, so the
    // recorded box has x1 <= x2 and y1 <= y2.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (state == 2) {
        // A handle pressed without a change leaves no step behind.
        if (activeHandle == kRotate) {
            if (angle != startAngle)
                undoOps.emplace_back(4, std::vector<int>{startAngle}, std::vector<int>{angle});
        } else {
            RecordStretch();
        }
    }
    // After the opening drag the base gets the sorted bottom-right corner, since the mouse may
    // have ended at any corner of the box.
    return state == -999 ? NodeBase::MouseEnd(x2, y2) : NodeBase::MouseEnd(x, y);
}

QRect Node_Picture::Bounds() const
{
    QRect r;
    for (const QRect& h : handleRects)
        r |= h;
    // A corner is a bare point, so it is given one pixel of size to count in the union.
    for (QPoint c : pictureCorners)
        r |= QRect(c, QSize(1, 1));
    // Corners that moved since the last frame step are covered by the rectangle.
    r |= Normalised().adjusted(-kFrameGap - kHandleHalf, -kFrameGap - kHandleHalf, kFrameGap + kHandleHalf,
                               kFrameGap + kHandleHalf);
    // DrawFrame's two-pixel outline reaches slightly outside the handle rectangles, and this
    // margin covers it.
    return r.adjusted(-3, -3, 3, 3);
}

// Needs a loaded picture_ and up-to-date pictureCorners; Draw checks the first and calls
// UpdateFrame for the second.
const QImage& Node_Picture::Rendered(QPoint& offset)
{
    const QRect r = Normalised();
    // Width and height of a QRect count both end pixels: edges at 100 and 300 give 201, and taking
    // one off gives x2 - x1 = 200.
    const QSize size(r.width() - 1, r.height() - 1);
    // Position is not part of the comparison, because the stored offset is relative to the centre.
    // Draw must compute the centre with the same formula as here.
    if (rendered_.source != picture_.get() || rendered_.size != size || rendered_.angle != angle) {
        const QImage& img = *picture_;
        const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        QPolygon corners;
        for (QPoint c : pictureCorners)
            corners << c;
        const QRect box = corners.boundingRect().adjusted(-1, -1, 1, 1);
        QImage out(box.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Painting goes on in board coordinates; the shift brings the top-left of the bounding box
        // to the image's origin.
        p.translate(-box.topLeft());
        if (angle == 0) {
            p.drawImage(QRect(r.topLeft(), size), img);
        } else {
            // The picture's rectangle onto the parallelogram of its turned corners.
            const QPointF tl = pictureCorners[0], tr = pictureCorners[1], bl = pictureCorners[3];
            const double w = img.width(), h = img.height();
            // Maps (0, 0) to tl, (w, 0) to tr and (0, h) to bl. The final true combines this with
            // the shift above instead of replacing it.
            p.setTransform(QTransform((tr.x() - tl.x()) / w, (tr.y() - tl.y()) / w, (bl.x() - tl.x()) / h,
                                      (bl.y() - tl.y()) / h, tl.x(), tl.y()),
                           true);
            p.drawImage(QPointF(0, 0), img);
        }
        // The painter has to let go of the image before it is moved into the cache.
        p.end();
        rendered_.image = std::move(out);
        rendered_.offset = box.topLeft() - centre;
        rendered_.size = size;
        rendered_.angle = angle;
        rendered_.source = picture_.get();
    }
    offset = rendered_.offset;
    return rendered_.image;
}

void Node_Picture::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    // The corners may have moved since the last UpdateGeometry, and both Rendered and DrawFrame
    // read these points.
    UpdateFrame();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (picture_ && !picture_->isNull()) {
        QPoint offset;
        const QImage& img = Rendered(offset);
        const QRect r = Normalised();
        p.drawImage(QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2) + offset, img);
    }
    if (Selected()) {
        DrawFrame(p, frameCorners.data(), Qt::SolidLine, handleRects);
        DrawIcon(p, handleRects[kRotate], QStringLiteral("Rotate.png"));
        DrawIcon(p, handleRects[kClose], QStringLiteral("TeachClose.png"));
    }
    p.restore();
}
