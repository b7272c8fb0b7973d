#include <cstring>

#include "CallerTokens.h"
#include "tavPPTApi.h"

// No slide show is looked for yet, so none is ever found: the commands have
// nothing to act on and tavPPT_GetHwnd reports no show.
namespace {
bool gInitialised = false;
bool gRecordFlag = false;
constexpr int kLastCommand = 9;
} // namespace

extern "C" {

int tavPPT_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPPT) != 0)
        return 1;
    gInitialised = true;
    return 0;
}

void tavPPT_SetMainHwnd(HWND) {}

void tavPPT_Release() {}

int tavPPT_Func(int code)
{
    if (code < 0 || code > kLastCommand)
        return code;
    return 0;
}

int tavPPT_SetColor(COLORREF)
{
    return 0;
}

void tavPPT_SetRecord(bool record)
{
    gRecordFlag = record;
}

HWND tavPPT_GetHwnd(int* kind)
{
    if (kind)
        *kind = 0;
    return nullptr;
}

} // extern "C"
