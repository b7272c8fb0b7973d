/*
 * Declares the C interface of the Bluetooth pen library from a single list, which a loader can
 * expand again with its own X to bind the same names. Pen data and device events come back through
 * registered callbacks, and each callback type has a matching unregister call. The data callback
 * receives its record by value, unlike the radio library's, which receives a pointer.
 */
#pragma once
#include "ModuleExports.h"
#include "PenRecords.h"

// The Bluetooth LE pen library's exports (libInkLinkBle.so), in the order
// its loader binds them. Results are the codes of PenRecords.h.
#define INKLINK_BLE_EXPORTS(X)                                                                                         \
    X(bleOpenDevice, int, ())                                                                                          \
    X(bleCloseDevice, int, ())                                                                                         \
    X(bleGetDeviceInfo, int, (pen::PenDeviceInfo * out))                                                               \
    X(bleRegisterDataCallBack, int, (pen::BlePenDataCallBack callback))                                                \
    X(bleUnregisterDataCallBack, int, (pen::BlePenDataCallBack callback))                                              \
    X(bleRegisterDevNotifyCallBack, int, (pen::BleDevNotifyCallBack callback))                                         \
    X(bleUnregisterDevNotifyCallBack, int, (pen::BleDevNotifyCallBack callback))                                       \
    X(bleSetStorage, int, (int offset, const void* data, int length, const void* code, int codeLength))                \
    X(bleGetStorage, int, (int offset, void* data, int length, const void* code, int codeLength))                      \
    X(bleSetBTName, int, (const char* name))                                                                           \
    X(bleGetBTName, int, (char* buffer, int size))                                                                     \
    X(bleSetFeature, int, (int flag, const unsigned char feature[4]))

// The entry for bleGetBTName becomes a prototype with C linkage, so its symbol is the plain name,
// and bleGetBTName_t. That is a function type, so a variable holding the address is declared as
// bleGetBTName_t*.
TAV_DECLARE_EXPORTS(INKLINK_BLE_EXPORTS)
