#include <cstring>

// A module with a caller-token gate, as the real modules have.
namespace {
bool gInit = false;
int gReleases = 0;
} // namespace
extern "C" __attribute__((visibility("default"))) int uitest_Init(const char* token)
{
    if (token && std::strcmp(token, "uitest-token") == 0)
        gInit = true;
    return gInit;
}
extern "C" __attribute__((visibility("default"))) int uitest_Value()
{
    return gInit ? 42 : 0;
}
extern "C" __attribute__((visibility("default"))) void uitest_Release()
{
    ++gReleases;
    gInit = false;
}
extern "C" __attribute__((visibility("default"))) int uitest_Releases()
{
    return gReleases;
}
