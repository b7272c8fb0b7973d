#pragma once
// The platform library is one shared object per process, so that window
// handles, timers and queues are the same for the program and every module.
#define PLAT_API __attribute__((visibility("default")))
