#pragma once
#include <optional>
#include <string>

#include "PlatformApi.h"

namespace plat {

// Key-by-key access to an INI file, read from and written to the file on
// every call, so two objects or two programs always see each other's writes.
// Section and key names are matched without regard to ASCII case. A write
// replaces the file atomically (written aside, then renamed) under a lock on
// its folder. Line breaks in a value are written as blanks, so no value can
// add keys or sections to the file.
PLAT_API std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                                      const std::string& key);
PLAT_API bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                 const std::string& value);
// Reads a key as a decimal integer the way the C library does (leading blanks
// and a sign, digits up to the first non-digit, 0 without digits); the default
// when the key is missing.
PLAT_API int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                            int defaultValue);

} // namespace plat
