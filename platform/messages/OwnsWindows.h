#pragma once
#include "PlatformApi.h"

namespace plat {

// True when the calling thread owns a window, so messages can be sent to it.
PLAT_API bool OwnsWindows();

} // namespace plat
