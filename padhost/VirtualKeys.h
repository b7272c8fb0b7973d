#pragma once
#include <array>
#include <cstdint>

// The keys a tablet key may be given, by the virtual-key code the settings
// file stores, with the name the key dialog lists and the X11 key symbol the
// emulated press sends. Code 255 is "no key".
namespace padhost {

constexpr int kNoKey = 255;

struct VirtualKey {
    int code;
    const char* name;
    unsigned long keysym;
};

constexpr int kVirtualKeyCount = 80;
const std::array<VirtualKey, kVirtualKeyCount>& VirtualKeys();

// The table's first entry with this code, or nullptr.
const VirtualKey* FindVirtualKey(int code);
// Its X11 key symbol, 0 when the code is not in the table or is "no key".
unsigned long KeysymOf(int code);

// The X11 key symbols of the three modifiers.
unsigned long CtrlKeysym();
unsigned long AltKeysym();
unsigned long ShiftKeysym();

} // namespace padhost
