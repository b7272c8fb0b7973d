#pragma once
#include "ModuleLoaders.h"

// The modules that the editing dialogs use: the engine and the recorder,
// opened by the same absolute paths as the program's own loaders, so each is
// one instance in the process. Bound engine first, released engine first.
class EditCtrlModules : public ModuleLoad {
public:
    EditCtrlModules();
    ~EditCtrlModules() override;
    void Load() override;
    void Unload() override;

    TavEditLoader tavEditLoad;
    TavRecordLoader tavReocrdLoad;

    // The facade over these two loaders.
    ModuleFacade& Modules() { return modules_; }

private:
    LoadedModules modules_{&tavEditLoad, &tavReocrdLoad};
};

extern EditCtrlModules theEditCtrlModules;

// The editing module's own modules, for a dialog that is handed no others.
ModuleFacade& EditCtrlFacade();
