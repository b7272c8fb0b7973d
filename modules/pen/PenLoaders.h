#pragma once
#include "InkLinkBleApi.h"
#include "InkLinkRfApi.h"
#include "ModuleLoad.h"

#define PEN_LOADER_MEMBER(name, ret, params) name##_t* name = nullptr;
#define PEN_LOADER_BIND(name, ret, params) Bind(name, #name);
#define PEN_LOADER_CLEAR(name, ret, params) name = nullptr;

// The loaders of the pen device libraries: each opens its library by
// absolute path in the bin folder and binds the exports of its list by
// name. A library that cannot be opened, or lacks its required export, shows
// the failure box and ends the program.
class InkLinkRfLoad : public ModuleLoad {
public:
    INKLINK_RF_EXPORTS(PEN_LOADER_MEMBER)

    void Load() override
    {
        if (OpenModule("libInkLinkRf.so")) {
            INKLINK_RF_EXPORTS(PEN_LOADER_BIND)
            if (devInitialize)
                return;
            module.Symbol("devInitialize");
        }
        Fail("载入 libInkLinkRf.so 失败\n失败代码:%d");
        Unload();
    }
    void Unload() override
    {
        INKLINK_RF_EXPORTS(PEN_LOADER_CLEAR)
        ModuleLoad::Unload();
    }
};

class InkLinkBleLoad : public ModuleLoad {
public:
    INKLINK_BLE_EXPORTS(PEN_LOADER_MEMBER)

    void Load() override
    {
        if (OpenModule("libInkLinkBle.so")) {
            INKLINK_BLE_EXPORTS(PEN_LOADER_BIND)
            return;
        }
        Fail("载入 libInkLinkBle.so 失败\n失败代码:%d");
        Unload();
    }
    void Unload() override
    {
        INKLINK_BLE_EXPORTS(PEN_LOADER_CLEAR)
        ModuleLoad::Unload();
    }
};
