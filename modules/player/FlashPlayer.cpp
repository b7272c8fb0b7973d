#include "FlashPlayer.h"

#include <QGuiApplication>
#include <QScreen>

#include "PlayerEvents.h"
#include "PlayerLog.h"
#include "x11/NativeWindow.h"

FlashPlayer::FlashPlayer(const PlayerEvents& events) : B_Dlg(nullptr, QStringLiteral("Flash播放")), events_(events)
{
    MoveWindow(80, 80, 640, 480, false);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    ShowCloseButton(player::Skin("Close.bmp"));
}

FlashPlayer::~FlashPlayer()
{
    StopMovie();
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
}

LRESULT FlashPlayer::WindowProc(UINT msg, WPARAM, LPARAM)
{
    if (msg == plat::WM_CLOSE)
        hide();
    return 0;
}

void FlashPlayer::Play(const QString& path)
{
    StopMovie();
    player_log::Line("no Flash player for " + path.toStdString());
    stopped_ = false;
    show();
    events_.Started(Hwnd());
}

void FlashPlayer::StopMovie()
{
    if (stopped_)
        return;
    stopped_ = true;
}

void FlashPlayer::CloseDlg()
{
    StopMovie();
    hide();
    events_.Closed(Hwnd());
}

void FlashPlayer::changeEvent(QEvent* e)
{
    B_Dlg::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        events_.Activated(Hwnd());
}

void FlashPlayer::showEvent(QShowEvent* e)
{
    B_Dlg::showEvent(e);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
}
