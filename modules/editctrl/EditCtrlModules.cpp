#include "EditCtrlModules.h"

ExModule theExModule;

ExModule::ExModule()
{
    SetDllDir(QStringLiteral("bin"));
}

// A library still held at unload is freed without its _Release: the module
// may already have been torn down when the process ends.
ExModule::~ExModule() = default;

void ExModule::Load()
{
    tavEditLoad.Load();
    tavReocrdLoad.Load();
}

void ExModule::Unload()
{
    tavEditLoad.Unload();
    tavReocrdLoad.Unload();
}
