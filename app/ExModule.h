#pragma once
#include "ModuleLoad.h"

// The program's loaders of the nine modules, loaded in order at start-up and
// released in the same order at exit.
class ExModule : public ModuleLoad {
public:
    ExModule();
    ~ExModule() override;
    void Load() override;
    void Unload() override;
};

extern ExModule theExModule;
