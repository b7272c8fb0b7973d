#pragma once
#include <memory>

#include "KeyLabels.h"
#include "KeyMaps.h"
#include "PanelCodes.h"
#include "WinTypes.h"

class BoardControl;
class DroppedKeys;
class ModuleFacade;
class PanelDispatch;
class RecordControl;
class ToolbarCommands;
class ToolbarView;
struct ToolbarShape;

// The pen and tablet keys (WM_DEVICE_KEY): the code goes through the key
// map in force and its action acts on the slide show in the slide-show
// layout, otherwise on the board. The map is [tav] "KeyMap" (1 to 6, read
// at start; otherwise 6).
class DeviceKeys {
public:
    DeviceKeys(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, ToolbarCommands& commands,
               PanelDispatch& panels, BoardControl& board, RecordControl& record);
    ~DeviceKeys();

    plat::LRESULT OnDeviceKey(plat::WPARAM code, plat::LPARAM);
    void Run(const device_keys::KeyEntry& e, int code);

    int KeyMap() const { return map_; }
    void SetKeyMap(int map) { map_ = map; }
    // Reads [tav] "KeyMap" again.
    void LoadKeyMap();

    void KeyPenPanel();
    void KeyPenColor(COLORREF color, int width);
    void KeyHighlighter(int width);
    void KeyEraser();
    void KeyClear();
    void KeyPrevPage();
    void KeyNextPage();
    void KeyDesk();
    void KeyToolbar();
    void KeyCustom(int n);

private:
    void RunCustom(device_keys::CustomAction a);
    void StepWidth(int delta);
    int Width(int w) const;
    COLORREF Color(COLORREF c) const;
    void Command(int id);
    void PenInColor(panel_item::Pen item, COLORREF color, int width);

    ToolbarView& view_;
    ModuleFacade& modules_;
    ToolbarShape& shape_;
    ToolbarCommands& commands_;
    PanelDispatch& panels_;
    BoardControl& board_;
    RecordControl& record_;
    int map_ = device_keys::kDefaultKeyMap;
    std::unique_ptr<DroppedKeys> dropped_;
};
