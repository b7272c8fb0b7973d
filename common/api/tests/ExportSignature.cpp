// Compiled by the tests only: a module's definition must match its list.
#include "tavCameraApi.h"

extern "C" {
#ifdef TAV_MATCHING_SIGNATURE
void tavCamera_OpenGpy() {}
#else
void tavCamera_OpenGpy(int which) {}
#endif
}
