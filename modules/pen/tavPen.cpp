#include <cstring>
#include <memory>
#include <mutex>

#include "CallerTokens.h"
#include "PenLoaders.h"
#include "PenPointer.h"
#include "SysMessages.h"
#include "messages/Messages.h"
#include "tavPenApi.h"
#include "x11/Input.h"

// The pen module: opens the radio pen and the Bluetooth LE pen through their
// libraries and turns what they send into desktop input. Points become XTest
// pointer motion and button 1; keys become WM_DEVICE_KEY posted to the
// toolbar window. Each pen keeps its own limits, and a pen whose open
// reported failure moves nothing.
namespace {

enum PenIndex { kRadio = 0, kBluetooth = 1 };

struct PenState {
    bool opened = false; // an open was tried: closing is due at release
    bool inUse = false;  // the open succeeded: its points and keys count
    PenLimits limits;
};

struct PenSession {
    int* strength = nullptr;
    int mode = -1;
    PenState pens[2];
    std::string deviceName;
    HWND mainWindow = nullptr;
};

class XTestOutput : public PointerOutput {
public:
    bool ScreenSize(int* width, int* height) override { return plat::x11::input::ScreenSize(width, height); }
    void MoveTo(int x, int y) override
    {
        plat::x11::input::MoveTo(x, y);
        plat::x11::input::Flush();
    }
    void LeftButton(bool down) override
    {
        plat::x11::input::Button(1, down);
        plat::x11::input::Flush();
    }
};

InkLinkRfLoad gRf;
InkLinkBleLoad gBle;
XTestOutput gOutput;
PenPointer gPointer(gOutput);

bool gInitialised = false;
// Guards the session against the handlers, which run on the libraries' threads.
std::mutex gLock;
std::unique_ptr<PenSession> gSession;

void Answer(int* result, std::string* message, int value, const char* text)
{
    if (result)
        *result = value;
    if (message)
        *message = text;
}

void ReadLimits(PenState& pen, const pen::PenDeviceInfo& info, PenSession& s)
{
    pen.limits.maxX = info.maxX;
    pen.limits.maxY = info.maxY;
    s.deviceName.assign(info.serial, strnlen(info.serial, sizeof info.serial));
}

void Handle(int index, const pen::PenDataRecord& r)
{
    std::lock_guard<std::mutex> g(gLock);
    if (!gSession || !gSession->pens[index].inUse)
        return;
    if (r.type == 1)
        gPointer.Point(index, gSession->pens[index].limits, r.status, r.x, r.y);
    else if (r.type == 2 && r.key2 >= 1)
        plat::PostMessage(gSession->mainWindow, WM_DEVICE_KEY, static_cast<plat::WPARAM>(r.key2), 0);
}

void OnRadioRecord(const pen::PenDataRecord* r)
{
    if (r)
        Handle(kRadio, *r);
}

void OnBluetoothRecord(pen::BlePenDataRecord b)
{
    pen::PenDataRecord r{};
    r.type = b.type;
    r.key1 = b.key1;
    r.key2 = b.key2;
    r.status = b.status;
    r.x = b.x;
    r.y = b.y;
    r.pressure = b.pressure;
    Handle(kBluetooth, r);
}

// A receiver that leaves lets go of the button it held; one that comes back
// may carry another pen, so its limits are read again.
void OnRadioEvent(const pen::PenEnvEvent* e)
{
    if (!e)
        return;
    if (e->kind == 0) {
        gPointer.Release(kRadio);
    } else if (e->kind == 1 && gRf.getDeviceInfo) {
        pen::PenDeviceInfo info{};
        gRf.getDeviceInfo(&info);
        std::lock_guard<std::mutex> g(gLock);
        if (gSession)
            ReadLimits(gSession->pens[kRadio], info, *gSession);
    }
}

void OnBluetoothNotify(int) {}

// Marks a pen opened; false (and the failure answer) without a session.
bool MarkOpened(int index, int* result, std::string* message, const char* failure)
{
    std::lock_guard<std::mutex> g(gLock);
    if (!gSession) {
        Answer(result, message, -1, failure);
        return false;
    }
    gSession->pens[index].opened = true;
    gSession->pens[index].inUse = false;
    return true;
}

void CloseRadio()
{
    gPointer.Release(kRadio);
    if (gRf.closeDevice)
        gRf.closeDevice();
    if (gRf.devClean)
        gRf.devClean();
    gPointer.Release(kRadio);
}

void CloseBluetooth()
{
    if (gBle.bleCloseDevice)
        gBle.bleCloseDevice();
    gPointer.Release(kBluetooth);
}

bool Opened(int index)
{
    std::lock_guard<std::mutex> g(gLock);
    return gSession && gSession->pens[index].opened;
}

void SetInUse(int index, bool inUse)
{
    std::lock_guard<std::mutex> g(gLock);
    if (gSession)
        gSession->pens[index].inUse = inUse;
}

} // namespace

extern "C" {

void tavPen_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPen) != 0)
        return;
    // Loaded here, not while the module itself is being loaded, so the
    // failure box can be shown; each library once.
    if (!gRf.IsLoaded())
        gRf.Load();
    if (!gBle.IsLoaded())
        gBle.Load();
    std::lock_guard<std::mutex> g(gLock);
    if (!gSession)
        gSession = std::make_unique<PenSession>();
    gInitialised = true;
}

void tavPen_SetMainHwnd(HWND hwnd)
{
    std::lock_guard<std::mutex> g(gLock);
    if (gInitialised && gSession)
        gSession->mainWindow = hwnd;
}

void tavPen_SetStrengthPtr(int* strength)
{
    std::lock_guard<std::mutex> g(gLock);
    if (gInitialised && gSession)
        gSession->strength = strength;
}

void tavPen_Release()
{
    if (Opened(kRadio))
        CloseRadio();
    if (Opened(kBluetooth))
        CloseBluetooth();
    {
        std::lock_guard<std::mutex> g(gLock);
        gSession.reset();
        gInitialised = false;
    }
    gBle.Unload();
    gRf.Unload();
}

void tavPen_OpenRFDevice(int* result, std::string* message)
{
    if (!MarkOpened(kRadio, result, message, "环境初始化失败"))
        return;
    Answer(result, message, -1, "");
    if (!gRf.devInitialize || gRf.devInitialize() == 0)
        return Answer(result, message, -1, "环境初始化失败");
    if (gRf.getDeviceState() != 0)
        return Answer(result, message, -1, "设备未连接");
    gRf.registerEnvCallBack(&OnRadioEvent);
    gRf.registerDataCallBack(&OnRadioRecord);
    if (gRf.openDevice() != 0) {
        gRf.closeDevice();
        return Answer(result, message, -1, "设备打开失败");
    }
    pen::PenDeviceInfo info{};
    gRf.getDeviceInfo(&info);
    int mode = -1;
    if (gRf.getConnectionMode(&mode) != 0) {
        gRf.closeDevice();
        return Answer(result, message, -1, "未知的连接类型");
    }
    if (mode < 0 || mode > 3) {
        // The receiver named no known mode: reported as unused, so it is
        // closed rather than left moving the pointer.
        gRf.closeDevice();
        return Answer(result, message, -1, "");
    }
    {
        std::lock_guard<std::mutex> g(gLock);
        if (gSession) {
            ReadLimits(gSession->pens[kRadio], info, *gSession);
            gSession->mode = mode;
        }
    }
    SetInUse(kRadio, true);
    Answer(result, message, mode, "");
}

void tavPen_CloseRFDevice()
{
    if (Opened(kRadio)) {
        SetInUse(kRadio, false);
        CloseRadio();
    }
}

void tavPen_OpenBTDevice(int* result, std::string* message)
{
    if (!MarkOpened(kBluetooth, result, message, "打开设备失败"))
        return;
    if (!gBle.bleOpenDevice)
        return Answer(result, message, -1, "打开设备失败");
    const int r = gBle.bleOpenDevice();
    if (r != 0)
        return Answer(result, message, -1, r == -1 ? "未找到设备" : "打开设备失败");
    pen::PenDeviceInfo info{};
    gBle.bleGetDeviceInfo(&info);
    gBle.bleRegisterDataCallBack(&OnBluetoothRecord);
    gBle.bleRegisterDevNotifyCallBack(&OnBluetoothNotify);
    {
        std::lock_guard<std::mutex> g(gLock);
        if (gSession) {
            ReadLimits(gSession->pens[kBluetooth], info, *gSession);
            gSession->mode = 2;
            gSession->pens[kBluetooth].inUse = true;
        }
    }
    Answer(result, message, 2, "");
}

void tavPen_CloseBTDevice()
{
    if (Opened(kBluetooth)) {
        SetInUse(kBluetooth, false);
        CloseBluetooth();
    }
}

} // extern "C"
