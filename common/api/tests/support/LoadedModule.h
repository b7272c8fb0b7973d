#pragma once
#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

// A module of the program's bin folder, opened by its absolute path as the
// program's loaders open it. For the tests of the export lists and of each module.
class LoadedModule {
public:
    explicit LoadedModule(const std::string& fileName) : path_(TAV_BIN_DIR "/" + fileName)
    {
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~LoadedModule()
    {
        if (handle_)
            dlclose(handle_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    const std::string& Path() const { return path_; }
    template <class F> F* Get(const char* name) const { return reinterpret_cast<F*>(dlsym(handle_, name)); }

    // The defined dynamic symbols whose names start with prefix.
    std::set<std::string> ExportedWith(const std::string& prefix) const
    {
        std::set<std::string> names;
        const std::string text =
            test_support::ProgramOutput({TAV_NM, "-D", "--defined-only", "--format=just-symbols", path_});
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string name = text.substr(start, end - start);
            if (name.rfind(prefix, 0) == 0)
                names.insert(name);
        }
        return names;
    }

private:
    std::string path_;
    void* handle_ = nullptr;
};
