/*
 * Turns the exported calls into stored settings and into orders for the two recorders. Until Init
 * has accepted its token, the setters store nothing and the state calls return at once. Settings
 * go through the shared RecordSettings object, where the recorders' side can pick them up, so the
 * setters themselves start nothing. A video recording either starts in one call or is prepared
 * first and released by a later start; the sound-only recorder prepares and goes within a single
 * start call.
 */
#include <QString>

#include <cstring>
#include <string>

#include "AudioRecord.h"
#include "CallerTokens.h"
#include "LogWriter.h"
#include "RecordLog.h"
#include "RecordGeometry.h"
#include "RecordSettings.h"
#include "RecordStates.h"
#include "RecordTargets.h"
#include "VideoRecord.h"
#include "tavRecordApi.h"
#include "x11/ScreenGrab.h"

// The recorder module: settings written by the exports, a video recorder and
// an audio-only recorder that live as long as the module.
namespace {

// The static is built on the first call, and only once even when two threads arrive together.
VideoRecord& Video()
{
    static VideoRecord video;
    return video;
}

AudioRecord& Audio()
{
    static AudioRecord audio;
    return audio;
}

RecordSettings& S()
{
    return RecordSettings::Get();
}
bool Open()
{
    return S().initialised.load();
}

} // namespace

extern "C" {

int tavRecord_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kRecord) != 0)
        return 1;
    // exchange returns the old value, so the display is asked by the first accepted call only; a
    // repeated Init with the right token just returns 0. Release leaves the flag set.
    if (!S().initialised.exchange(true)) {
        LogFileName = QStringLiteral("tavRecord.log");
        // The display is first asked here, never while the library loads.
        int w = 0, h = 0;
        if (plat::x11::ScreenSize(&w, &h))
            S().SetScreenSize(w, h);
        else
            RecordLog("no X display: the region starts empty");
        plat::x11::KeepWindowPictures();
    }
    return 0;
}

void tavRecord_Release()
{
    if (!Open())
        return;
    // Same order as for kStop: the pause is lifted before the stop.
    Video().SetPause(false);
    Video().Stop();
    S().videoActive.store(false);
    // The sound server and the display may be gone by the time the library
    // is unloaded: the audio-only recorder stops here too.
    Audio().Stop();
}

// Returns the stored window, so a call before Init gives back the earlier value and not its
// argument.
HWND tavRecord_SetMainHwnd(HWND hwnd)
{
    if (Open())
        S().mainWindow.store(hwnd);
    return S().mainWindow.load();
}

void tavRecord_SetHwnd(HWND window, int type, int op)
{
    if (!Open())
        return;
    using namespace tav_record;
    switch (type) {
    // These three share one window and one mode, so the latest call replaces the earlier choice;
    // op plays no part.
    case kDesktop:
    case kBoard:
    case kSlideShow:
        S().captureWindow.store(window);
        S().captureMode.store(type);
        break;
    case kExtra:
        // The window is stored whatever op says; any op but kExtraShown turns just the overlay
        // off.
        S().extraWindow.store(window);
        S().extraOverlayOn.store(op == kExtraShown);
        break;
    case kCameras:
        S().cameraWindows.Apply(window, op);
        break;
    case kPlayers:
        S().playerWindows.Apply(window, op);
        break;
    default:
        break;
    }
}

void tavRecord_SetPlayers(HWND* windows, int count)
{
    if (Open())
        S().presetWindows.Assign(windows, count);
}

// The result is the rate in force, which tells the caller about clamping.
int tavRecord_SetFps(int fps)
{
    if (Open()) {
        const int taken = RecordSettings::ClampFps(fps);
        if (taken != fps)
            RecordLog("frame rate " + std::to_string(fps) + " clamped to " + std::to_string(taken));
        S().fps.store(taken);
    }
    return S().fps.load();
}

int tavRecord_SetZoomFrames(int frames)
{
    if (Open())
        S().zoomFrames.store(frames);
    return S().zoomFrames.load();
}

int tavRecord_SetAudioType(int type)
{
    // A type out of range leaves the earlier source in place, and the return value shows it.
    if (Open() && type >= tav_record::kMicrophone && type < tav_record::kAudioSourceCount)
        S().audioType.store(type);
    return S().audioType.load();
}

bool tavRecord_SetAudioEnable(bool enable)
{
    if (Open())
        S().audioEnabled.store(enable);
    return enable;
}

int tavRecord_SetVolume(int volume)
{
    if (Open())
        S().volume.store(volume);
    return S().volume.load();
}

int tavRecord_GetSoundSize()
{
    return Open() ? S().soundLevel.load() : 0;
}

void tavRecord_SetName(const char* path)
{
    if (!Open())
        return;
    S().SetOutputName(path);
    // A null path becomes an empty name here, while SetOutputName above receives the pointer as it
    // came.
    Audio().NameSet(path ? path : "");
}

// Needs no Init: the answer goes to the caller's rectangle and no setting is written here.
void tavRecord_CheckRect(RECT region, RECT* out)
{
    if (out)
        *out = rec::CheckRect(region);
}

void tavRecord_SetRect(RECT region, bool zoom)
{
    if (Open())
        S().SetRect(region, zoom);
}

void tavRecord_Recover()
{
    if (Open())
        S().Recover();
}

// Before Init the caller's rectangle stays untouched, so it should hold a sensible value
// beforehand.
void tavRecord_GetRect(RECT* out)
{
    if (Open() && out)
        *out = S().ShownRect();
}

// Only kPrepare reports a result; the other states return 0 even when a start fails.
int tavRecord_Video_SetState(int state)
{
    if (!Open())
        return 0;
    switch (state) {
    case tav_record::kStart:
        // A prepared recording waits for its go, and its name was handed over during prepare.
        // Without one, the name is passed on first and the whole start follows.
        if (Video().GoPending()) {
            Video().Go();
        } else {
            Audio().NameTaken(S().OutputName());
            Video().Start();
        }
        // After a failed prepare nothing runs: the meter keeps working.
        S().videoActive.store(Video().IsRunning());
        return 0;
    // Blocks until the recorder is ready or has failed. videoActive is left alone until kStart.
    case tav_record::kPrepare:
        Audio().NameTaken(S().OutputName());
        return Video().StartAndWait();
    case tav_record::kPause:
        Video().SetPause(true);
        return 0;
    case tav_record::kResume:
        Video().SetPause(false);
        return 0;
    case tav_record::kStop:
        Video().SetPause(false);
        Video().Stop();
        S().videoActive.store(false);
        return 0;
    default:
        return 0;
    }
}

void tavRecord_Audio_SetState(int state)
{
    if (!Open())
        return;
    S().videoActive.store(false);
    switch (state) {
    case tav_record::kStart:
        // Go follows only a result of 0; otherwise there is no fresh recording waiting for it.
        if (Audio().StartAndWait() == 0)
            Audio().Go();
        break;
    case tav_record::kPause:
        Audio().SetPause(true);
        break;
    case tav_record::kResume:
        Audio().SetPause(false);
        break;
    case tav_record::kStop:
        Audio().SetPause(false);
        Audio().Stop();
        break;
    default:
        break;
    }
}

} // extern "C"
