/*
 * Draws a sound track as a scrollable strip in which one pixel column stands for 100 ms, so times
 * and columns convert by a factor of 100. SetPeaks sets up the width, bar scale, cursor and scroll
 * range, and both LoadWave and Clear go through it. The public marks object holds the width,
 * cursor and marks that painting reads. A mouse press first asks the owner to seek, and the cursor
 * moves only if the owner agrees.
 */
#include "Edit_Player_Wav.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "PreviewMath.h"
#include "PreviewMessages.h"
#include "WavePeaks.h"

Edit_Player_Wav::Edit_Player_Wav(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // Qt then does not erase the background, so paintEvent has to fill the whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void Edit_Player_Wav::SetPeaks(std::vector<int> peaks)
{
    peaks_ = std::move(peaks);
    marks.width = static_cast<int>(peaks_.size());
    height_ = height() - 20;
    long long sum = 0;
    for (int v : peaks_)
        sum += v;
    // Five times the mean, so an average column takes about a fifth of the room and loud ones are
    // capped when drawn. A mean of 200 gives 1001, and with 38 pixels of room such a column is 7
    // high. The added 1 keeps the divisor above zero for silence.
    scale_ = marks.width > 0 ? sum / marks.width * 5 + 1 : 1;
    marks.cursor = 0;
    follow_ = false;
    horizontalScrollBar()->setValue(0);
    UpdateScroll();
    viewport()->update();
}

bool Edit_Player_Wav::LoadWave(const QString& wavPath, QString* error)
{
    std::vector<int> peaks;
    const bool ok = preview::PeaksFromWav(wavPath, &peaks, error);
    SetPeaks(ok ? std::move(peaks) : std::vector<int>());
    return ok;
}

void Edit_Player_Wav::Clear()
{
    SetPeaks({});
    // An empty list leaves the width at 0; -1 goes further: paintEvent stops after the background
    // and clicks are ignored.
    marks.width = -1;
    height_ = -1;
    viewport()->update();
}

int Edit_Player_Wav::AddMark(int column)
{
    const int n = marks.AddMark(column);
    viewport()->update();
    return n;
}

int Edit_Player_Wav::RemoveMark(bool one)
{
    const int n = marks.RemoveMark(one);
    viewport()->update();
    return n;
}

void Edit_Player_Wav::SetPlayPosition(int ms)
{
    marks.position = ms;
    // Positions within one column, such as 1230 and 1290, cause no scrolling or repaint.
    if (ms / 100 != marks.cursor) {
        marks.cursor = std::min(ms / 100, std::max(0, marks.width));
        follow_ = true;
        Follow();
        viewport()->update();
    }
}

void Edit_Player_Wav::UpdateScroll()
{
    const int w = std::max(0, marks.width);
    QScrollBar* bar = horizontalScrollBar();
    // 3000 columns in a viewport of 800 scroll from 0 to 2200; a track that fits gets the range 0.
    bar->setRange(0, std::max(0, w - viewport()->width()));
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(10);
}

void Edit_Player_Wav::Follow()
{
    if (!follow_)
        return;
    follow_ = false;
    QScrollBar* bar = horizontalScrollBar();
    // Scrolls only to the right, once the cursor enters the last 5 pixels: with a viewport of 800
    // at scroll 0, column 796 moves the view to 1.
    const int right = bar->value() + viewport()->width() - 5;
    if (marks.cursor > right)
        bar->setValue(marks.cursor - viewport()->width() + 5);
}

void Edit_Player_Wav::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScroll();
}

void Edit_Player_Wav::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int vw = viewport()->width();
    p.fillRect(viewport()->rect(), palette().window());
    const int w = marks.width;
    const int h = height_;
    if (w < 0 || h < 0)
        return;
    const int x0 = horizontalScrollBar()->value();
    // SetPeaks makes the width equal to the number of peaks, so this limit keeps the index in the
    // bar loop within the list.
    const int x1 = std::min(w, x0 + vw);
    // From here on x is a column of the track, not a pixel of the viewport.
    p.translate(-x0, 0);
    // The field, the baseline and the bars of the visible columns.
    p.fillRect(QRect(x0, 0, x1 - x0, h), Qt::white);
    p.setPen(QPen(QColor(250, 20, 20), 1));
    p.drawLine(x0, h - 2, x1, h - 2);
    p.setPen(QPen(QColor(20, 150, 20), 1));
    const long long room = std::max(0, h - 22);
    for (int i = x0; i < x1; ++i) {
        const int b = static_cast<int>(std::min(room, peaks_[static_cast<std::size_t>(i)] * room / scale_));
        if (b > 0)
            p.drawLine(i, h - 3, i, h - 3 - b);
    }
    // The ruler: a tick every 10 s, with its time.
    p.setPen(QColor(200, 20, 200));
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const int vwFull = std::max(vw, 0);
    // Starts at the tick at or before the left edge, so that a time partly scrolled out is still
    // drawn: a view from 130 begins at 100.
    for (int x = (x0 / 100) * 100; x < x1 + 100; x += 100) {
        // Ticks stop 85 pixels short of the track's or the viewport's end, whichever is further
        // right.
        if (x >= vwFull - 85 && x >= w - 85)
            break;
        p.setPen(QColor(200, 20, 200));
        p.drawLine(x, 0, x, 15);
        if (x < w - 50) {
            p.setPen(QColor(20, 50, 250));
            p.drawText(QRect(x + 3, 0, 80, 20), Qt::AlignLeft | Qt::AlignTop, preview::FormatSeconds(x / 10));
        }
    }
    // Marks, marked regions and the cursor.
    const std::vector<int>& m = marks.marks;
    for (int ms : m)
        p.fillRect(QRect(QPoint(ms / 100 - 2, 15), QPoint(ms / 100 + 2, h - 1)), QColor(20, 20, 200));
    auto region = [&](int a, int b) {
        if (a > b)
            std::swap(a, b);
        p.fillRect(QRect(QPoint(a / 100, 20), QPoint(b / 100, h)), QColor(0x32, 0, 0, 0x80));
    };
    if (marks.markMode == 1 && m.size() >= 2)
        region(m[0], m[1]);
    // Marks pair up as 0 and 1, 2 and 3; a last mark without a partner gets no region.
    if (marks.markMode == 2)
        for (std::size_t i = 0; i + 1 < m.size(); i += 2)
            region(m[i], m[i + 1]);
    p.setPen(QPen(QColor(255, 20, 20), 2));
    p.drawLine(marks.cursor, 0, marks.cursor, h);
}

void Edit_Player_Wav::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || marks.width < 0)
        return;
    const int x = static_cast<int>(e->position().x());
    // Scrolled to 500, a press at x 30 means column 530, which is 53000 ms.
    const int column = horizontalScrollBar()->value() + std::min(x, marks.width);
    const int ms = column * 100;
    if (!owner_ || plat::SendMessage(owner_, WM_WAVE_SEEK, 0, ms) != 1)
        return;
    SetPlayPosition(ms);
}
