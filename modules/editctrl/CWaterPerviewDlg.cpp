/*
 * Shows a video frame with watermark pictures over it and lets the user move and resize them in
 * frame coordinates. Prepare fills marks_ and pictures_ in step, and Compose pairs them by index
 * before paintEvent stretches the result over the client area. Mouse positions go through ToFrame
 * first; HitTest then picks a mark and a drag kind on the press, and Drag applies each further
 * move. The marks leave the dialog only through keep_, called from closeEvent after a Yes.
 */
#include "CWaterPerviewDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "EditPrompt.h"
#include "PathUtil.h"
#include "TextPicture.h"

namespace {
// Takes the codes of HitTest. Opposite corners share a diagonal, so 5 pairs with 8 and 6 with 7;
// anything else, -1 included, gives the plain arrow.
Qt::CursorShape CursorOf(int code)
{
    switch (code) {
    case 0:
        return Qt::SizeAllCursor;
    case 1:
    case 2:
        return Qt::SizeVerCursor;
    case 3:
    case 4:
        return Qt::SizeHorCursor;
    case 5:
    case 8:
        return Qt::SizeFDiagCursor;
    case 6:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Turns a negative size into a proper rectangle: x 100 with width -40 gives left 60 and width 40.
QRect MarkRect(const WaterMarkItem& m)
{
    const int l = std::min(m.x, m.x + m.width);
    const int t = std::min(m.y, m.y + m.height);
    return QRect(l, t, std::abs(m.width), std::abs(m.height));
}
} // namespace

CWaterPerviewDlg::CWaterPerviewDlg(QWidget* owner, KeepFunction keep) : QDialog(owner), keep_(std::move(keep))
{
    setObjectName(QStringLiteral("CWaterPerviewDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held and the cursor could not
    // change on hovering.
    setMouseTracking(true);
    resize(400, 300);
    menu_ = new QMenu(this);
    QAction* a = menu_->addAction(QStringLiteral("等比例缩放"));
    a->setCheckable(true);
    // Qt has already flipped the check mark when this runs; SetProportional sets it again from the
    // member, so the two cannot drift apart.
    connect(a, &QAction::triggered, this, [this] { SetProportional(!proportional_); });
    UpdateTitle();
}

void CWaterPerviewDlg::UpdateTitle()
{
    setWindowTitle(proportional_ ? QStringLiteral("水印预览界面，当前为等比例缩放（右键可修改）")
                                 : QStringLiteral("水印预览界面，当前为非等比例缩放（右键可修改）"));
}

void CWaterPerviewDlg::SetProportional(bool on)
{
    proportional_ = on;
    menu_->actions().first()->setChecked(on);
    UpdateTitle();
}

void CWaterPerviewDlg::Prepare(const QString& framePath, std::vector<WaterMarkItem> marks)
{
    frame_ = QImage(framePath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    marks_.clear();
    pictures_.clear();
    // Each mark is a copy, and it is pushed even when its picture fails to load, because
    // pictures_[i] must belong to marks_[i]. Such a mark gets the size 0 x 0 and Compose draws no
    // picture for it.
    for (WaterMarkItem m : marks) {
        if (m.image.empty()) {
            // The text's picture, as the engine will burn it; it stays in Temp.
            const std::string path = GetTempDirA() + NewGuidStringA() + ".png";
            if (RenderTextToImage(m.text.c_str(), &m.font, m.colour, path.c_str(), nullptr) == 0)
                m.image = path;
        }
        QImage pic(QString::fromStdString(m.image));
        // The picture's size replaces whatever size the caller passed in.
        m.width = pic.width();
        m.height = pic.height();
        pictures_.push_back(pic.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        marks_.push_back(m);
    }
    // Lets the next show fit the window to the new frame.
    sized_ = false;
}

int CWaterPerviewDlg::Run(const QString& framePath, std::vector<WaterMarkItem> marks)
{
    Prepare(framePath, std::move(marks));
    return exec();
}

// Example: a 1920 x 1080 frame, a 16 x 39 border and a 1920 x 1040 work area allow 1904 x 1001.
// The height is the tighter limit, with a scale of about 0.927, so the client becomes 1780 x 1001.
QSize CWaterPerviewDlg::ClientSize(QSize frame, QSize border, QSize work)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return {};
    const double maxW = std::min(frame.width() + border.width(), work.width() - border.width());
    const double maxH = std::min(frame.height() + border.height(), work.height() - border.height());
    // A border larger than the work area would make the scale negative; it stops at 0, and the
    // result is then 1 x 1.
    const double s = std::max(0.0, std::min(maxW / frame.width(), maxH / frame.height()));
    return QSize(std::max(1, static_cast<int>(std::lround(frame.width() * s))),
                 std::max(1, static_cast<int>(std::lround(frame.height() * s))));
}

void CWaterPerviewDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The fitting happens once for each Prepare, so hiding and showing again keeps a size the user
    // has chosen.
    if (sized_ || frame_.isNull())
        return;
    sized_ = true;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, frame_.width(), frame_.height());
    const QSize border = frameGeometry().size() - geometry().size();
    const QSize client = ClientSize(frame_.size(), border, work.size());
    resize(client);
    // move places the outer frame, not the client area, so the border is taken off as well when
    // centring.
    move(work.x() + (work.width() - client.width() - border.width()) / 2,
         work.y() + (work.height() - client.height() - border.height()) / 2);
}

QImage CWaterPerviewDlg::Compose() const
{
    // A deep copy, so that marks and outline never get painted into frame_ itself.
    QImage out = frame_.copy();
    if (out.isNull())
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Later marks cover earlier ones, which is why HitTest searches from the end.
    for (size_t i = 0; i < marks_.size(); ++i) {
        const QRect r = MarkRect(marks_[i]);
        if (!pictures_[i].isNull())
            p.drawImage(r, pictures_[i]);
        if (static_cast<int>(i) == selected_) {
            p.setPen(QPen(QColor(250, 0, 0), 2));
            p.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path; moving the path in by 1 keeps the outline
            // within the mark.
            p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        }
    }
    return out;
}

void CWaterPerviewDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (frame_.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), Compose());
}

// The inverse of the stretch in paintEvent, in whole numbers. With a 1920 wide frame in an 800
// wide window, x 1, 2 and 3 become 2, 4 and 7, so a drag advances in uneven steps.
QPoint CWaterPerviewDlg::ToFrame(QPoint pt) const
{
    if (width() <= 0 || height() <= 0)
        return {};
    return QPoint(pt.x() * frame_.width() / width(), pt.y() * frame_.height() / height());
}

int CWaterPerviewDlg::HitTest(const std::vector<WaterMarkItem>& marks, int px, int py, bool proportional, int* index)
{
    *index = -1;
    for (int i = static_cast<int>(marks.size()) - 1; i >= 0; --i) {
        const WaterMarkItem& m = marks[i];
        // The catch area reaches 5 frame pixels beyond the mark. For x 100 and width 200 it takes
        // px from 95 to 304; the left edge then answers up to 108 and the right edge from 292.
        if (px < m.x - 5 || px >= m.x + m.width + 5 || py < m.y - 5 || py >= m.y + m.height + 5)
            continue;
        *index = i;
        const bool left = std::abs(px - m.x) <= 8;
        const bool right = std::abs(px - (m.x + m.width)) <= 8;
        const bool top = std::abs(py - m.y) <= 8;
        const bool bottom = std::abs(py - (m.y + m.height)) <= 8;
        // Corners are offered only for free resizing. In proportional mode a corner falls through
        // to the left or right edge below.
        if (!proportional) {
            if (left && top)
                return 5;
            if (left && bottom)
                return 7;
            if (right && top)
                return 6;
            if (right && bottom)
                return 8;
        }
        // The order decides where the edge bands overlap: on a mark 10 wide, left wins over right.
        if (left)
            return 3;
        if (right)
            return 4;
        if (top)
            return 1;
        if (bottom)
            return 2;
        return 0;
    }
    return -1;
}

void CWaterPerviewDlg::Drag(WaterMarkItem& m, int kind, int dx, int dy, bool proportional, int nw, int nh)
{
    int left = m.x;
    int top = m.y;
    int right = m.x + m.width;
    int bottom = m.y + m.height;
    // Without a natural size there is no ratio to keep, and the divisions below would be by zero.
    const bool keep = proportional && nw > 0 && nh > 0;
    if (kind == 0) {
        left += dx, right += dx, top += dy, bottom += dy;
    }
    // Corner kinds pass through two of these blocks, one for each direction. With proportions
    // kept, the other dimension follows: a 200 x 100 picture at 0, 0 dragged down by 10 at its
    // bottom gets bottom 110 and right 110 * 200 / 100 = 220.
    if (kind == 1 || kind == 5 || kind == 6) {
        top += dy;
        if (keep)
            right = left + (bottom - top) * nw / nh;
    }
    if (kind == 2 || kind == 7 || kind == 8) {
        bottom += dy;
        if (keep)
            right = left + (bottom - top) * nw / nh;
    }
    if (kind == 3 || kind == 5 || kind == 7) {
        left += dx;
        if (keep)
            bottom = top + (right - left) * nh / nw;
    }
    if (kind == 4 || kind == 6 || kind == 8) {
        right += dx;
        if (keep)
            bottom = top + (right - left) * nh / nw;
    }
    // An edge may be dragged past its opposite. With x 100 and width 50, moving the left edge by
    // 70 gives 170 against 150, stored as x 150 and width 20. The size never falls below 1.
    m.x = std::min(left, right);
    m.y = std::min(top, bottom);
    m.width = std::max(1, std::abs(right - left));
    m.height = std::max(1, std::abs(bottom - top));
}

void CWaterPerviewDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    const QPoint f = ToFrame(e->position().toPoint());
    int index = -1;
    const int code = HitTest(marks_, f.x(), f.y(), proportional_, &index);
    // A click beside all marks gives -1 and so clears the selection.
    if (index != selected_) {
        selected_ = index;
        update();
    }
    last_ = f;
    dragKind_ = code;
    // The ratio comes from the picture, not from the mark's present size, so rounding in earlier
    // resizes does not add up.
    if (proportional_ && selected_ >= 0) {
        const QImage& pic = pictures_[selected_];
        naturalW_ = pic.width();
        naturalH_ = pic.height();
    }
}

void CWaterPerviewDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint f = ToFrame(e->position().toPoint());
    if (dragKind_ != -1 && selected_ >= 0 && selected_ < static_cast<int>(marks_.size())) {
        Drag(marks_[selected_], dragKind_, f.x() - last_.x(), f.y() - last_.y(), proportional_, naturalW_, naturalH_);
        // Drag changes the mark itself, so the next difference must start from here; keeping the
        // press position would count the same movement again.
        last_ = f;
        setCursor(CursorOf(dragKind_));
        update();
        return;
    }
    int index = -1;
    const int code = HitTest(marks_, f.x(), f.y(), proportional_, &index);
    // Only the selected mark shows move and resize cursors. Over nothing, with nothing selected,
    // both are -1 and the arrow is set.
    if (index == selected_)
        setCursor(CursorOf(code));
    else
        unsetCursor();
    QDialog::mouseMoveEvent(e);
}

void CWaterPerviewDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        dragKind_ = -1;
    if (e->button() == Qt::RightButton) {
        menu_->actions().first()->setChecked(proportional_);
        menu_->popup(e->globalPosition().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void CWaterPerviewDlg::keyPressEvent(QKeyEvent* e)
{
    if (selected_ >= 0 && selected_ < static_cast<int>(marks_.size())) {
        // The arrow keys move by one pixel of the frame, which may be less than a pixel on the
        // screen.
        WaterMarkItem& m = marks_[selected_];
        bool moved = true;
        switch (e->key()) {
        case Qt::Key_Left:
            --m.x;
            break;
        case Qt::Key_Right:
            ++m.x;
            break;
        case Qt::Key_Up:
            --m.y;
            break;
        case Qt::Key_Down:
            ++m.y;
            break;
        default:
            moved = false;
        }
        // A used arrow key stops here; other keys go on to the Esc test and then to QDialog.
        if (moved) {
            update();
            return;
        }
    }
    // Esc closes through the question as the close button does.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CWaterPerviewDlg::closeEvent(QCloseEvent* e)
{
    // The question comes even when keep_ is empty; the test after it prevents calling an empty
    // function, which would throw. Either answer lets the dialog close.
    if (edit_prompt::Box(this, QStringLiteral("是否保留水印位置信息？"), QStringLiteral("提示"),
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
        keep_)
        keep_(marks_);
    QDialog::closeEvent(e);
}
