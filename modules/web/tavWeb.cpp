#include <cstring>

#include "CallerTokens.h"
#include "tavWebApi.h"

// The service calls and dialogs do not exist yet: the working exports return
// at once and send nothing.
namespace {
bool gInitialised = false;
HWND gMainWindow = nullptr;
} // namespace

extern "C" {

int tavWeb_Init(const char* token)
{
    if (token && std::strcmp(token, tav_token::kWeb) == 0)
        gInitialised = true;
    return gInitialised ? 1 : 0;
}

void tavWeb_Release() {}
void tavWeb_CheckToken() {}

void tavWeb_SetMainHwnd(HWND hwnd)
{
    if (gInitialised)
        gMainWindow = hwnd;
}

void tavWeb_Login() {}
void tavWeb_Logout() {}
void tavWeb_UploadVideo(const char*) {}
void tavWeb_MyVideo() {}
void tavWeb_FeedBack() {}
void tavWeb_Statistics(QString) {}

} // extern "C"
