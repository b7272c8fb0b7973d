/*
 * Holds one fixed table that pairs virtual-key codes with display names and X11 key symbols, and
 * answers lookups in it. MakeTable fills the runs of letters, digits and function keys by
 * arithmetic and appends the irregular keys from a list. KeysymOf goes through FindVirtualKey,
 * which scans the table in order.
 */
#include "VirtualKeys.h"

#include <X11/keysym.h>

namespace padhost {
namespace {

constexpr std::array<VirtualKey, kVirtualKeyCount> MakeTable()
{
    std::array<VirtualKey, kVirtualKeyCount> t{};
    int n = 0;
    constexpr const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                       "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Codes and key symbols both run consecutively, so i = 2 gives 67, "C" and XK_c. The symbol is
    // the lowercase one.
    for (int i = 0; i < 26; ++i)
        t[n++] = {65 + i, letters[i], static_cast<unsigned long>(XK_a + i)};
    constexpr const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i)
        t[n++] = {48 + i, digits[i], static_cast<unsigned long>(XK_0 + i)};
    constexpr const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i)
        t[n++] = {112 + i, fkeys[i], static_cast<unsigned long>(XK_F1 + i)};
    constexpr VirtualKey rest[] = {
        {8, "BACKSPACE", XK_BackSpace},
        {9, "TAB", XK_Tab},
        {13, "Enter", XK_Return},
        {27, "Esc", XK_Escape},
        {32, "Space", XK_space},
        {33, "PageUp", XK_Prior},
        {34, "PageDown", XK_Next},
        {35, "End", XK_End},
        {36, "Home", XK_Home},
        {37, "←", XK_Left},
        {39, "→", XK_Right},
        {38, "↑", XK_Up},
        {40, "↓", XK_Down},
        {44, "PrintScreen", XK_Print},
        {45, "Insert", XK_Insert},
        {46, "Delete", XK_Delete},
        {106, "Numpad*", XK_KP_Multiply},
        {107, "Numpad+", XK_KP_Add},
        {109, "Numpad-", XK_KP_Subtract},
        {111, "Numpad/", XK_KP_Divide},
        {110, "Numpad.", XK_KP_Decimal},
        {186, "; :", XK_semicolon},
        {187, "= +", XK_equal},
        {188, ",", XK_comma},
        {189, "- _", XK_minus},
        {191, "/ ?", XK_slash},
        {192, "` ~", XK_grave},
        {219, "[ {", XK_bracketleft},
        {220, "\\ |", XK_backslash},
        {221, "] }", XK_bracketright},
        {222, "' \"", XK_apostrophe},
        {kNoKey, "None", 0},
    };
    // The parts must add up to kVirtualKeyCount: 26 + 10 + 12 + 32 = 80. A key added without
    // raising the constant would write past the array, and a constant set too high would leave
    // entries with a null name.
    for (const VirtualKey& k : rest)
        t[n++] = k;
    return t;
}

const std::array<VirtualKey, kVirtualKeyCount> kTable = MakeTable();

} // namespace

const std::array<VirtualKey, kVirtualKeyCount>& VirtualKeys()
{
    return kTable;
}

// The pointer leads into the static table, so it stays valid while the program runs and is not the
// caller's to free.
const VirtualKey* FindVirtualKey(int code)
{
    for (const VirtualKey& k : kTable)
        if (k.code == code)
            return &k;
    return nullptr;
}

unsigned long KeysymOf(int code)
{
    const VirtualKey* k = FindVirtualKey(code);
    return k ? k->keysym : 0;
}

// This and the next two functions give the left-hand modifier symbols and keep the X11 header out
// of VirtualKeys.h.
unsigned long CtrlKeysym()
{
    return XK_Control_L;
}
unsigned long AltKeysym()
{
    return XK_Alt_L;
}
unsigned long ShiftKeysym()
{
    return XK_Shift_L;
}

} // namespace padhost
