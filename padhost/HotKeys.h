#pragma once
#include <functional>

#include "messages/Messages.h"

// PadHost's five global hot keys, Ctrl+Alt+Shift with T, O, V, A and K. Only
// the last one does something visible (the caller's callback); a key another
// client holds is left to it.
namespace padhost {

class HotKeys : public plat::MsgTarget {
public:
    explicit HotKeys(std::function<void()> onK);
    ~HotKeys() override;
    // How many of the five keys were grabbed.
    int Registered() const { return registered_; }
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

private:
    std::function<void()> onK_;
    int registered_ = 0;
};

} // namespace padhost
