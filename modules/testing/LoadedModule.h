#pragma once
// The modules' tests find the loaded-module helper under this name; it lives
// with the export lists' own tests.
#include "../../common/api/tests/support/LoadedModule.h"
