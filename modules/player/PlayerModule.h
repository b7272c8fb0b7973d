#pragma once
#include <QString>
#include <memory>

#include "PlayerEvents.h"
#include "WinTypes.h"

class FlashPlayer;
class VlcPlayer2;

// What the module's exports drive: the two player windows (made when the
// module is initialised in a widget application, freed at release), where
// their events go, and which of them a temporary hide took away.
class PlayerModule {
public:
    PlayerModule();
    ~PlayerModule();

    // True when the token matched.
    bool Init(const char* token);
    bool IsInitialised() const { return initialised_; }
    HWND SetMainHwnd(HWND main);
    void Release();
    void PlayFile(const char* utf8Path);
    void TempHideVideo();
    void TempReshowVideo();

    VlcPlayer2* Video() const { return video_.get(); }
    FlashPlayer* Flash() const { return flash_.get(); }

private:
    bool initialised_ = false;
    PlayerEvents events_;
    std::unique_ptr<VlcPlayer2> video_;
    std::unique_ptr<FlashPlayer> flash_;
    bool videoHidden_ = false;
    bool flashHidden_ = false;
};
