/*
 * Opens a library with dlopen() and looks up its symbols, logging failures in the owner's name; no
 * dlclose() follows.
 */
#include "platform/core/SharedLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, const std::string& owner)
{
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from serving later loads.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Log::Error(owner + " / cannot load " + name + ": " + ::dlerror());
        return std::nullopt;
    }
    return SharedLibrary(handle, name, owner);
}

SharedLibrary::SharedLibrary(void* handle, std::string name, std::string owner)
    : _handle(handle)
    , _name(std::move(name))
    , _owner(std::move(owner))
{
}

void* SharedLibrary::Symbol(const char* symbol) const
{
    void* address = ::dlsym(_handle, symbol);
    if (!address)
        Log::Error(_owner + " / " + _name + " has no " + symbol);
    return address;
}
