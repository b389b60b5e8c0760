/*
 * Works out one folder path and keeps it in a function-local static, which Initialize() sets and
 * Path() reads. With a data folder override the path follows from that alone. Otherwise the text
 * of user-dirs.dirs passes line by line through Trim, Unquote and Resolve, and Choose falls back
 * to "Pictures" under the home folder when no line gives a usable one. Nothing here creates the
 * folder.
 */
#include "platform/share/PicturesFolder.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/storage/AppFolders.h"

#include <string>

namespace {

constexpr std::size_t kUserDirsLimit = 64 * 1024;

// Carriage returns count as blanks, so a file with CRLF line ends parses the same. The result
// points into the caller's text and lives no longer than it.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The shell-quoted value: backslash escapes inside double quotes, nothing after the closing quote.
std::optional<std::string> Unquote(std::string_view value)
{
    // The shortest quoted value is a pair of quotes; it yields an empty string, which Resolve then
    // refuses.
    if (value.size() < 2 || value.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            return Trim(value.substr(i + 1)).empty() ? std::optional<std::string>(out) : std::nullopt;
        // An escaped quote is added here and does not end the value.
        if (c == '\\' && i + 1 < value.size())
            out += value[++i];
        else
            out += c;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Resolve(const std::string& value, const std::filesystem::path& home)
{
    constexpr std::string_view kHome = "$HOME";
    if (value.rfind(kHome, 0) == 0) {
        const std::string rest = value.substr(kHome.size());
        // "$HOMEwork/x" leaves "work/x", which is a different variable's name and not a path below
        // home, so it is refused.
        if (home.empty() || (!rest.empty() && rest[0] != '/'))
            return std::nullopt;
        return rest.find_first_not_of('/') == std::string::npos ? home : home / rest.substr(1);
    }
    if (!value.empty() && value[0] == '/')
        return std::filesystem::path(value);
    return std::nullopt;
}

} // namespace

std::filesystem::path& PicturesFolder::Current()
{
    static std::filesystem::path folder;
    return folder;
}

const std::filesystem::path& PicturesFolder::Path() { return Current(); }

std::optional<std::filesystem::path> PicturesFolder::FromUserDirs(
    std::string_view text, const std::filesystem::path& home)
{
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    // Overwritten by each usable assignment; an unusable one further down leaves the earlier
    // result standing.
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Moves past the line before any test, so that `continue` cannot loop on the same line. A
        // last line without a newline leaves an empty text and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.rfind(kKey, 0) != 0)
            continue;
        const std::optional<std::string> value = Unquote(line.substr(kKey.size()));
        const auto folder = value ? Resolve(*value, home) : std::nullopt;
        // The root folder is nobody's pictures folder: the game would write into it.
        if (folder && folder->lexically_normal() != folder->root_path())
            found = folder->lexically_normal();
    }
    return found;
}

std::filesystem::path PicturesFolder::Choose(
    const std::filesystem::path& home, std::optional<std::string_view> userDirs)
{
    if (userDirs)
        if (auto folder = FromUserDirs(*userDirs, home))
            return *folder;
    return home / "Pictures";
}

void PicturesFolder::Initialize(std::optional<std::filesystem::path> dataDirOverride)
{
    if (dataDirOverride) {
        std::error_code error;
        const std::filesystem::path root = std::filesystem::absolute(*dataDirOverride, error);
        // When the path cannot be made absolute, the override is used as it was given.
        Current() = (error ? *dataDirOverride : root) / "pictures";
        return;
    }
    const std::filesystem::path home = AppFolders::Home();
    const std::filesystem::path config = AppFolders::BaseFolder("XDG_CONFIG_HOME", ".config");
    const RegularFile::Found file = RegularFile::Load(config / "user-dirs.dirs", kUserDirsLimit);
    std::optional<std::string_view> userDirs;
    // The view borrows the bytes of `file`, which must stay alive until Choose has returned. A
    // missing file is normal and passes silently; every other failure is logged, and both end in
    // the default folder.
    if (file.kind == RegularFile::Found::Kind::Read)
        userDirs = std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    else if (file.kind != RegularFile::Found::Kind::Missing)
        Log::Warning("PicturesFolder / " + (config / "user-dirs.dirs").string() + " is not read: " + file.reason);
    Current() = Choose(home, userDirs);
}
