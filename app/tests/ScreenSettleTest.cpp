#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ConfigSection.h"
#include "ModuleEvents.h"
#include "CtavDlg.h"
#include "NotedToolbarTest.h"
#include "RecordPanelCodes.h"
#include "SlideShowNumbers.h"
#include "SysMessages.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Twinkle.h"
#include "ipc/ToolbarServer.h"
#include "ipc/ToolbarSocket.h"
#include "tests/support/EventWait.h"
#include "x11/HotKey.h"

// The steps that wait for the screen to settle before reading it or opening
// the document camera: what arrives meanwhile (a hot key, a key and a show
// notice through the socket, the recording panel's audio source) waits and
// then runs, in its order, after the step.
namespace {

using Calls = std::vector<std::string>;

using ScreenSettleTest = OwnFolderToolbarTest;

std::ptrdiff_t Find(const Calls& calls, const std::string& call)
{
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : it - calls.begin();
}

TEST_F(ScreenSettleTest, EntriesDuringTheWaitRunAfterTheStep)
{
    ASSERT_NE(dlg->Socket(), nullptr);
    ASSERT_TRUE(dlg->Socket()->Listening());
    // The show is set by hand below and ended by the held notice: the
    // half-second poll, which finds no show here, must not end it first.
    dlg->StopTimer(ModuleEvents::kSlideShowTimer);
    struct Step {
        const char* name;
        std::function<void(CtavDlg&)> run;
        std::string last; // the step's last module call
    } const steps[] = {
        {"desktop picture for the board", [](CtavDlg& d) { d.ShowBoard(); }, "tavPlayer_TempReshowVideo"},
        {"document camera", [](CtavDlg& d) { plat::SendMessage(d.Hwnd(), WM_TOOL_PANEL, panel_code::Camera, 1); },
         "tavCamera_OpenGpy"},
    };
    const Calls effects{"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 4", "tavRecord_SetAudioType 1"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        dlg->Control().keys.SetKeyMap(6);
        dlg->Control().events.SetShow({SlideShowKind::Wps, nullptr});
        modules.boardShown = false;
        modules.Clear();
        ScreenSettle& settle = dlg->Control().settle;
        bool sent = false;
        std::size_t heldDuringWait = 0;
        Calls before, after;
        SlideShowKind kindDuringWait = SlideShowKind::NoShow;
        settle.whileWaiting = [&] {
            before = calls();
            // F9, then the clear key and the show's end from another program,
            // then the panel's source, a string gone when the send returns.
            plat::SendMessage(dlg->Hwnd(), plat::WM_HOTKEY, dlg->HotKeys().record, 0);
            EXPECT_TRUE(plat::ipc::PostToToolbar(WM_DEVICE_KEY, 2, 0));
            EXPECT_TRUE(plat::ipc::PostToToolbar(WM_SLIDESHOW_STATE, tav_show::kShowEnded, 0));
            EXPECT_TRUE(test_support::WaitUntil([&] { return settle.Held() == 3; }));
            {
                const QString source = QStringLiteral("扬声器");
                plat::SendMessage(dlg->Hwnd(), WM_RECORD_PANEL, record_panel::Source,
                                  reinterpret_cast<plat::LPARAM>(&source));
            }
            heldDuringWait = settle.Held();
            kindDuringWait = dlg->Control().events.Show().kind;
            after = calls();
            sent = true;
        };
        step.run(*dlg);
        settle.whileWaiting = nullptr;
        ASSERT_TRUE(sent);
        EXPECT_EQ(heldDuringWait, 4u);
        EXPECT_EQ(after, before) << "nothing ran during the wait";
        EXPECT_EQ(kindDuringWait, SlideShowKind::Wps);
        const Calls right = calls();
        const std::ptrdiff_t stepEnd = Find(right, step.last);
        ASSERT_GE(stepEnd, 0);
        for (const std::string& e : effects)
            EXPECT_EQ(Find(right, e), -1) << e << " ran within the step";

        ASSERT_TRUE(test_support::WaitUntil([&] { return settle.Held() == 0; }));
        const Calls all = calls();
        std::ptrdiff_t last = stepEnd;
        for (const std::string& e : effects) {
            const std::ptrdiff_t at = Find(all, e);
            EXPECT_GT(at, last) << e;
            last = at;
        }
        EXPECT_EQ(dlg->Control().events.Show().kind, SlideShowKind::NoShow);
        // The recording panel the hot key opened is closed for the next step.
        dlg->Control().recordWindows.Panel()->hide();
        dlg->Control().recordWindows.Frame()->hide();
    }
}

} // namespace
