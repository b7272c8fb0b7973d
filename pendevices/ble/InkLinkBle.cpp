/*
 * Exports the pen library as plain C functions, each passing its arguments to one shared BleDevice
 * and returning its result unchanged. Argument checks, locking and error codes are left to that
 * object, so a rule for a call belongs in BleDevice, not here.
 */
#include "BleDevice.h"
#include "InkLinkBleApi.h"
#include "QtGattTransport.h"

// The library's one pen connection, made at the first call.
namespace {
BleDevice& Device()
{
    // C++ runs this initialisation once, even if several threads make the first call together. It
    // starts no thread and opens no connection; that waits for bleOpenDevice.
    static BleDevice device(std::make_unique<QtGattTransport>());
    return device;
}
} // namespace

extern "C" {

int bleOpenDevice()
{
    return Device().Open();
}

int bleCloseDevice()
{
    return Device().Close();
}

int bleGetDeviceInfo(pen::PenDeviceInfo* out)
{
    return Device().DeviceInfo(out);
}

int bleRegisterDataCallBack(pen::BlePenDataCallBack callback)
{
    return Device().RegisterData(callback);
}

int bleUnregisterDataCallBack(pen::BlePenDataCallBack callback)
{
    return Device().UnregisterData(callback);
}

int bleRegisterDevNotifyCallBack(pen::BleDevNotifyCallBack callback)
{
    return Device().RegisterNotify(callback);
}

int bleUnregisterDevNotifyCallBack(pen::BleDevNotifyCallBack callback)
{
    return Device().UnregisterNotify(callback);
}

int bleSetStorage(int offset, const void* data, int length, const void* code, int codeLength)
{
    return Device().SetStorage(offset, data, length, code, codeLength);
}

int bleGetStorage(int offset, void* data, int length, const void* code, int codeLength)
{
    return Device().GetStorage(offset, data, length, code, codeLength);
}

int bleSetBTName(const char* name)
{
    return Device().SetName(name);
}

int bleGetBTName(char* buffer, int size)
{
    return Device().GetName(buffer, size);
}

int bleSetFeature(int flag, const unsigned char feature[4])
{
    return Device().SetFeature(flag, feature);
}

} // extern "C"
