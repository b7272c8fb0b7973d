/*
 * Opening, binding and release are ordered here so that the export pointers are cleared before
 * their library is closed.
 */
#include "ModuleLoaders.h"

#include <string>

ModuleLoader::ModuleLoader(const char* fileName, const char* initName, const char* token)
    : fileName_(fileName), initName_(initName), token_(token)
{
}

bool ModuleLoader::Open()
{
    if (!OpenModule(fileName_)) {
        BindAll(false);
        return false;
    }
    BindAll(true);
    return HasInit();
}

void ModuleLoader::Load()
{
    if (Open())
        Init();
    else
        ReportFailure();
}

void ModuleLoader::ReportFailure()
{
    // The box names the missing _Init, not the last export that was missing.
    if (IsLoaded())
        module.Symbol(initName_);
    const std::string pattern = std::string("载入 ") + fileName_ + " 失败\n失败代码:%d";
    Fail(pattern.c_str());
    // The default handler ends the process inside Fail, so this cleanup is reached only with a
    // replaced handler that returns.
    BindAll(false);
    ModuleLoad::Unload();
}

void ModuleLoader::Unload()
{
    // Runs first because _Release lives in the library being closed.
    CallRelease();
    BindAll(false);
    ModuleLoad::Unload();
}
