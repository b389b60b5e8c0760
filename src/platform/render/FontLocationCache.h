#pragma once

#include "platform/render/FontLocator.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

// Font locations remembered between runs, so a start-up with the same fonts installed skips
// fontconfig's configuration and font list. Only exact finds are kept (installing fonts cannot
// make a better answer), and an entry counts only while its file has the size and time it had
// and passes the check given (the game's: it loads as a font with the glyphs the game needs).
class FontLocationCache {
public:
    using Check = std::function<bool(const FontLocator::Location&)>;

    // Reads `file` (missing: empty; damaged lines are skipped with one log line; a file that cannot
    // be read, such as a pipe or a link, is logged once and never replaced). Without `check`, a
    // file of the remembered size and time counts.
    explicit FontLocationCache(std::filesystem::path file, Check check = {});

    // An entry whose file fails the check is dropped from the cache with one log line.
    std::optional<FontLocator::Location> Find(const std::string& key);
    // Remembers and writes the file at once; a location that is not exact is ignored.
    void Store(const std::string& key, const FontLocator::Location& location);

private:
    struct Entry {
        FontLocator::Location location;
        std::uintmax_t size = 0;
        long long modified = 0;
    };
    static std::optional<Entry> Stamp(const FontLocator::Location& location);
    void Write() const;

    std::filesystem::path _file;
    Check _check;
    std::map<std::string, Entry> _entries;
    bool _writable = true;
};
