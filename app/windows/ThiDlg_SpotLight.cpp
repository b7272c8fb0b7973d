/*
 * Shows a still picture of the screen, dimmed except for a round spot that the mouse moves and
 * resizes. Open hides the window and starts a timer; Capture then takes the picture, hands it to
 * painter_, and shows the window over the whole screen. From there the mouse handlers change only
 * spot_ and ask for the areas it covered before and after, which paintEvent has painter_ compose.
 */
#include "ThiDlg_SpotLight.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>
#include <cstring>

#include "LogWriter.h"
#include "PathUtil.h"
#include "Skin.h"
#include "x11/ScreenGrab.h"

ThiDlg_SpotLight::ThiDlg_SpotLight(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("聚光灯"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    if (pThiDlgSkin)
        close_.load(pThiDlgSkin->big_close);
    capture_.setSingleShot(true);
    capture_.setInterval(500);
    connect(&capture_, &QTimer::timeout, this, [this]() { Capture(); });
}

QString ThiDlg_SpotLight::CachePath()
{
    return GetTempDir() + QStringLiteral("spotlight_cache.bmp");
}

// Tries the X11 grab first and falls back to Qt's own when there is no display, it cannot be
// opened or it gives no data. The result is a null picture if there is no screen either.
QImage ThiDlg_SpotLight::GrabDesktop()
{
    plat::x11::ScreenGrab grab;
    if (std::getenv("DISPLAY") && grab.Open(nullptr)) {
        const auto img = grab.GrabScreen(0, 0, grab.ScreenWidth(), grab.ScreenHeight(), {});
        if (img.data) {
            QImage out(img.width, img.height, QImage::Format_RGB32);
            // Row by row, because source rows are img.stride bytes apart, which need not be the
            // width times 4. The copy also makes the result independent of grab.
            for (int y = 0; y < img.height; ++y)
                std::memcpy(out.scanLine(y), img.data + static_cast<std::size_t>(y) * img.stride,
                            static_cast<std::size_t>(img.width) * 4);
            return out;
        }
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->grabWindow(0).toImage() : QImage();
}

void ThiDlg_SpotLight::Open()
{
    // The window is not on the screen while the picture is taken.
    if (capture_.isActive())
        return;
    hide();
    capture_.start();
}

void ThiDlg_SpotLight::Capture()
{
    QSize screen(1920, 1080);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry().size();
    QImage shot = GrabDesktop();
    // The picture must end up exactly the size of the window, since mouse positions, spot and
    // picture share one set of coordinates. A failed grab gives a black screen instead of none.
    if (shot.isNull()) {
        shot = QImage(screen, QImage::Format_RGB32);
        shot.fill(Qt::black);
    } else if (shot.size() != screen) {
        shot = shot.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter_.SetPicture(shot);
    // Painting uses the picture in memory, so a failed write is only logged.
    if (!painter_.Dimmed().save(CachePath(), "BMP"))
        WriteLog("spotlight: cache not written");
    // Only the first opening centres the spot; later ones keep its last position and diameter.
    if (!centred_) {
        spot_.cx = screen.width() / 2;
        spot_.cy = screen.height() / 2;
        centred_ = true;
    }
    // Leaves 100 pixels to the right and below. On a screen 1920 wide, a picture 48 wide starts at
    // 1772.
    closeRect_ =
        QRect(QPoint(screen.width() - close_.width() - 100, screen.height() - close_.height() - 100), close_.size());
    setGeometry(0, 0, screen.width(), screen.height());
    show();
    raise();
    activateWindow();
    update();
    emit Opened();
}

void ThiDlg_SpotLight::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    painter_.Paint(p, e->region(), spot_, close_, closeRect_);
}

// Only the close picture ends the spotlight.
void ThiDlg_SpotLight::keyPressEvent(QKeyEvent* e)
{
    e->accept();
}

void ThiDlg_SpotLight::MoveSpot(int x, int y)
{
    // Taken before the change: the old area must be repainted too, or the previous ring would stay
    // on the screen.
    const QRect before = SpotPainter::Covered(spot_);
    spot_.cx = x;
    spot_.cy = y;
    update(QRegion(before) + SpotPainter::Covered(spot_));
}

void ThiDlg_SpotLight::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    // Tested before the close picture, so near the ring a press always resizes. With diameter 300
    // round (500, 400), a press at (665, 400) is 165 - 150 = 15 pixels outside the edge and starts
    // a resize.
    if (std::abs(screen_tool::EdgeDistance(spot_, pt.x(), pt.y())) < screen_tool::kEdgeZone) {
        resizing_ = true;
        return;
    }
    // A click on the close picture also moves the spot there.
    if (closeRect_.contains(pt))
        hide();
    MoveSpot(pt.x(), pt.y());
}

void ThiDlg_SpotLight::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const int edge = screen_tool::EdgeDistance(spot_, pt.x(), pt.y());
    // While resizing, the cursor keeps its shape even when the mouse runs ahead of the ring by 20
    // pixels or more.
    setCursor(std::abs(edge) < screen_tool::kEdgeZone || resizing_ ? Qt::SizeAllCursor : Qt::ArrowCursor);
    if (!resizing_)
        return;
    const QRect before = SpotPainter::Covered(spot_);
    // The distance was measured from the edge as it stood before this step, so each move corrects
    // the current diameter; no starting point is stored.
    spot_.diameter = screen_tool::ResizeDiameter(spot_.diameter, edge, width(), height());
    update(QRegion(before) + SpotPainter::Covered(spot_));
}

void ThiDlg_SpotLight::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    resizing_ = false;
    setCursor(Qt::ArrowCursor);
}
