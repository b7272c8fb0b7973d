/*
 * Exports the receiver as plain C functions, each of which passes its arguments to one shared
 * RfDevice and returns its result unchanged. No state is kept here apart from that object, so
 * argument checks, locking and result codes all come from RfDevice.
 */
#include <cstdlib>
#include <memory>

#include "HidRfTransport.h"
#include "InkLinkRfApi.h"
#include "ReplayRfTransport.h"
#include "RfDevice.h"

// The library's one receiver, made at the first call: the replay file named
// by TAV_PEN_REPLAY when set, else the USB receiver.
namespace {
RfDevice& Device()
{
    // A function-local static is built once even when threads race to the first call, so
    // TAV_PEN_REPLAY is read only then and a later change has no effect. An empty value counts as
    // unset.
    static RfDevice device([]() -> std::unique_ptr<RfTransport> {
        const char* replay = std::getenv("TAV_PEN_REPLAY");
        if (replay && *replay)
            return std::make_unique<ReplayRfTransport>(replay);
        return std::make_unique<HidRfTransport>();
    }());
    return device;
}
} // namespace

extern "C" {

int devInitialize()
{
    return Device().Initialize();
}

int devClean()
{
    return Device().Clean();
}

int getDeviceState()
{
    return Device().State();
}

int openDevice()
{
    return Device().Open();
}

int closeDevice()
{
    return Device().Close();
}

int getDeviceInfo(pen::PenDeviceInfo* out)
{
    return Device().DeviceInfo(out);
}

int registerDataCallBack(pen::PenDataCallBack callback)
{
    return Device().RegisterData(callback);
}

int registerEnvCallBack(pen::PenEnvCallBack callback)
{
    return Device().RegisterEnv(callback);
}

int setStorage(int offset, const void* data, int length, const void* code, int codeLength)
{
    return Device().SetStorage(offset, data, length, code, codeLength);
}

int getStorage(int offset, void* data, int length, const void* code, int codeLength)
{
    return Device().GetStorage(offset, data, length, code, codeLength);
}

int getConnectionMode(int* mode)
{
    return Device().ConnectionMode(mode);
}

} // extern "C"
