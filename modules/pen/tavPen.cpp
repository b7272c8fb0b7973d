#include <cstring>
#include <memory>

#include "CallerTokens.h"
#include "tavPenApi.h"

// The pen session exists from the first matching tavPen_Init to
// tavPen_Release. No pen device library is bound yet, so no pen can be
// opened: the open exports answer -1 with their failure text.
namespace {

struct PenSession {
    int* strength = nullptr;
    HWND mainWindow = nullptr;
};

bool gInitialised = false;
std::unique_ptr<PenSession> gSession;

void AnswerFailed(int* result, std::string* message, const char* text)
{
    if (result)
        *result = -1;
    if (message)
        *message = text;
}

} // namespace

extern "C" {

void tavPen_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPen) != 0)
        return;
    if (!gSession)
        gSession = std::make_unique<PenSession>();
    gInitialised = true;
}

void tavPen_SetMainHwnd(HWND hwnd)
{
    if (gInitialised && gSession)
        gSession->mainWindow = hwnd;
}

void tavPen_SetStrengthPtr(int* strength)
{
    if (gInitialised && gSession)
        gSession->strength = strength;
}

void tavPen_Release()
{
    gSession.reset();
}

void tavPen_OpenRFDevice(int* result, std::string* message)
{
    AnswerFailed(result, message, "环境初始化失败");
}

void tavPen_CloseRFDevice() {}

void tavPen_OpenBTDevice(int* result, std::string* message)
{
    AnswerFailed(result, message, "打开设备失败");
}

void tavPen_CloseBTDevice() {}

} // extern "C"
