#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

// The platform's preference store: text keys mapped to 32-bit integers or texts, kept across runs.
// Every change is saved (atomically, through SaveWriter) to the file given to Open(). A key holds one
// kind of value; reading it as the other kind gives the default.
class PreferenceStore {
public:
    // The game's store.
    static PreferenceStore& Instance();

    // Loads the store from `path` (a missing file is an empty store; a damaged one is logged, kept
    // as PATH.bad and read as empty) and writes every later change there. A file that cannot be
    // read (a link, a pipe, no permission) is logged and never replaced: changes stay in memory.
    void Open(const std::filesystem::path& path);
    // Forgets the values and the file (the file itself stays).
    void Close();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

private:
    using Value = std::variant<std::int32_t, std::string>;

    void Store(std::string_view key, Value value);
    void WriteFile() const;
    bool Parse(std::string_view text);

    std::map<std::string, Value, std::less<>> _values;
    std::filesystem::path _path;
    bool _writable = true;
};
