#pragma once
#include "BoardControl.h"
#include "DeviceKeys.h"
#include "ModuleEvents.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "RecordWindows.h"
#include "ScreenSettle.h"
#include "ToolbarCommands.h"
#include "ToolbarShape.h"
#include "ToolWindows.h"
#include "UpdateControl.h"

class ModuleFacade;
class ToolbarView;

// The toolbar's decisions without its window: the controllers, each with
// its own state and built with the few parts it calls, the window (through
// the view), the modules (through the facade) and the toolbar's shape.
class ToolbarControl {
public:
    ToolbarControl(ToolbarView& view, ModuleFacade& modules);
    ToolbarControl(const ToolbarControl&) = delete;
    ToolbarControl& operator=(const ToolbarControl&) = delete;

    ToolbarView& view;
    ModuleFacade& modules;
    ToolbarShape shape;
    ScreenSettle settle;
    RecordWindows recordWindows;
    UpdateControl update;
    ToolWindows windows;
    RecordControl record;
    // Built before the board, which follows the show it watches.
    ModuleEvents events;
    BoardControl board;
    PanelDispatch panels;
    ToolbarCommands commands;
    DeviceKeys keys;

    // Gives the toolbar's window to the modules and fetches the board's window.
    void BindModules();
    // The recorder follows no particular window.
    void FollowScreenArea();
    // Opens the radio pen, else the Bluetooth pen; the program works without.
    void OpenPens();
};
