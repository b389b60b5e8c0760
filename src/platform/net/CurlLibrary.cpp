#include "platform/net/CurlLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <string>

namespace {
// Debian's libcurl4 runtime; the soname has not changed since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";

template <class Function> bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        Log::Error(std::string("CurlLibrary / ") + kLibraryName + " has no " + name);
    return function != nullptr;
}
} // namespace

const CurlLibrary* CurlLibrary::Get()
{
    static const CurlLibrary* loaded = [] {
        static CurlLibrary library;
        return library.Load() ? &library : nullptr;
    }();
    return loaded;
}

bool CurlLibrary::Load()
{
    // Kept loaded for the rest of the run: libcurl's global state cannot be unloaded safely.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        Log::Error(std::string("CurlLibrary / cannot load ") + kLibraryName + ": " + ::dlerror());
        return false;
    }
    return Resolve(library, "curl_global_init", global_init) && Resolve(library, "curl_easy_init", easy_init)
        && Resolve(library, "curl_easy_setopt", easy_setopt) && Resolve(library, "curl_easy_getinfo", easy_getinfo)
        && Resolve(library, "curl_easy_strerror", easy_strerror) && Resolve(library, "curl_easy_cleanup", easy_cleanup)
        && Resolve(library, "curl_multi_init", multi_init)
        && Resolve(library, "curl_multi_add_handle", multi_add_handle)
        && Resolve(library, "curl_multi_remove_handle", multi_remove_handle)
        && Resolve(library, "curl_multi_perform", multi_perform) && Resolve(library, "curl_multi_poll", multi_poll)
        && Resolve(library, "curl_multi_info_read", multi_info_read)
        && Resolve(library, "curl_multi_strerror", multi_strerror)
        && Resolve(library, "curl_multi_cleanup", multi_cleanup) && Resolve(library, "curl_slist_append", slist_append)
        && Resolve(library, "curl_slist_free_all", slist_free_all);
}
