#pragma once
#include "PlatformApi.h"
#include "messages/Messages.h"

// System-wide hot keys: a key grabbed on the X11 root window arrives as
// WM_HOTKEY (wParam the id, lParam modifiers | key << 16) posted to the window
// that registered it. Needs the application's X11 connection (Qt's xcb
// platform); elsewhere registering fails. User-interface thread only.
namespace plat {

constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;

enum class HotKeyResult {
    Ok,
    NoDisplay,   // no X11 connection (another Qt platform)
    UnknownKey,  // the key has no key code on this keyboard
    Taken,       // another client holds the key (BadAccess)
    DuplicateId, // the window already has a hot key with that id
};

// Grabs the key with those modifiers (Caps Lock and Num Lock states included).
PLAT_API HotKeyResult RegisterHotKeyEx(HWND hwnd, int id, UINT modifiers, UINT vk);
PLAT_API bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
PLAT_API bool UnregisterHotKey(HWND hwnd, int id);
// The X11 key symbol of a virtual key (F1-F24, A-Z, 0-9), or 0.
PLAT_API unsigned long VirtualKeyToKeySym(UINT vk);

} // namespace plat
