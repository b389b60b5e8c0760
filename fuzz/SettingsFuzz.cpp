/*
 * Saves each input as a settings file, loads it and looks up the keys found in the input itself,
 * trapping on a value that breaks the rules. Settings keeps its state between inputs, so it is
 * cleared before each load.
 */
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The reader reads a file: each input becomes this process's settings file.
const std::filesystem::path& File()
{
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    static const std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("fuzz-settings-" + std::to_string(::getpid()));
    return file;
}

// Strips spaces and the characters from tab to carriage return at both ends; the result is a view
// into the caller's text.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Whatever the file holds, every value read back is within the limit, trimmed and free of
// control characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The stream is a temporary, closed at the end of this statement, so Load finds the whole
    // file.
    std::ofstream(File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    Settings::Clear();
    Settings::Load(File());
    for (std::size_t start = 0; start < text.size();) {
        // The last line may lack a newline: for "a=1" find gives npos, end becomes 3 and start 4,
        // which ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string value = Settings::Get(std::string(Trimmed(line.substr(0, equals))));
        if (value.size() > Settings::kMaxValueBytes || Trimmed(value).size() != value.size())
            __builtin_trap();
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be taken
        // for control characters.
        for (const char c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                __builtin_trap();
    }
    return 0;
}
