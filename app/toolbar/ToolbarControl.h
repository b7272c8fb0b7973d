#pragma once
#include "BoardControl.h"
#include "DeviceKeys.h"
#include "ModuleEvents.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "ScreenSettle.h"
#include "ToolbarCommands.h"
#include "ToolbarState.h"
#include "ToolWindows.h"
#include "UpdateControl.h"

class ModuleFacade;
class ToolbarView;

// The toolbar's decisions without its window: the shared state and the
// controllers that read and change it. Each controller reaches the others,
// the window (through the view) and the modules (through the facade) here.
class ToolbarControl {
public:
    ToolbarControl(ToolbarView& view, ModuleFacade& modules);
    ToolbarControl(const ToolbarControl&) = delete;
    ToolbarControl& operator=(const ToolbarControl&) = delete;

    ToolbarView& view;
    ModuleFacade& modules;
    ToolbarState state;
    ScreenSettle settle;
    BoardControl board;
    RecordControl record;
    PanelDispatch panels;
    ToolbarCommands commands;
    ModuleEvents events;
    DeviceKeys keys;
    UpdateControl update;
    ToolWindows windows;

    // Gives the toolbar's window to the modules and fetches the board's window.
    void BindModules();
    // The recorder follows no particular window.
    void FollowScreenArea();
    // Opens the radio pen, else the Bluetooth pen; the program works without.
    void OpenPens();
};
