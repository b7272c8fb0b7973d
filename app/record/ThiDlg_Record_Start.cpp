/*
 * Shows a countdown number over a picture in the middle of the screen and accepts the dialog when
 * it runs out. Showing starts the timer, each tick lowers count and repaints, and paintEvent draws
 * what is left.
 */
#include "ThiDlg_Record_Start.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "Skin.h"

int ThiDlg_Record_Start::stepMs = 1000;

ThiDlg_Record_Start::ThiDlg_Record_Start() : QDialog(nullptr)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (pThiDlgSkin)
        background = QImage(pThiDlgSkin->RecordStart_Bg);
    // Without a picture the window is 0 by 0 and nothing is drawn, but the countdown still runs.
    const QSize size = background.isNull() ? QSize(0, 0) : background.size();
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    setGeometry(screen.center().x() - size.width() / 2, screen.center().y() - size.height() / 2, size.width(),
                size.height());
    connect(&timer_, &QTimer::timeout, this, [this]() { OnTimer(); });
}

void ThiDlg_Record_Start::showEvent(QShowEvent* e)
{
    timer_.start(stepMs);
    QDialog::showEvent(e);
}

void ThiDlg_Record_Start::OnTimer()
{
    // With count at 3 the third tick accepts at once, without drawing 0.
    if (--count <= 0) {
        timer_.stop();
        accept();
        return;
    }
    update();
}

void ThiDlg_Record_Start::paintEvent(QPaintEvent*)
{
    if (background.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, background);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(80);
    p.setFont(f);
    p.setPen(QColor(200, 60, 60));
    p.drawText(rect(), Qt::AlignCenter, QString::number(count));
}
