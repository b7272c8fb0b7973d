#pragma once
#include <optional>
#include <string>

#include "PlatformApi.h"

namespace plat {

// Secrets of the current user in the desktop's Secret Service. Where no
// Secret Service runs, nothing is stored and nothing is found: a secret is
// never kept anywhere else.
PLAT_API bool StoreSecret(const std::string& name, const std::string& value);
PLAT_API std::optional<std::string> LookupSecret(const std::string& name);
PLAT_API bool ClearSecret(const std::string& name);

} // namespace plat
