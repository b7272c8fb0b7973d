/*
 * Loads a shared library with dlopen and looks up its exports with dlsym; a failure's code and
 * text stay readable, even after Close, until a later failure or a successful Open replaces them.
 */
#include "module/Library.h"

#include <dlfcn.h>

namespace plat {

Library::~Library()
{
    Close();
}

bool Library::Open(const std::string& absolutePath)
{
    Close();
    // Drops an older loader error, so the text read below belongs to this call.
    dlerror();
    handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* err = dlerror();
        lastError_ = kErrorNotLoaded;
        lastErrorText_ = err ? err : "cannot load " + absolutePath;
        return false;
    }
    lastError_ = 0;
    lastErrorText_.clear();
    return true;
}

void* Library::Symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) {
        const char* err = dlerror();
        lastError_ = kErrorNoExport;
        lastErrorText_ = err ? err : std::string("no export ") + name;
    }
    return p;
}

void Library::Close()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

} // namespace plat
