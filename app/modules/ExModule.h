#pragma once
#include <array>

#include "ModuleLoaders.h"

// The program's loaders of the nine modules. Load binds and initialises them
// in the order tavDraw, tavPen, tavRecord, tavEdit, tavEditCtrl, tavWeb,
// tavCamera, tavPPT, tavPlayer; Unload releases them in the same order.
// A module that cannot be loaded releases those loaded before it and then
// shows the failure box, which ends the program.
class ExModule : public ModuleLoad {
public:
    ExModule();
    ~ExModule() override;
    // Sets the module folder of every loader.
    void SetDllDir(QString sub) override;
    void Load() override;
    void Unload() override;

    TavDrawLoader tavDrawLoad;
    TavPenLoader tavPenLoad;
    TavRecordLoader tavReocrdLoad;
    TavEditCtrlLoader tavEditCtrlLoad;
    TavWebLoader tavWebLoad;
    TavCameraLoader tavCameraLoad;
    TavPPTLoader tavPPTLoad;
    TavPlayerLoader tavPlayerLoad;
    TavEditLoader tavEditLoad;

    // The facade over these loaders.
    ModuleFacade& Modules() { return modules_; }

private:
    std::array<ModuleLoader*, 9> Order();

    LoadedModules modules_;
};

extern ExModule theExModule;

// The program's modules, for the toolbar and the windows it opens.
ModuleFacade& ProgramModules();
