/*
 * Loads, initialises and releases the program's modules through one global object. Order gives the
 * sequence that loading, releasing and setting the folder share; each module is opened and
 * initialised before the next one is opened.
 */
#include "ExModule.h"

#include <string>

#include "LogWriter.h"

ExModule theExModule;

ModuleFacade& ProgramModules()
{
    return theExModule.Modules();
}

ExModule::ExModule()
    : modules_({&tavDrawLoad, &tavPenLoad, &tavReocrdLoad, &tavEditLoad, &tavEditCtrlLoad, &tavWebLoad, &tavCameraLoad,
                &tavPPTLoad, &tavPlayerLoad})
{
    SetDllDir(QStringLiteral("bin"));
}

// Members go in reverse declaration order; each frees a library that is
// still loaded without calling its _Release.
ExModule::~ExModule() = default;

void ExModule::SetDllDir(QString sub)
{
    ModuleLoad::SetDllDir(sub);
    for (ModuleLoader* m : Order())
        m->SetDllDir(sub);
}

// Differs from the declaration order, where tavEditLoad comes last, so change the sequence here
// and not by moving members.
std::array<ModuleLoader*, 9> ExModule::Order()
{
    return {&tavDrawLoad, &tavPenLoad,    &tavReocrdLoad, &tavEditLoad,  &tavEditCtrlLoad,
            &tavWebLoad,  &tavCameraLoad, &tavPPTLoad,    &tavPlayerLoad};
}

namespace {
// Skipping loaders that are not loaded lets Unload run after a failed or partial Load.
void Release(ModuleLoader* m)
{
    if (!m->IsLoaded())
        return;
    m->Unload();
    WriteLog((std::string("release ") + m->FileName()).c_str());
}
} // namespace

void ExModule::Load()
{
    const auto order = Order();
    for (auto it = order.begin(); it != order.end(); ++it) {
        ModuleLoader* m = *it;
        if (!m->Open()) {
            // If the third module fails, the first two are released in load order; the failed one
            // is left out because the loop stops before it.
            WriteLog((std::string("load ") + m->FileName() + " failed").c_str());
            // The modules already running are released before the program ends.
            for (auto done = order.begin(); done != it; ++done)
                Release(*done);
            m->ReportFailure();
            return;
        }
        m->Init();
        WriteLog((std::string("load ") + m->FileName()).c_str());
    }
}

void ExModule::Unload()
{
    for (ModuleLoader* m : Order())
        Release(m);
}
