#pragma once
#include <string>

#include "PlatformApi.h"

namespace plat {

// A shared library opened by absolute path with RTLD_NOW | RTLD_LOCAL.
// Error codes follow the loader's convention: 126 the file or one of its
// dependencies cannot be loaded, 127 a named export is missing.
class PLAT_API Library {
public:
    static constexpr int kErrorNotLoaded = 126;
    static constexpr int kErrorNoExport = 127;

    Library() = default;
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Open(const std::string& absolutePath);
    void* Symbol(const char* name);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Handle() const { return handle_; }

    int LastError() const { return lastError_; }
    const std::string& LastErrorText() const { return lastErrorText_; }

private:
    void* handle_ = nullptr;
    int lastError_ = 0;
    std::string lastErrorText_;
};

} // namespace plat
