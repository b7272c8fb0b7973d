#pragma once
#include <QString>

#include <functional>
#include <string>

#include "module/Library.h"

// Base of the loaders through which a deliverable binds a module: the module
// is opened by its absolute path in the program's bin/ folder, its exports
// are bound by name, and its _Init is called with the caller token. A module
// that cannot be loaded, or has no _Init, is fatal: the failure box is shown
// and the program ends with a non-zero exit code.
class ModuleLoad {
public:
    ModuleLoad();
    virtual ~ModuleLoad();
    ModuleLoad(const ModuleLoad&) = delete;
    ModuleLoad& operator=(const ModuleLoad&) = delete;

    // The folder the modules are loaded from: the program folder + sub + '/'.
    virtual void SetDllDir(QString sub);
    virtual void Load() {}
    virtual void Unload();

    bool IsLoaded() const { return module.IsOpen(); }
    const QString& DllDir() const { return dllDir_; }

    // Shows the failure text and ends the process; replaced by tests.
    using FailHandler = std::function<void(const std::string& text, int code)>;
    static void SetFailHandler(FailHandler handler);
    static void DefaultFail(const std::string& text, int code);

protected:
    // Opens fileName in the module folder. False when it could not be opened.
    bool OpenModule(const char* fileName);
    template <class F> void Bind(F*& member, const char* exportName)
    {
        member = reinterpret_cast<F*>(module.Symbol(exportName));
    }
    // The failure box: pattern holds one %d for the error code.
    void Fail(const char* pattern);

    plat::Library module;

private:
    QString dllDir_;
};
