/*
 * Plays one movie at a time, handing .flv files to VLC and the rest to a page that runs Ruffle.
 * Play ends the previous movie, starts the new one, places and shows its widget, then reports the
 * start. Control() names whichever widget shows the movie, and layout and showing go through it.
 * Clicks on that widget reach TogglePlay through the event filter, because the widget covers most
 * of the window. StopMovie must run before the profile is deleted, since the page uses it.
 */
#include "FlashPlayer.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

#include "FlashScheme.h"
#include "PathUtil.h"
#include "PlayerEvents.h"
#include "PlayerLog.h"
#include "VlcCore.h"
#include "x11/NativeWindow.h"

namespace {

QString gPlayerDirForTests;

// Only under xcb is winId() an X11 window id that can be handed to VLC or to the native window
// table.
bool NativeWindows()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool IsFlv(const QString& path)
{
    return path.endsWith(QLatin1String(".flv"), Qt::CaseInsensitive);
}

} // namespace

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
    // VLC goes while videoArea_, deleted later by the base destructor, still exists for it to draw
    // into.
    vlc_.reset();
    // Pages go before their profile.
    delete profile_;
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
}

QString FlashPlayer::PlayerDir()
{
    return gPlayerDirForTests.isEmpty() ? GetExeDir() + QStringLiteral("bin/ruffle") : gPlayerDirForTests;
}

void FlashPlayer::SetPlayerDirForTests(const QString& dir)
{
    gPlayerDirForTests = dir;
}

LRESULT FlashPlayer::WindowProc(UINT msg, WPARAM, LPARAM)
{
    // Only hides: the movie is not stopped and no Closed event is sent. CloseDlg does both.
    if (msg == plat::WM_CLOSE)
        hide();
    return 0;
}

QWebEngineView* FlashPlayer::WebView() const
{
    return view_.data();
}

// Null when no movie widget exists, for example after a SWF was asked for without Ruffle's files.
QWidget* FlashPlayer::Control() const
{
    if (view_)
        return view_;
    return vlcShown_ ? videoArea_ : nullptr;
}

void FlashPlayer::Layout()
{
    if (QWidget* c = Control())
        c->setGeometry(6, 24, width() - 12, height() - 30);
}

void FlashPlayer::Play(const QString& path)
{
    StopMovie();
    if (IsFlv(path))
        PlayWithVlc(path);
    else if (!PlayWithRuffle(path))
        player_log::Line("no SWF player in " + PlayerDir().toStdString() + ": " + path.toStdString() + " not shown");
    Layout();
    stopped_ = false;
    show();
    // A child added to a window already visible starts hidden, and StopMovie hides the video area,
    // so the widget is shown explicitly.
    if (QWidget* c = Control())
        c->show();
    events_.Started(Hwnd());
}

bool FlashPlayer::PlayWithRuffle(const QString& path)
{
    const QString dir = PlayerDir();
    if (!QFileInfo(dir + QStringLiteral("/ruffle.js")).isFile())
        return false;
    // Made at the first SWF and kept for later ones. The scheme handler is the profile's child and
    // goes with it.
    if (!profile_) {
        // The web engine's sandbox refuses to run as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        FlashScheme::Register();
        profile_ = new QWebEngineProfile(this); // off the record: nothing on disk
        scheme_ = new FlashScheme(dir, profile_);
        profile_->installUrlSchemeHandler(FlashScheme::kScheme, scheme_);
        // The event filter swallows clicks, so the page would never get the user gesture that
        // playback otherwise waits for.
        profile_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }
    view_ = new QWebEngineView(this);
    // The page is the view's child, so deleting the view removes it before the profile.
    view_->setPage(new QWebEnginePage(profile_, view_));
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    viewObject_ = view_;
    view_->installEventFilter(this);
    // This child may exist before the filter is installed, in which case no ChildAdded event would
    // announce it.
    if (view_->focusProxy())
        WatchClicks(view_->focusProxy());
    pageUrl_ = scheme_->AddMovie(path);
    view_->load(QUrl(pageUrl_));
    return true;
}

void FlashPlayer::PlayWithVlc(const QString& path)
{
    // Made at the first FLV and reused; StopMovie only stops VLC and hides the area.
    if (!videoArea_) {
        videoArea_ = new QWidget(this);
        videoArea_->setAttribute(Qt::WA_NativeWindow);
        videoArea_->setAutoFillBackground(true);
        QPalette pal = videoArea_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        videoArea_->setPalette(pal);
        WatchClicks(videoArea_);
        vlc_ = std::make_unique<VlcCore>(NativeWindows());
        if (NativeWindows())
            vlc_->SetWindow(static_cast<std::uint32_t>(videoArea_->winId()));
    }
    vlcShown_ = true;
    vlc_->Open(path.toStdString());
    vlc_->Play();
}

void FlashPlayer::StopMovie()
{
    if (stopped_)
        return;
    if (view_) {
        // The script is only queued. Deleting the view below ends the movie whether or not it has
        // run.
        view_->page()->runJavaScript(QStringLiteral("window.tavFlash && window.tavFlash.stopPlay();"));
        view_->removeEventFilter(this);
        // Cleared before the delete, so events sent during destruction no longer match it in
        // eventFilter.
        viewObject_ = nullptr;
        delete view_.data();
        if (scheme_)
            scheme_->RemoveMovie(pageUrl_);
        pageUrl_.clear();
    }
    if (vlcShown_) {
        vlc_->Stop();
        videoArea_->hide();
        vlcShown_ = false;
    }
    stopped_ = true;
}

void FlashPlayer::TogglePlay()
{
    if (view_) {
        view_->page()->runJavaScript(QStringLiteral("window.tavFlash && window.tavFlash.toggle();"));
    } else if (vlcShown_) {
        if (vlc_->IsPlaying())
            vlc_->Pause();
        else
            vlc_->Play();
    }
}

// For a web view the answer comes later, once the page has replied; for VLC, or with no movie, it
// is called before this returns.
void FlashPlayer::AskPlaying(std::function<void(bool)> answer)
{
    if (view_) {
        view_->page()->runJavaScript(QStringLiteral("!!(window.tavFlash && window.tavFlash.isPlaying());"),
                                     [answer](const QVariant& v) { answer(v.toBool()); });
    } else {
        answer(vlcShown_ && vlc_->IsPlaying());
    }
}

void FlashPlayer::CloseDlg()
{
    StopMovie();
    hide();
    events_.Closed(Hwnd());
}

void FlashPlayer::WatchClicks(QObject* target)
{
    target->installEventFilter(this);
}

bool FlashPlayer::eventFilter(QObject* watched, QEvent* e)
{
    // The web view's input goes to a child made with the page: watch it too.
    if (watched == viewObject_ && e->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            WatchClicks(child);
        return false;
    }
    if (watched == viewObject_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* me = static_cast<QMouseEvent*>(e);
        // A double click arrives as press, release, double click, release, so acting on the press
        // alone toggles once.
        if (me->button() == Qt::LeftButton && e->type() == QEvent::MouseButtonPress)
            TogglePlay();
        // Swallowing the press also keeps it from passing up to mousePressEvent and toggling a
        // second time.
        return me->button() == Qt::LeftButton || me->button() == Qt::RightButton;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(e);
        return me->button() == Qt::LeftButton || me->button() == Qt::RightButton;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void FlashPlayer::mousePressEvent(QMouseEvent* e)
{
    // Catches clicks on the frame beside the movie; the top strip is left to B_Dlg.
    if (e->button() == Qt::LeftButton && e->position().y() > 30)
        TogglePlay();
    B_Dlg::mousePressEvent(e);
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
    // Done at each show, as Qt can give a recreated window a new id.
    if (NativeWindows())
        plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
}
