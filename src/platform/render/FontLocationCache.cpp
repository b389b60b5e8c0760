/*
 * Keeps a map from lookup key to font location, backed by a text file with one tab-separated line
 * per entry. The constructor fills the map, Find answers from it after comparing the font file's
 * present size and time with the stored ones, and Store or a failed check rewrites the whole file.
 * The constructor also settles _writable; when that is false, changes stay in memory.
 */
#include "platform/render/FontLocationCache.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/storage/AtomicFile.h"

#include <sstream>
#include <vector>

namespace {
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr char kSeparator = '\t';

// Empty fields in the middle are kept, so a missing style does not shift the later columns; an
// empty field at the very end is not returned.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, kSeparator);)
        fields.push_back(field);
    return fields;
}

// A tab or newline inside a field would shift the columns or split the entry when the file is read
// again.
bool Clean(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }
} // namespace

FontLocationCache::FontLocationCache(std::filesystem::path file, Check check)
    : _file(std::move(file))
    , _check(std::move(check))
{
    const RegularFile::Found found = RegularFile::Load(_file, kMaxFileBytes);
    if (found.kind != RegularFile::Found::Kind::Read) {
        // Only a file that cannot be read is kept from being replaced; an oversized one is stale.
        _writable = found.kind != RegularFile::Found::Kind::Unreadable;
        if (!found.reason.empty())
            Log::Warning("FontLocationCache / " + _file.string() + " " + found.reason + "; fontconfig is asked");
        return;
    }
    std::stringstream in(std::string(reinterpret_cast<const char*>(found.bytes.data()), found.bytes.size()));
    bool damaged = false;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(line);
        Entry entry;
        // The columns are key, path, family, style, Korean flag, size and modification time. Key
        // and path must be filled; family and style may be empty.
        if (f.size() != 7 || f[0].empty() || f[1].empty() || (f[4] != "0" && f[4] != "1")) {
            damaged = true;
            continue;
        }
        // The conversions throw on text that is no number or is out of range; catching here costs
        // only the one line.
        try {
            entry.size = std::stoull(f[5]);
            entry.modified = std::stoll(f[6]);
        } catch (const std::exception&) {
            damaged = true;
            continue;
        }
        // Exactness has no column: Store admits only exact locations, so it is set to true here.
        entry.location = { f[1], f[2], f[3], true, f[4] == "1" };
        _entries[f[0]] = std::move(entry);
    }
    if (damaged)
        Log::Warning("FontLocationCache / skipped damaged lines in " + _file.string());
}

// Pairs a location with its file's current size and write time, or gives nothing when either
// cannot be read, as for a deleted font. The time is a raw clock count, used only to test for
// equality.
std::optional<FontLocationCache::Entry> FontLocationCache::Stamp(const FontLocator::Location& location)
{
    std::error_code error;
    Entry entry { location, std::filesystem::file_size(location.path, error), 0 };
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(location.path, error);
    if (error)
        return std::nullopt;
    entry.modified = static_cast<long long>(modified.time_since_epoch().count());
    return entry;
}

std::optional<FontLocator::Location> FontLocationCache::Find(const std::string& key)
{
    const auto it = _entries.find(key);
    if (it == _entries.end())
        return std::nullopt;
    const std::optional<Entry> now = Stamp(it->second.location);
    // A stale entry stays in the map; a later Store under the same key overwrites it.
    if (!now || now->size != it->second.size || now->modified != it->second.modified)
        return std::nullopt;
    if (_check && !_check(it->second.location)) {
        Log::Warning("FontLocationCache / " + it->second.location.path
            + " does not load as a font with the glyphs the game needs; its entry is dropped");
        // Erasing comes after the log line, which still reads the path from this entry.
        _entries.erase(it);
        Write();
        return std::nullopt;
    }
    return it->second.location;
}

void FontLocationCache::Store(const std::string& key, const FontLocator::Location& location)
{
    if (!location.exact || !Clean(key) || !Clean(location.path) || !Clean(location.family) || !Clean(location.style))
        return;
    std::optional<Entry> entry = Stamp(location);
    if (!entry)
        return;
    _entries[key] = std::move(*entry);
    Write();
}

void FontLocationCache::Write() const
{
    if (!_writable)
        return;
    std::string text;
    for (const auto& [key, e] : _entries) {
        const auto& l = e.location;
        for (const std::string* field : { &key, &l.path, &l.family, &l.style })
            text += *field + kSeparator;
        text += l.coversKorean ? "1" : "0";
        text += kSeparator + std::to_string(e.size) + kSeparator + std::to_string(e.modified) + "\n";
    }
    std::error_code error;
    std::filesystem::create_directories(_file.parent_path(), error);
    AtomicFile::Write(_file, text);
}
