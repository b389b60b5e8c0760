/*
 * Keeps integer and text preferences in memory and mirrors them to one text file. Open() waits for
 * pending saves, then loads and parses the file; after that the getters read memory only. Each
 * real change goes through Store or DeleteKey to WriteFile, which hands the complete text to
 * SaveWriter. An empty _path or a false _writable turns writing off, and changes then last only as
 * long as the values in memory.
 */
#include "platform/storage/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/RegularFile.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveWriter.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace {

// Parse compares the first line with this exactly, so a changed header makes Open() treat existing
// files as damaged and set them aside.
constexpr std::string_view kHeader = "tumbleshot-prefs 1";
// A larger file is not parsed; Open() handles it like a damaged one.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// One line per key: "i KEY NUMBER" or "s KEY TEXT". Every byte outside printable ASCII, the space
// and '%' are written as %XX, so keys and texts of any bytes survive and no field holds a space.
constexpr bool KeptInFile(unsigned char byte) { return byte > 0x20 && byte < 0x7f && byte != '%'; }

// Gives one part more than there are separators and keeps empty ones, which Parse relies on: "a"
// with a final newline splits into "a" and an empty part. The parts point into the given text.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

PreferenceStore& PreferenceStore::Instance()
{
    static PreferenceStore store;
    return store;
}

void PreferenceStore::Open(const std::filesystem::path& path)
{
    // A load sees every save asked for before it.
    SaveWriter::Instance().Drain();
    // Everything is reset before the load, so each early return below leaves an empty store and
    // not the values of the file opened before.
    _values.clear();
    _path = path;
    _writable = true;
    RegularFile::Found found = RegularFile::Load(path, kMaxFileBytes);
    const std::string where = "PreferenceStore.Open() / " + path.string();
    switch (found.kind) {
    case RegularFile::Found::Kind::Missing:
        // The store stays writable with or without a reason, so the first change creates the file.
        if (!found.reason.empty())
            Log::Warning(where + " " + found.reason + "; starting empty");
        return;
    case RegularFile::Found::Kind::Unreadable:
        // The file may still hold good values that could not be read this time, so later changes
        // must not overwrite it.
        _writable = false;
        Log::Warning(where + " " + found.reason + "; starting empty, and the file is not replaced");
        return;
    case RegularFile::Found::Kind::TooLarge:
    case RegularFile::Found::Kind::Read:
        break;
    }
    const std::string_view text(reinterpret_cast<const char*>(found.bytes.data()), found.bytes.size());
    if (found.kind == RegularFile::Found::Kind::Read && Parse(text))
        return;
    // Parse adds values as it goes, so a bad line far down leaves the earlier ones behind; they
    // are dropped to start empty.
    _values.clear();
    if (AtomicFile::KeepAsBad(path)) {
        Log::Warning(where + " is damaged; starting empty, the file kept as " + path.string() + ".bad");
        return;
    }
    // The damaged file is still at the path and is the only copy, so writing stays off until the
    // next Open() or Close().
    _writable = false;
    Log::Warning(where + " is damaged and cannot be set aside; starting empty, and the file is not replaced");
}

// Writes nothing itself, because each change was handed to SaveWriter when it was made. With the
// path empty, later changes stay in memory.
void PreferenceStore::Close()
{
    _values.clear();
    _path.clear();
    _writable = true;
}

// Accepts the whole text or refuses it: one malformed line returns false, and the caller must then
// clear what was already added.
bool PreferenceStore::Parse(std::string_view text)
{
    std::vector<std::string_view> lines = Split(text, '\n');
    if (lines.empty() || lines.front() != kHeader)
        return false;
    // A complete file ends in a newline, so its last part is empty; it is removed before the loop,
    // which starts after the header.
    if (!lines.back().empty())
        return false; // the last line lacks its newline: cut short
    lines.pop_back();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Split(lines[i], ' ');
        // An empty text still makes three fields, since "s KEY " ends in a space and the third
        // part is empty.
        if (fields.size() != 3 || (fields[0] != "i" && fields[0] != "s"))
            return false;
        std::optional<std::string> key = PercentEncoding::Decode(fields[1]);
        // WriteFile puts each key out once, so a repeated key counts as damage.
        if (!key || _values.contains(*key))
            return false;
        if (fields[0] == "i") {
            std::int32_t number = 0;
            const auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), number);
            // The end check refuses "12x", where only the start is a number; 3000000000 does not
            // fit 32 bits and is refused through the error.
            if (error != std::errc() || end != fields[2].data() + fields[2].size())
                return false;
            _values.emplace(std::move(*key), number);
        } else {
            std::optional<std::string> value = PercentEncoding::Decode(fields[2]);
            if (!value)
                return false;
            _values.emplace(std::move(*key), std::move(*value));
        }
    }
    return true;
}

void PreferenceStore::WriteFile() const
{
    if (_path.empty() || !_writable)
        return;
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : _values) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            text += "i ";
            PercentEncoding::AppendEncoded(text, key, KeptInFile);
            text += ' ';
            text += std::to_string(*number);
        } else {
            text += "s ";
            PercentEncoding::AppendEncoded(text, key, KeptInFile);
            text += ' ';
            PercentEncoding::AppendEncoded(text, std::get<std::string>(value), KeptInFile);
        }
        text += '\n';
    }
    // Through the same ordered writer as the game's records: a value saved after a record never
    // reaches the disk before it.
    const auto bytes = std::as_bytes(std::span<const char>(text.data(), text.size()));
    // The writer gets its own copy of the bytes, as `text` ends with this call.
    SaveWriter::Instance().Save(_path, std::vector<std::byte>(bytes.begin(), bytes.end()), "prefs");
}

void PreferenceStore::Store(std::string_view key, Value value)
{
    const auto found = _values.find(key);
    if (found != _values.end()) {
        // An unchanged value costs no write. The type is part of the comparison, so the number 1
        // and the text "1" differ, and storing one over the other replaces it.
        if (found->second == value)
            return;
        found->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    WriteFile();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end())
        return defaultValue;
    // Nothing is converted: a key that holds the text "5" gives the default here.
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end())
        return std::string(defaultValue);
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

// True for a value of either type, so GetInt may still return its default for a key that is
// present.
bool PreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PreferenceStore::DeleteKey(std::string_view key)
{
    const auto found = _values.find(key);
    // Deleting a key that is not there leaves the file unwritten.
    if (found == _values.end())
        return;
    _values.erase(found);
    WriteFile();
}
