#pragma once
#include <cstdint>

#include "PanelCodes.h"

class QWidget;

// Sends a panel's choice to the toolbar, the nearest window up the parent
// chain that takes messages, as WM_TOOL_PANEL (code, value). Synchronous:
// the toolbar has acted when it returns.
void SendPanelChoice(QWidget* panel, panel_code::Code code, std::intptr_t value);
