/*
 * Turns a player window's start, activation and close into messages to the main window, told apart
 * by wParam; only Closed first checks that the target exists.
 */
#include "PlayerEvents.h"

#include "PlayerEventCodes.h"
#include "SysMessages.h"

void PlayerEvents::Started(HWND from) const
{
    plat::SendMessage(main_, WM_PLAYER_EVENT, tav_player::kStarted, reinterpret_cast<LPARAM>(from));
}

void PlayerEvents::Activated(HWND from) const
{
    plat::SendMessage(main_, WM_PLAYER_EVENT, tav_player::kActivated, reinterpret_cast<LPARAM>(from));
}

void PlayerEvents::Closed(HWND from) const
{
    if (main_ && plat::IsWindow(main_))
        plat::SendMessage(main_, WM_PLAYER_EVENT, tav_player::kClosed, reinterpret_cast<LPARAM>(from));
}
