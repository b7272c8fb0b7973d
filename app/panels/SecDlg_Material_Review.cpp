/*
 * Lists the pictures of one folder as a scrolling grid of thumbnails and reports a left click on a
 * cell with that picture's path. Show fills the list and sets the scroll range, ScrollTo moves the
 * visible rows, and both ask for a repaint, in which Render draws the cells through a thumbnail
 * cache. Picture indexes run over the whole list, while highlight and CellRect count visible
 * cells, so going from one to the other adds or subtracts columns * scrollPos.
 */
#include "SecDlg_Material_Review.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "MaterialLibrary.h"
#include "PanelMessage.h"

namespace {
constexpr int kWidth = 178;
constexpr int kHeight = 374;
constexpr int kBarWidth = 18;
constexpr int kGap = 8;
} // namespace

SecDlg_Material_Review::SecDlg_Material_Review(QWidget* parent) : QWidget(parent)
{
    setGeometry(0, 0, kWidth, kHeight);
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setGeometry(kWidth - kBarWidth, 0, kBarWidth, kHeight);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(5);
    scrollBar->hide();
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(v); });
}

void SecDlg_Material_Review::Show(const QString& f)
{
    folder = f;
    pictures = material::ScanPictures(f);
    // Decoded cells of another folder are of no further use.
    thumbs_.clear();
    const int n = static_cast<int>(pictures.size());
    // An odd last picture still takes a row: 13 pictures make 7 rows, so with 5 visible maxScroll
    // is 2.
    maxScroll = std::max(0, (n + 1) / 2 - rows);
    scrollPos = 0;
    {
        // Without the block, a changed value would call ScrollTo through the connection in the
        // constructor.
        const QSignalBlocker block(scrollBar);
        scrollBar->setRange(0, maxScroll);
        scrollBar->setValue(0);
    }
    scrollBar->setVisible(maxScroll > 0);
    highlight = -1;
    update();
}

void SecDlg_Material_Review::ScrollTo(int row)
{
    scrollPos = std::clamp(row, 0, maxScroll);
    if (scrollBar->value() != scrollPos) {
        const QSignalBlocker block(scrollBar);
        scrollBar->setValue(scrollPos);
    }
    highlight = -1;
    update();
}

// At the built size the hit grid is 80 by 74 pixels, so (90, 160) with scrollPos 2 is column 1,
// row 2, index 9. The gaps between pictures count as part of a cell.
int SecDlg_Material_Review::HitCell(QPoint p) const
{
    const int cw = (width() - kBarWidth) / 2, ch = height() / rows;
    if (p.x() < 0 || p.y() < 0 || cw <= 0 || ch <= 0)
        return -1;
    const int col = p.x() / cw, row = p.y() / ch;
    const int index = col + columns * (row + scrollPos);
    // Rejects the scroll bar's strip, the few pixels left below the last row, and cells past the
    // end of the list.
    return row < rows && col < columns && index < pictures.size() ? index : -1;
}

QRect SecDlg_Material_Review::CellRect(int cell) const
{
    // At the built size a cell is 76 by 68, so cell 3 starts at (84, 76).
    const int cw = (width() - 2 * kGap - 10) / 2;
    const int ch = (height() - rows * kGap + kGap) / rows;
    return QRect((cell % columns) * (cw + kGap), (cell / columns) * (ch + kGap), cw, ch);
}

QImage SecDlg_Material_Review::Thumbnail(const QString& path, QSize cell)
{
    const QFileInfo fi(path);
    const qint64 modified = fi.lastModified().toMSecsSinceEpoch();
    auto it = thumbs_.find(path);
    // A cached picture holds while the file's time and length and the cell size are unchanged.
    if (it != thumbs_.end() && it->second.cell == cell && it->second.modified == modified &&
        it->second.size == fi.size())
        return it->second.image;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image;
    if (reader.canRead() && reader.size().isValid() && !reader.size().isEmpty()) {
        // Decoded straight at the cell's size; a picture too large to decode stays white.
        reader.setScaledSize(cell);
        image = reader.read();
    }
    // A failed decode is stored too, as a null image, so it is not tried again at every repaint.
    thumbs_[path] = Thumb{modified, fi.size(), cell, image};
    return image;
}

QImage SecDlg_Material_Review::Render()
{
    QImage out(size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    const int n = static_cast<int>(pictures.size());
    for (int i = 0; i < columns * rows && columns * scrollPos + i < n; ++i) {
        const QRect cell = CellRect(i);
        const QImage thumb = Thumbnail(pictures[columns * scrollPos + i], cell.size());
        if (!thumb.isNull())
            p.drawImage(cell, thumb);
    }
    if (highlight >= 0 && highlight < columns * rows) {
        const QRect cell = CellRect(highlight);
        p.setPen(QPen(QColor(0x00, 0xFF, 0xFF), 2));
        p.drawPolygon(QPolygon({cell.topLeft(), QPoint(cell.left() + cell.width(), cell.top()),
                                QPoint(cell.left() + cell.width(), cell.top() + cell.height()),
                                QPoint(cell.left(), cell.top() + cell.height())}));
    }
    return out;
}

void SecDlg_Material_Review::paintEvent(QPaintEvent*)
{
    if (pictures.isEmpty())
        return;
    const QImage frame = Render();
    // The frame shows only until the next repaint.
    highlight = -1;
    QPainter(this).drawImage(0, 0, frame);
}

void SecDlg_Material_Review::mousePressEvent(QMouseEvent* e)
{
    const int index = e->button() == Qt::LeftButton ? HitCell(e->position().toPoint()) : -1;
    // The frame is kept as a visible cell: index 9 at scrollPos 2 becomes cell 5.
    highlight = index < 0 ? -1 : index - columns * scrollPos;
    update();
    if (index >= 0) {
        // A copy: the list may change while the toolbar acts on it.
        const QString path = pictures[index];
        SendPanelChoice(this, panel_code::Material, reinterpret_cast<std::intptr_t>(&path));
    }
}
