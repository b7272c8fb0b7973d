#pragma once
#include <functional>

#include "PlatformApi.h"

namespace plat {

// Turns SIGTERM and SIGINT into a call of onTerm on the calling thread's Qt
// event loop, so the program shuts down in order when the session ends.
PLAT_API void CallOnTermSignal(std::function<void()> onTerm);

// True once SIGTERM or SIGINT has arrived after CallOnTermSignal: the program
// is ending, and nothing may wait for an answer from the teacher.
PLAT_API bool TermSignalArrived();

} // namespace plat
