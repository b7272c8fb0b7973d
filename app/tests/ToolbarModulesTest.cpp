/*
 * Puts recording stubs into the module loaders' function pointers, constructs a CtavDlg and checks
 * which stubs it called, in what order and with which values. The pointers sit in the global
 * theExModule, so SetUp has to fill them before a test constructs its dialog, and TearDown clears
 * them for whatever runs next. The stubs note each call in one shared list and keep the windows
 * and pointers they receive in variables that the tests read afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "CtavDlg.h"
#include "ExModule.h"
#include "Skin.h"
#include "tests/support/QtApp.h"

// The toolbar hands its window and its pen-strength value to the modules at
// start-up, through the loaders' function pointers.
namespace {

std::vector<std::string> calls;
HWND mainHwnd[8];
int* strengthDraw = nullptr;
int* strengthPen = nullptr;
// SetUp leaves this alone, so a test sets it before constructing the dialog.
int rfResult = -1;
HWND const kBoard = reinterpret_cast<HWND>(0x4242);

// The position here is the template number I, which also indexes mainHwnd and must match the
// BindMain calls in SetUp.
const char* const kMainNames[] = {"draw", "pen", "record", "editctrl", "web", "camera", "ppt", "player"};

// A SetMainHwnd export of any return type that records its call.
template <int I, class R> R SetMain(HWND w)
{
    calls.push_back(kMainNames[I]);
    mainHwnd[I] = w;
    if constexpr (!std::is_void_v<R>)
        return R{};
}
// R is deduced from the slot's own type, so a call names only the number and modules with
// different return types share one stub.
template <int I, class R> void BindMain(R (*&slot)(HWND))
{
    slot = &SetMain<I, R>;
}
void BoardState(int s)
{
    calls.push_back("boardstate " + std::to_string(s));
}
void DrawStrength(int* p)
{
    calls.push_back("drawstrength"), strengthDraw = p;
}
void BoardWindow(HWND* out)
{
    calls.push_back("board"), *out = kBoard;
}
void PenStrength(int* p)
{
    calls.push_back("penstrength"), strengthPen = p;
}
// Notes whether the window is null rather than its value, so "recordhwnd 1 0 0" means a null
// window, type 0 and argument 0.
void RecordHwnd(HWND w, int type, int arg)
{
    calls.push_back("recordhwnd " + std::to_string(w == nullptr) + " " + std::to_string(type) + " " +
                    std::to_string(arg));
}
void OpenRF(int* result, std::string* message)
{
    calls.push_back("rf");
    *result = rfResult;
    *message = rfResult == -1 ? "设备未连接" : "";
}
void OpenBT(int* result, std::string*)
{
    calls.push_back("bt");
    *result = -1;
}

class ToolbarModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before any widget is constructed.
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        calls.clear();
        auto& m = theExModule;
        BindMain<0>(m.tavDrawLoad.tavDraw_SetMainHwnd);
        BindMain<1>(m.tavPenLoad.tavPen_SetMainHwnd);
        BindMain<2>(m.tavReocrdLoad.tavRecord_SetMainHwnd);
        BindMain<3>(m.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd);
        BindMain<4>(m.tavWebLoad.tavWeb_SetMainHwnd);
        BindMain<5>(m.tavCameraLoad.tavCamera_SetMainHwnd);
        BindMain<6>(m.tavPPTLoad.tavPPT_SetMainHwnd);
        BindMain<7>(m.tavPlayerLoad.tavPlayer_SetMainHwnd);
        m.tavDrawLoad.tavDraw_SetBoardState = &BoardState;
        m.tavDrawLoad.tavDraw_SetStrengthPtr = &DrawStrength;
        m.tavDrawLoad.tavDraw_GetDrawBoardHnwd = &BoardWindow;
        m.tavPenLoad.tavPen_SetStrengthPtr = &PenStrength;
        m.tavReocrdLoad.tavRecord_SetHwnd = &RecordHwnd;
        m.tavPenLoad.tavPen_OpenRFDevice = &OpenRF;
        m.tavPenLoad.tavPen_OpenBTDevice = &OpenBT;
    }
    void TearDown() override
    {
        auto& m = theExModule;
        m.tavDrawLoad.tavDraw_SetMainHwnd = nullptr;
        m.tavPenLoad.tavPen_SetMainHwnd = nullptr;
        m.tavReocrdLoad.tavRecord_SetMainHwnd = nullptr;
        m.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd = nullptr;
        m.tavWebLoad.tavWeb_SetMainHwnd = nullptr;
        m.tavCameraLoad.tavCamera_SetMainHwnd = nullptr;
        m.tavPPTLoad.tavPPT_SetMainHwnd = nullptr;
        m.tavPlayerLoad.tavPlayer_SetMainHwnd = nullptr;
        m.tavDrawLoad.tavDraw_SetBoardState = nullptr;
        m.tavDrawLoad.tavDraw_SetStrengthPtr = nullptr;
        m.tavDrawLoad.tavDraw_GetDrawBoardHnwd = nullptr;
        m.tavPenLoad.tavPen_SetStrengthPtr = nullptr;
        m.tavReocrdLoad.tavRecord_SetHwnd = nullptr;
        m.tavPenLoad.tavPen_OpenRFDevice = nullptr;
        m.tavPenLoad.tavPen_OpenBTDevice = nullptr;
        CreateSkins();
    }
};

TEST_F(ToolbarModulesTest, WindowAndPenStrengthHandedOverInOrder)
{
    rfResult = -1;
    CtavDlg dlg;
    // The eight window handovers come first, in the order of kMainNames. The radio pen reports -1
    // here, so the Bluetooth pen is tried last.
    const std::vector<std::string> want = {"draw",   "pen",         "record",           "editctrl",     "web",
                                           "camera", "ppt",         "player",           "boardstate 1", "drawstrength",
                                           "board",  "penstrength", "recordhwnd 1 0 0", "rf",           "bt"};
    EXPECT_EQ(calls, want);
    for (HWND w : mainHwnd)
        EXPECT_EQ(w, dlg.Hwnd());
    // Both modules must hold the address of the panels' own value, not of a copy, so they read the
    // same strength. It is read through the pointer while dlg still exists.
    EXPECT_EQ(strengthDraw, dlg.Control().panels.PenStrength());
    EXPECT_EQ(strengthPen, dlg.Control().panels.PenStrength());
    EXPECT_EQ(*strengthDraw, 50);
    EXPECT_EQ(dlg.Control().board.BoardWindow(), kBoard);
    EXPECT_EQ(dlg.Control().board.BoardState(), 1);
}

TEST_F(ToolbarModulesTest, BluetoothPenOnlyWithoutRadioReceiver)
{
    rfResult = 1;
    CtavDlg dlg;
    // Shows that the pens were reached at all; without it, a dialog that opened neither would pass
    // the next check.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "rf"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "bt"), calls.end());
}

} // namespace
