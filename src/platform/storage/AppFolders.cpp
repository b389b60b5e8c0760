/*
 * Decides where the four application folders are, creates them and keeps their paths in one static
 * record. Initialize() fills the record first and then makes and checks each folder, so the paths
 * are set even when it returns false. The accessors hand out references into that record, which a
 * second Initialize() would change. Home() and BaseFolder() read the environment at each call and
 * need no Initialize() before them.
 */
#include "platform/storage/AppFolders.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::filesystem::path AppFolders::Home()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // The entry lies in storage that a later getpwuid() may overwrite, so its text is copied into
    // a path at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    std::error_code error;
    // On failure this gives an empty path instead of throwing.
    return std::filesystem::current_path(error);
}

std::filesystem::path AppFolders::BaseFolder(const char* variable, const char* defaultUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return Home() / defaultUnderHome;
}

AppFolders::Folders& AppFolders::Current()
{
    static Folders folders;
    return folders;
}

bool AppFolders::Initialize(std::optional<std::filesystem::path> dataDirOverride)
{
    Folders& folders = Current();
    if (dataDirOverride) {
        std::error_code error;
        // Made absolute here, so a later change of the working folder does not move the folders.
        std::filesystem::path root = std::filesystem::absolute(*dataDirOverride, error);
        if (error)
            root = *dataDirOverride;
        folders._data = root / "data";
        folders._config = root / "config";
        folders._cache = root / "cache";
        folders._state = root / "state";
    } else {
        folders._data = BaseFolder("XDG_DATA_HOME", ".local/share") / "tumbleshot";
        folders._config = BaseFolder("XDG_CONFIG_HOME", ".config") / "tumbleshot";
        folders._cache = BaseFolder("XDG_CACHE_HOME", ".cache") / "tumbleshot";
        folders._state = BaseFolder("XDG_STATE_HOME", ".local/state") / "tumbleshot";
    }
    bool usable = true;
    // The loop goes on after a failure, so the log names each folder that has a problem.
    // CreatePrivateFolder logs its own failures; only the access check is logged here.
    for (const auto* folder : { &folders._data, &folders._config, &folders._cache, &folders._state }) {
        if (!CreatePrivateFolder(*folder)) {
            usable = false;
        } else if (::access(folder->c_str(), W_OK | X_OK) != 0) {
            Log::Warning("AppFolders.Initialize() / " + folder->string() + ": " + std::strerror(errno));
            usable = false;
        }
    }
    return usable;
}

const std::filesystem::path& AppFolders::Data() { return Current()._data; }
const std::filesystem::path& AppFolders::Config() { return Current()._config; }
const std::filesystem::path& AppFolders::Cache() { return Current()._cache; }
const std::filesystem::path& AppFolders::State() { return Current()._state; }

bool AppFolders::CreatePrivateFolder(const std::filesystem::path& path)
{
    std::filesystem::path partial;
    // Walks down from the top: for "/a/b" it tries "/", then "/a", then "/a/b". Those already
    // there answer EEXIST and are passed over.
    for (const auto& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        Log::Warning("AppFolders.CreatePrivateFolder() / " + partial.string() + ": " + std::strerror(errno));
        return false;
    }
    // mkdir() also answers EEXIST for a plain file, so this check decides whether the path is a
    // folder. stat() follows links, so a link to a folder is accepted.
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Log::Warning("AppFolders.CreatePrivateFolder() / " + path.string() + " is not a folder");
        return false;
    }
    return true;
}
