/*
 * Asks for five global hot keys for the lifetime of the object, with the index in kLetters as the
 * id, and calls back when the message for K arrives.
 */
#include "HotKeys.h"

#include "x11/HotKey.h"

namespace padhost {
namespace {

constexpr char kLetters[] = {'T', 'O', 'V', 'A', 'K'};
// Index of 'K' in kLetters; the two must change together.
constexpr int kHotKeyK = 4;

} // namespace

HotKeys::HotKeys(std::function<void()> onK) : onK_(std::move(onK))
{
    for (int i = 0; i < 5; ++i)
        registered_ += plat::RegisterHotKey(Hwnd(), i, plat::MOD_CONTROL | plat::MOD_ALT | plat::MOD_SHIFT,
                                            static_cast<plat::UINT>(kLetters[i]));
}

HotKeys::~HotKeys()
{
    for (int i = 0; i < 5; ++i)
        plat::UnregisterHotKey(Hwnd(), i);
    DetachHandle();
}

plat::LRESULT HotKeys::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    (void)lp;
    if (msg == plat::WM_HOTKEY && wp == kHotKeyK && onK_)
        onK_();
    return 0;
}

} // namespace padhost
