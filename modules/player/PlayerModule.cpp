/*
 * Owns the two player windows and passes the module's calls to them. Init with the right token
 * comes first; before it, PlayFile and Release do nothing and SetMainHwnd stores nothing. PlayFile
 * picks the window by the file's extension. Both windows report through the one events_ object, so
 * a new main window applies to both at once.
 */
#include "PlayerModule.h"

#include <QApplication>
#include <cstring>

#include "CallerTokens.h"
#include "FlashPlayer.h"
#include "PlayerLog.h"
#include "PlayerRules.h"
#include "VlcPlayer2.h"

PlayerModule::PlayerModule() = default;

PlayerModule::~PlayerModule()
{
    // Widgets outliving their application cannot be destroyed any more.
    if (!QCoreApplication::instance()) {
        (void)video_.release();
        (void)flash_.release();
        return;
    }
    Release();
}

bool PlayerModule::Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPlayer) != 0)
        return false;
    // Init may be called again: the log opens once, but missing windows are made each time, so a
    // call after Release, or once a widget application exists, supplies them.
    if (!initialised_) {
        initialised_ = true;
        player_log::Open();
    }
    // Windows need the widget application; without one the module stays
    // without windows and plays nothing.
    if (!video_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        video_ = std::make_unique<VlcPlayer2>(events_);
        flash_ = std::make_unique<FlashPlayer>(events_);
    } else if (!video_) {
        player_log::Line("no widget application: no player windows");
    }
    return true;
}

HWND PlayerModule::SetMainHwnd(HWND main)
{
    if (initialised_)
        events_.SetMain(main);
    // Returns the handle in force, which is still null if Init has not succeeded.
    return events_.Main();
}

void PlayerModule::Release()
{
    if (!initialised_)
        return;
    if (video_)
        plat::SendMessage(video_->Hwnd(), plat::WM_CLOSE, 0, 0);
    if (flash_)
        plat::SendMessage(flash_->Hwnd(), plat::WM_CLOSE, 0, 0);
    // The windows stop what still plays and free libVLC as they go.
    video_.reset();
    flash_.reset();
    // initialised_ stays true, so a later PlayFile is accepted but finds no window and does
    // nothing.
    videoHidden_ = flashHidden_ = false;
}

void PlayerModule::PlayFile(const char* utf8Path)
{
    if (!initialised_ || !utf8Path)
        return;
    const QString path = QString::fromUtf8(utf8Path);
    switch (player::KindForPath(path)) {
    case player::Kind::Video:
        if (video_)
            video_->Play(path);
        break;
    case player::Kind::Flash:
        if (flash_)
            flash_->Play(path);
        break;
    case player::Kind::None:
        break;
    }
}

void PlayerModule::TempHideVideo()
{
    videoHidden_ = flashHidden_ = false;
    // Only a window visible now is marked, so one that was already closed is not brought back by
    // the reshow.
    if (video_ && video_->isVisible()) {
        video_->hide();
        videoHidden_ = true;
    }
    if (flash_ && flash_->isVisible()) {
        flash_->hide();
        flashHidden_ = true;
    }
}

void PlayerModule::TempReshowVideo()
{
    if (video_ && videoHidden_)
        video_->show();
    if (flash_ && flashHidden_)
        flash_->show();
    videoHidden_ = flashHidden_ = false;
}
