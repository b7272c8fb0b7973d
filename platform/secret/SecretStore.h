#pragma once
#include <optional>
#include <string>

#include "PlatformApi.h"

namespace plat {

// Secrets of the current user in the desktop's Secret Service. Where no
// Secret Service takes a secret, it is kept in this process's memory until
// the process ends or it is cleared (StoreSecret then returns false): it is
// never written anywhere else.
PLAT_API bool StoreSecret(const std::string& name, const std::string& value);
PLAT_API std::optional<std::string> LookupSecret(const std::string& name);
PLAT_API bool ClearSecret(const std::string& name);

} // namespace plat
