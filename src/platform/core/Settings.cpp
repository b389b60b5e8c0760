/*
 * Merges two sources of settings, the process environment and a file. Load() first notes which of
 * the game's variables are unacceptable, then stores the file's acceptable lines in a map. Get()
 * asks the environment anew on each call and falls back to the map, so Load() must run first for
 * refusals to take effect.
 */
#include "platform/core/Settings.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace {

std::string Trimmed(std::string_view text)
{
    // isspace() is undefined for negative values, hence the unsigned char.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

Settings::State& Settings::Current()
{
    static State state;
    return state;
}

// Expects a trimmed value, and logs the key and source but not the value.
bool Settings::Acceptable(const std::string& key, const std::string& value, const char* source)
{
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    const bool control = std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (value.size() <= kMaxValueBytes && !control)
        return true;
    Log::Warning("Settings.Load() / " + key + " from the " + source + " is refused ("
        + (control ? "control characters" : "longer than " + std::to_string(kMaxValueBytes) + " bytes")
        + "); its default is used");
    return false;
}

void Settings::Load(const std::filesystem::path& file)
{
    State& state = Current();
    // Only the refusals start afresh; values from an earlier Load() or Set() stay unless the file
    // names them again.
    state.refusedEnvironment.clear();
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable = *entry;
        const auto equals = variable.find('=');
        if (variable.rfind(kPrefix, 0) != 0 || equals == std::string_view::npos)
            continue;
        const std::string key(variable.substr(0, equals));
        if (!Acceptable(key, Trimmed(variable.substr(equals + 1)), "environment"))
            state.refusedEnvironment.insert(key);
    }

    const RegularFile::Found found = RegularFile::Load(file, kMaxFileBytes);
    if (found.kind != RegularFile::Found::Kind::Read) {
        // A plainly missing file has no reason and passes silently.
        if (!found.reason.empty())
            Log::Warning("Settings.Load() / " + file.string() + " " + found.reason + "; it is ignored");
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(found.bytes.data()), found.bytes.size());
    bool missingEquals = false;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the text's size; `start` then lands past it and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // The first '=' splits the line, so "A = b=c" gives the key "A" and the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            missingEquals = true;
            continue;
        }
        const std::string key = Trimmed(std::string_view(line).substr(0, equals));
        std::string value = Trimmed(std::string_view(line).substr(equals + 1));
        // A repeated key takes the last acceptable value.
        if (Acceptable(key, value, "settings file"))
            state.values[key] = std::move(value);
    }
    // One warning, however many such lines there are.
    if (missingEquals)
        Log::Warning("Settings.Load() / a line without '=' is ignored");
}

std::string Settings::Get(const std::string& key)
{
    const State& state = Current();
    // A variable that is set but empty still wins over the file.
    if (const char* value = std::getenv(key.c_str()); value && !state.refusedEnvironment.contains(key))
        return Trimmed(value);
    const auto found = state.values.find(key);
    return found == state.values.end() ? std::string() : found->second;
}

// The value is stored unchecked and untrimmed, and an accepted environment variable still hides
// it.
void Settings::Set(const std::string& key, std::string value) { Current().values[key] = std::move(value); }

void Settings::Clear() { Current() = State {}; }
