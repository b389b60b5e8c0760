/*
 * Opens libcurl at run time and fills a table of function pointers, which callers reach through
 * Get. The table is handed out only when every function was found, so its users need not test
 * single pointers.
 */
#include "platform/net/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <optional>

namespace {
// Debian's libcurl4 runtime; the soname has not changed since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";
} // namespace

const CurlLibrary* CurlLibrary::Get()
{
    // The static initialiser runs once, and a failure is remembered as null: later calls do not
    // try to load again.
    static const CurlLibrary* loaded = [] {
        static CurlLibrary library;
        return library.Load() ? &library : nullptr;
    }();
    return loaded;
}

bool CurlLibrary::Load()
{
    const std::optional<SharedLibrary> library = SharedLibrary::Open(kLibraryName, "CurlLibrary");
    if (!library)
        return false;
    // The chain stops at the first name that cannot be resolved and leaves the remaining pointers
    // null. Get then returns null, so that half-filled table stays out of reach.
    return library->Resolve("curl_global_init", global_init) && library->Resolve("curl_easy_init", easy_init)
        && library->Resolve("curl_easy_setopt", easy_setopt) && library->Resolve("curl_easy_getinfo", easy_getinfo)
        && library->Resolve("curl_easy_strerror", easy_strerror) && library->Resolve("curl_easy_cleanup", easy_cleanup)
        && library->Resolve("curl_multi_init", multi_init)
        && library->Resolve("curl_multi_add_handle", multi_add_handle)
        && library->Resolve("curl_multi_remove_handle", multi_remove_handle)
        && library->Resolve("curl_multi_perform", multi_perform) && library->Resolve("curl_multi_poll", multi_poll)
        && library->Resolve("curl_multi_info_read", multi_info_read)
        && library->Resolve("curl_multi_strerror", multi_strerror)
        && library->Resolve("curl_multi_cleanup", multi_cleanup) && library->Resolve("curl_slist_append", slist_append)
        && library->Resolve("curl_slist_free_all", slist_free_all);
}
