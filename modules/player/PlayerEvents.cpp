#include "PlayerEvents.h"

#include "SysMessages.h"

void PlayerEvents::Started(HWND from) const
{
    plat::SendMessage(main_, WM_PLAYER_EVENT, 1, reinterpret_cast<LPARAM>(from));
}

void PlayerEvents::Activated(HWND from) const
{
    plat::SendMessage(main_, WM_PLAYER_EVENT, 2, reinterpret_cast<LPARAM>(from));
}

void PlayerEvents::Closed(HWND from) const
{
    if (main_ && plat::IsWindow(main_))
        plat::SendMessage(main_, WM_PLAYER_EVENT, 3, reinterpret_cast<LPARAM>(from));
}
