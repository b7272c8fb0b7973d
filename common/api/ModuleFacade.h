#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "tavCameraApi.h"
#include "tavDrawApi.h"
#include "tavEditApi.h"
#include "tavEditCtrlApi.h"
#include "tavPPTApi.h"
#include "tavPenApi.h"
#include "tavPlayerApi.h"
#include "tavRecordApi.h"
#include "tavWebApi.h"

// Every export the program binds, module by module in the load order.
#define TAV_MODULE_EXPORTS(X)                                                                                          \
    TAV_DRAW_EXPORTS(X)                                                                                                \
    TAV_PEN_EXPORTS(X)                                                                                                 \
    TAV_RECORD_EXPORTS(X)                                                                                              \
    TAV_EDIT_EXPORTS(X)                                                                                                \
    TAV_EDITCTRL_EXPORTS(X)                                                                                            \
    TAV_WEB_EXPORTS(X)                                                                                                 \
    TAV_CAMERA_EXPORTS(X)                                                                                              \
    TAV_PPT_EXPORTS(X)                                                                                                 \
    TAV_PLAYER_EXPORTS(X)

// One export as its callers see it. A call goes to the handler when one is
// set (a test's), else through the bound pointer, which is read at each call
// (a loader sets it at load and clears it at unload). Unbound, a call does
// nothing and answers R() (0, false, null).
template <class F> class ModuleExport;

template <class R, class... A> class ModuleExport<R(A...)> {
public:
    using Function = R(A...);

    R operator()(A... args) const
    {
        if (handler_)
            return handler_(std::forward<A>(args)...);
        if (pointer_ && *pointer_)
            return (*pointer_)(std::forward<A>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R();
    }
    bool Bound() const { return handler_ || (pointer_ && *pointer_); }

    void BindTo(Function* const* pointer) { pointer_ = pointer; }
    void Handle(std::function<Function> handler) { handler_ = std::move(handler); }

private:
    Function* const* pointer_ = nullptr;
    std::function<Function> handler_;
};

// The program's one way into its modules: one member per export of the
// lists, named and typed as the export. LoadedModules binds the members to
// the program's loaders; tests use NotingModules.
class ModuleFacade {
public:
    ModuleFacade() = default;
    ModuleFacade(const ModuleFacade&) = delete;
    ModuleFacade& operator=(const ModuleFacade&) = delete;

#define TAV_FACADE_MEMBER(name, ret, params) ModuleExport<name##_t> name;
    TAV_MODULE_EXPORTS(TAV_FACADE_MEMBER)
#undef TAV_FACADE_MEMBER

    // The editing dialogs, in the order of the editing panel's items.
    enum EditTool {
        Cover,
        Dub,
        Delete,
        Cut,
        Merge,
        WaterMark,
        AudioZoom,
        Scale,
        Subtitle,
        Denoise,
        Transcode,
        EditToolCount
    };
    // Runs the editing dialog of tool; nothing for a tool out of range.
    void EditCtrlRun(EditTool tool)
    {
        using Tool = ModuleExport<void()> ModuleFacade::*;
        static constexpr Tool tools[EditToolCount] = {
            &ModuleFacade::tavEditCtrl_VideoCover,     &ModuleFacade::tavEditCtrl_VideoDub,
            &ModuleFacade::tavEditCtrl_VideoDelete,    &ModuleFacade::tavEditCtrl_VideoCut,
            &ModuleFacade::tavEditCtrl_VideoMerge,     &ModuleFacade::tavEditCtrl_VideoWaterMark,
            &ModuleFacade::tavEditCtrl_VideoAudioZoom, &ModuleFacade::tavEditCtrl_VideoScale,
            &ModuleFacade::tavEditCtrl_VideoSubtitle,  &ModuleFacade::tavEditCtrl_VideoDenoise,
            &ModuleFacade::tavEditCtrl_VideoTranscode};
        if (tool >= 0 && tool < EditToolCount)
            (this->*tools[tool])();
    }
};

#define TAV_FACADE_COUNT(name, ret, params) +1
// The number of exports, which is the number of the facade's members.
inline constexpr int kModuleExportCount = 0 TAV_MODULE_EXPORTS(TAV_FACADE_COUNT);
#undef TAV_FACADE_COUNT
