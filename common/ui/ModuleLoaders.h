#pragma once
#include <initializer_list>

#include "CallerTokens.h"
#include "ModuleFacade.h"
#include "ModuleLoad.h"
#include "tavCameraApi.h"
#include "tavDrawApi.h"
#include "tavEditApi.h"
#include "tavEditCtrlApi.h"
#include "tavPPTApi.h"
#include "tavPenApi.h"
#include "tavPlayerApi.h"
#include "tavRecordApi.h"
#include "tavWebApi.h"

// A loader of one module: opens lib<name>.so in the module folder, binds the
// exports of the module's list (common/api) by name, in the list's order,
// into members named as the exports, and calls the module's _Init with its
// caller token. A missing library or _Init is fatal
// (the failure box of ModuleLoad). Unload calls _Release when bound, then
// frees the library; on an unloaded loader it does nothing.
class ModuleLoader : public ModuleLoad {
public:
    // Open, bind, then _Init; the failure box when that cannot be done.
    void Load() override;
    void Unload() override;

    // Load in two steps, so that a caller can clean up before the box.
    // Open: true when the library is open and its _Init is bound.
    bool Open();
    void Init()
    {
        if (HasInit())
            CallInit(token_);
    }
    void ReportFailure();

    const char* FileName() const { return fileName_; }
    // Sends each export of the facade that this module has through the
    // member of the same name.
    virtual void BindFacade(ModuleFacade& facade) const = 0;

protected:
    ModuleLoader(const char* fileName, const char* initName, const char* token);
    // Binds every member (or clears them all when bind is false).
    virtual void BindAll(bool bind) = 0;
    virtual bool HasInit() const = 0;
    virtual void CallInit(const char* token) = 0;
    // Calls _Release when bound and clears it.
    virtual void CallRelease() = 0;

    template <class F> void BindOrClear(bool bind, F*& member, const char* name)
    {
        if (bind)
            Bind(member, name);
        else
            member = nullptr;
    }
    // Clears release before calling it, so that it runs once.
    template <class F> static void ReleaseOnce(F*& release)
    {
        F* f = release;
        release = nullptr;
        if (f)
            f();
    }

private:
    const char* fileName_;
    const char* initName_;
    const char* token_;
};

#define TAV_LOADER_MEMBER(name, ret, params) name##_t* name = nullptr;
#define TAV_LOADER_BIND(name, ret, params) BindOrClear(bind, name, #name);
#define TAV_LOADER_FACADE(name, ret, params) facade.name.BindTo(&name);

// The loader of module lib<prefix>.so: one member per export of LIST, named
// as the export and bound in the order of the list.
#define TAV_MODULE_LOADER(Class, prefix, LIST, callerToken)                                                            \
    class Class : public ModuleLoader {                                                                                \
    public:                                                                                                            \
        Class() : ModuleLoader("lib" #prefix ".so", #prefix "_Init", callerToken) {}                                   \
        LIST(TAV_LOADER_MEMBER)                                                                                        \
        void BindFacade(ModuleFacade& facade) const override { LIST(TAV_LOADER_FACADE) }                               \
                                                                                                                       \
    protected:                                                                                                         \
        void BindAll(bool bind) override { LIST(TAV_LOADER_BIND) }                                                     \
        bool HasInit() const override { return prefix##_Init != nullptr; }                                             \
        void CallInit(const char* t) override { prefix##_Init(t); }                                                    \
        void CallRelease() override { ReleaseOnce(prefix##_Release); }                                                 \
    };

TAV_MODULE_LOADER(TavDrawLoader, tavDraw, TAV_DRAW_EXPORTS, tav_token::kDraw)
TAV_MODULE_LOADER(TavPenLoader, tavPen, TAV_PEN_EXPORTS, tav_token::kPen)
TAV_MODULE_LOADER(TavRecordLoader, tavRecord, TAV_RECORD_EXPORTS, tav_token::kRecord)
TAV_MODULE_LOADER(TavEditLoader, tavEdit, TAV_EDIT_EXPORTS, tav_token::kEdit)
TAV_MODULE_LOADER(TavEditCtrlLoader, tavEditCtrl, TAV_EDITCTRL_EXPORTS, tav_token::kEditCtrl)
TAV_MODULE_LOADER(TavWebLoader, tavWeb, TAV_WEB_EXPORTS, tav_token::kWeb)
TAV_MODULE_LOADER(TavCameraLoader, tavCamera, TAV_CAMERA_EXPORTS, tav_token::kCamera)
TAV_MODULE_LOADER(TavPPTLoader, tavPPT, TAV_PPT_EXPORTS, tav_token::kPPT)
TAV_MODULE_LOADER(TavPlayerLoader, tavPlayer, TAV_PLAYER_EXPORTS, tav_token::kPlayer)

// The facade over loaded modules: each export goes through its loader's
// member, read at each call, so that a call before the load or after the
// unload does nothing.
class LoadedModules : public ModuleFacade {
public:
    explicit LoadedModules(std::initializer_list<const ModuleLoader*> loaders)
    {
        for (const ModuleLoader* loader : loaders)
            loader->BindFacade(*this);
    }
};
