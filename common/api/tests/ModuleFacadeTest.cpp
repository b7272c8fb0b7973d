/*
 * Checks the module facade and the noting fake built on it. The fake's cases make calls and
 * compare the recorded lines, covering list order, argument formatting, supplied answers, ignored
 * exports and removed ones. The facade's cases bind an export to a function pointer that changes
 * between calls, then run each editing tool and see which dialog export it reaches. Exact
 * comparison of whole call lists means that an unexpected extra call fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleFacade.h"
#include "NotingModules.h"

namespace {

// Calls an export with value-initialised arguments.
template <class R, class... A> void CallWithDefaults(ModuleExport<R(A...)>& e)
{
    // Pointers arrive as null and numbers as 0, which the fake can take because it only writes
    // them down.
    e(A{}...);
}

std::string NameOf(const std::string& call)
{
    // For a call without arguments find gives npos, so substr keeps the whole line; "tavDraw_Show
    // 0" is cut to "tavDraw_Show".
    return call.substr(0, call.find(' '));
}

TEST(NotingModules, NotesEveryExportOfTheListsByName)
{
    NotingModules m;
#define CALL_EXPORT(name, ret, params) CallWithDefaults(m.name);
    // The calls and kNotedExports come from the same macro, so their orders agree and can be
    // compared by index.
    TAV_MODULE_EXPORTS(CALL_EXPORT)
#undef CALL_EXPORT
    const std::vector<std::string> calls = m.Calls();
    // Has to be an ASSERT: with more calls than names, the loop would read past the end of
    // kNotedExports.
    ASSERT_EQ(calls.size(), std::size(kNotedExports));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(NameOf(calls[i]), kNotedExports[i]);
}

TEST(NotingModules, WritesArgumentsByType)
{
    NotingModules m;
    const HWND board = reinterpret_cast<HWND>(0x10);
    m.NameWindow(board, "board");
    m.tavDraw_Show(true);
    // Red sits in the low byte, so the six hex digits come out as 563412, blue first.
    m.tavDraw_SetPenColor(RGB(0x12, 0x34, 0x56));
    m.tavDraw_InsertFile(QStringLiteral("a b.png"), false);
    m.tavRecord_SetHwnd(board, 3, 1);
    // This window has no name in the fake, so it is noted by its decimal number: 0x20 becomes #32.
    m.tavRecord_SetHwnd(reinterpret_cast<HWND>(0x20), 1, 0);
    m.tavRecord_SetName(nullptr);
    m.tavPlayer_PlayFile("课.mp4");
    m.tavRecord_SetRect(RECT{1, 2, 30, 40}, true);
    m.tavPen_OpenRFDevice(nullptr, nullptr);
    m.tavEdit_VideoDenoise("in.mp4", -2, "out.mp4");
    m.tavEditCtrl_VideoCut();
    EXPECT_EQ(m.Calls(), (std::vector<std::string>{
                             "tavDraw_Show 1",
                             "tavDraw_SetPenColor 563412",
                             "tavDraw_InsertFile a b.png 0",
                             "tavRecord_SetHwnd board 3 1",
                             "tavRecord_SetHwnd #32 1 0",
                             "tavRecord_SetName null",
                             "tavPlayer_PlayFile 课.mp4",
                             "tavRecord_SetRect 1,2,30,40 1",
                             "tavPen_OpenRFDevice null null",
                             "tavEdit_VideoDenoise in.mp4 -2 out.mp4",
                             "tavEditCtrl_VideoCut",
                         }));
}

TEST(NotingModules, AnswersGivenAnswersAndLeavesOutIgnoredExports)
{
    NotingModules m;
    EXPECT_FALSE(m.tavDraw_GetShow());
    EXPECT_EQ(m.tavRecord_Video_SetState(0), 0);
    bool shown = true;
    // On replaces the default handler but still records the call before answering. The lambda
    // holds shown by reference, so it must stay alive while the export can be called.
    m.On(m.tavDraw_GetShow, [&] { return shown; });
    m.On(m.tavPPT_GetHwnd, [](int* kind) {
        *kind = 2;
        return reinterpret_cast<HWND>(0x51);
    });
    EXPECT_TRUE(m.tavDraw_GetShow());
    int kind = 0;
    EXPECT_EQ(m.tavPPT_GetHwnd(&kind), reinterpret_cast<HWND>(0x51));
    EXPECT_EQ(kind, 2);
    // Affects later calls only: the two tavDraw_GetShow lines already noted stay in the list, and
    // the next call answers without adding a third.
    m.Ignore({"tavDraw_GetShow"});
    EXPECT_TRUE(m.tavDraw_GetShow());
    EXPECT_EQ(m.Calls(), (std::vector<std::string>{"tavDraw_GetShow", "tavRecord_Video_SetState 0", "tavDraw_GetShow",
                                                   "tavPPT_GetHwnd ptr"}));
    m.Clear();
    // A removed export is missing: unbound, silent.
    m.Remove(m.tavRecord_GetRect);
    EXPECT_FALSE(m.tavRecord_GetRect.Bound());
    RECT r{1, 2, 3, 4};
    m.tavRecord_GetRect(&r);
    // The out parameter keeps its old value, which shows that no handler wrote to it.
    EXPECT_EQ(r.right, 3);
    EXPECT_TRUE(m.Calls().empty());
}

// An export of a facade goes through the pointer it was bound to, as that
// pointer stands at the call: a loader binds and clears it after the facade
// was made. Unbound, a call does nothing and answers zero.
TEST(ModuleFacade, CallsThroughThePointerAsItStandsAtTheCall)
{
    // Static, because the lambda below must capture nothing to convert to a plain function
    // pointer.
    static int received = 0;
    tavRecord_Video_SetState_t* pointer = nullptr;
    ModuleFacade f;
    EXPECT_FALSE(f.tavRecord_Video_SetState.Bound());
    EXPECT_EQ(f.tavRecord_Video_SetState(5), 0);
    // Binds the address of the variable, not its present value, so the variable must outlive the
    // calls made through the facade.
    f.tavRecord_Video_SetState.BindTo(&pointer);
    EXPECT_FALSE(f.tavRecord_Video_SetState.Bound());
    EXPECT_EQ(f.tavRecord_Video_SetState(5), 0);
    pointer = [](int state) {
        received = state;
        return 7;
    };
    EXPECT_TRUE(f.tavRecord_Video_SetState.Bound());
    EXPECT_EQ(f.tavRecord_Video_SetState(5), 7);
    EXPECT_EQ(received, 5);
    pointer = nullptr;
    EXPECT_EQ(f.tavRecord_Video_SetState(6), 0);
    // Still 5 although 6 was passed, so the earlier function wasn't called after the pointer was
    // cleared.
    EXPECT_EQ(received, 5);
    // A handler comes before the binding.
    f.tavRecord_Video_SetState.Handle([](int) { return -3; });
    EXPECT_TRUE(f.tavRecord_Video_SetState.Bound());
    EXPECT_EQ(f.tavRecord_Video_SetState(1), -3);
}

TEST(ModuleFacade, EditToolsRunTheirDialogsInThePanelsOrder)
{
    const char* const dialogs[ModuleFacade::EditToolCount] = {
        "tavEditCtrl_VideoCover",     "tavEditCtrl_VideoDub",      "tavEditCtrl_VideoDelete",
        "tavEditCtrl_VideoCut",       "tavEditCtrl_VideoMerge",    "tavEditCtrl_VideoWaterMark",
        "tavEditCtrl_VideoAudioZoom", "tavEditCtrl_VideoScale",    "tavEditCtrl_VideoSubtitle",
        "tavEditCtrl_VideoDenoise",   "tavEditCtrl_VideoTranscode"};
    for (int tool = 0; tool < ModuleFacade::EditToolCount; ++tool) {
        // A new fake for each tool keeps the previous tool's call out of the comparison.
        NotingModules m;
        m.EditCtrlRun(static_cast<ModuleFacade::EditTool>(tool));
        EXPECT_EQ(m.Calls(), std::vector<std::string>{dialogs[tool]}) << tool;
    }
    NotingModules m;
    // One past the last tool and one below the first: both must be turned away without reaching a
    // dialog.
    m.EditCtrlRun(ModuleFacade::EditToolCount);
    m.EditCtrlRun(static_cast<ModuleFacade::EditTool>(-1));
    EXPECT_TRUE(m.Calls().empty());
}

} // namespace
