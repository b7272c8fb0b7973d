#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "ScreenToolMath.h"
#include "SpotPainter.h"

// The classroom spotlight: a full-screen window over a frozen picture of the
// screen at half brightness with one round spot at full brightness. A click
// moves the spot, a drag of its edge resizes it, the close picture hides the
// window. Each opening takes a new picture of the screen, without the
// program's own windows, half a second after it is asked for; the spot keeps
// its place and size. The dimmed picture is also kept in
// Temp/spotlight_cache.bmp.
class ThiDlg_SpotLight : public QWidget {
    Q_OBJECT
public:
    explicit ThiDlg_SpotLight(QWidget* parent = nullptr);

    // Takes the picture after 500 ms, then shows the window over the screen.
    void Open();
    bool Opening() const { return capture_.isActive(); }
    const screen_tool::Spot& Spot() const { return spot_; }
    QRect CloseRect() const { return closeRect_; }
    const SpotPainter& Painter() const { return painter_; }
    static QString CachePath();
    // The screen without this program's windows; the screen of the platform
    // plugin where there is no X display.
    static QImage GrabDesktop();

signals:
    void Opened();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Capture();
    void MoveSpot(int x, int y);

    SpotPainter painter_;
    QImage close_;
    QRect closeRect_;
    screen_tool::Spot spot_;
    bool centred_ = false;
    bool resizing_ = false;
    QTimer capture_;
};
