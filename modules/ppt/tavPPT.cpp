#include <chrono>
#include <cstring>
#include <thread>

#include "CallerTokens.h"
#include "PPTCheck.h"
#include "ShowControl.h"
#include "SlideShowNumbers.h"
#include "tavPPTApi.h"
#include "x11/ForeignWindow.h"
#include "x11/NativeWindow.h"

// The slide-show module: a watcher thread finds an Impress or WPS show on
// the display; the commands bring it forward and type its keys.
namespace {
bool gInitialised = false;
bool gRecordFlag = false;

PPTCheck& Watcher()
{
    static PPTCheck* watcher = new PPTCheck;
    return *watcher;
}

ShowControl& Control()
{
    static ShowControl* control = new ShowControl;
    return *control;
}

// Stops the watcher when the library is unloaded (dlclose) or the program
// ends; the objects themselves are left to the process's end.
struct Unload {
    ~Unload() { Watcher().Stop(); }
} gUnload;

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

extern "C" {

int tavPPT_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPPT) != 0)
        return 1;
    if (!gInitialised) {
        gInitialised = true;
        Watcher().Start();
    }
    return 0;
}

// The toolbar: a show brought forward goes directly below it.
void tavPPT_SetMainHwnd(HWND hwnd)
{
    Control().SetToolbar(plat::x11::NativeWindow(hwnd));
}

void tavPPT_Release()
{
    if (gInitialised)
        Watcher().Stop();
    gInitialised = false;
}

int tavPPT_Func(int code)
{
    if (code < tav_show::kFirstFunc || code > tav_show::kLastFunc)
        return code;
    const FoundShow show = Watcher().Current();
    Control().BringForward(show);
    if (code == tav_show::kToFront)
        return 0;
    Pause(100);
    if (show.kind != SlideShowKind::NoShow)
        Control().SendKeys(show, CommandKeys(show.kind, code));
    return 0;
}

// Impress offers no way to set the ink colour from outside: for it the
// colour stays as it is (0). A WPS show gets its colour menu opened.
int tavPPT_SetColor(COLORREF)
{
    const FoundShow show = Watcher().Current();
    Control().BringForward(show);
    Pause(100);
    if (show.kind != SlideShowKind::Wps)
        return 0;
    return Control().SendKeys(show, ColourMenuKeys()) ? 1 : 0;
}

void tavPPT_SetRecord(bool record)
{
    gRecordFlag = record;
}

HWND tavPPT_GetHwnd(int* kind)
{
    const FoundShow show = Watcher().Current();
    HWND hwnd = show.kind != SlideShowKind::NoShow ? plat::x11::HandleForWindow(show.window) : nullptr;
    if (kind)
        *kind = static_cast<int>(hwnd ? show.kind : SlideShowKind::NoShow);
    return hwnd;
}

} // extern "C"
