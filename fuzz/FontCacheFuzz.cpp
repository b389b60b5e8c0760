#include "platform/core/Log.h"
#include "platform/render/FontLocationCache.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("fuzz-font-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

bool Clean(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }

} // namespace

// Whatever the cache file holds, reading it, finding each key of it and storing a location again
// (which rewrites the file) never fails, and a found location is one the cache could have written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    const std::filesystem::path file = Folder() / "fonts";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    FontLocationCache cache(file);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string key(line.substr(0, line.find('\t')));
        if (const auto found = cache.Find(key)) {
            if (!Clean(found->path) || !Clean(found->family) || !Clean(found->style) || !found->exact)
                __builtin_trap();
            cache.Store(key, *found);
        }
    }
    return 0;
}
