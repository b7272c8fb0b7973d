/*
 * Declares the C interface of the radio pen library from one list, so prototypes, types and a
 * loader's bindings cannot drift apart. Pen records and receiver events arrive through two
 * separate callbacks, both handed a pointer. Device details, stored bytes and the connection mode
 * are instead written into memory the caller passes.
 */
#pragma once
#include "ModuleExports.h"
#include "PenRecords.h"

// The radio pen library's exports (libInkLinkRf.so), in the order its
// loader binds them. Results are the codes of PenRecords.h.
#define INKLINK_RF_EXPORTS(X)                                                                                          \
    X(devInitialize, int, ())                                                                                          \
    X(devClean, int, ())                                                                                               \
    X(getDeviceState, int, ())                                                                                         \
    X(openDevice, int, ())                                                                                             \
    X(closeDevice, int, ())                                                                                            \
    X(getDeviceInfo, int, (pen::PenDeviceInfo * out))                                                                  \
    X(registerDataCallBack, int, (pen::PenDataCallBack callback))                                                      \
    X(registerEnvCallBack, int, (pen::PenEnvCallBack callback))                                                        \
    X(setStorage, int, (int offset, const void* data, int length, const void* code, int codeLength))                   \
    X(getStorage, int, (int offset, void* data, int length, const void* code, int codeLength))                         \
    X(getConnectionMode, int, (int* mode))

// The list is expanded twice, prototypes first, because each _t type is taken by decltype from a
// function already declared. The parentheses around every parameter list keep its commas from
// splitting the macro's arguments.
TAV_DECLARE_EXPORTS(INKLINK_RF_EXPORTS)
