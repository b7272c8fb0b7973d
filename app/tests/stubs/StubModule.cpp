// A stand-in module for the loader tests: only _Init and _Release, each
// reporting its call to the test program. Built once per module name.
#include <cstdio>
#include <cstring>

#include "CallerTokens.h"

extern "C" void tavtest_Note(const char* text);

#define STUB_CAT2(a, b) a##b
#define STUB_CAT(a, b) STUB_CAT2(a, b)
#define STUB_STR2(a) #a
#define STUB_STR(a) STUB_STR2(a)
#define STUB_API extern "C" __attribute__((visibility("default")))

#ifndef STUB_NO_INIT
namespace {
int gInits = 0;
}

STUB_API STUB_INIT_RET STUB_CAT(STUB_MODULE, _Init)(const char* token)
{
    char text[80];
    if (token && std::strcmp(token, STUB_TOKEN) == 0)
        std::snprintf(text, sizeof text, "init %s %d", STUB_STR(STUB_MODULE), ++gInits);
    else
        std::snprintf(text, sizeof text, "badtoken %s", STUB_STR(STUB_MODULE));
    tavtest_Note(text);
    return STUB_INIT_RET(0);
}
#endif

STUB_API void STUB_CAT(STUB_MODULE, _Release)()
{
    tavtest_Note("release " STUB_STR(STUB_MODULE));
}
