#include "EditCtrlModules.h"

EditCtrlModules theEditCtrlModules;

ModuleFacade& EditCtrlFacade()
{
    return theEditCtrlModules.Modules();
}

EditCtrlModules::EditCtrlModules()
{
    SetDllDir(QStringLiteral("bin"));
}

// A library still held at unload is freed without its _Release: the module
// may already have been torn down when the process ends.
EditCtrlModules::~EditCtrlModules() = default;

void EditCtrlModules::Load()
{
    tavEditLoad.Load();
    tavReocrdLoad.Load();
}

void EditCtrlModules::Unload()
{
    tavEditLoad.Unload();
    tavReocrdLoad.Unload();
}
