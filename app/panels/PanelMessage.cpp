/*
 * Climbs from the panel's parent to the first plat::MsgTarget and sends it the choice; with no
 * such ancestor, or a null panel, nothing is sent.
 */
#include "PanelMessage.h"

#include <QWidget>

#include "SysMessages.h"
#include "messages/Messages.h"

void SendPanelChoice(QWidget* panel, panel_code::Code code, std::intptr_t value)
{
    for (QWidget* w = panel ? panel->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* owner = dynamic_cast<plat::MsgTarget*>(w)) {
            plat::SendMessage(owner->Hwnd(), WM_TOOL_PANEL, static_cast<plat::WPARAM>(code), value);
            return;
        }
    }
}
