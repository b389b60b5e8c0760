#pragma once

#include <filesystem>
#include <optional>

// The application's folders, after the XDG base directories: data (save files), config (the
// preference store), cache (pictures, the shared screenshot) and state (the debug log). Paths are
// empty until Initialize() has run.
class AppFolders {
public:
    // Without an override: $XDG_DATA_HOME/tumbleshot and so on (a relative XDG value is ignored
    // and the default under $HOME is used). With an override DIR: DIR/data, DIR/config, DIR/cache,
    // DIR/state. Missing folders are created with mode 0700; a failure is logged. False when a
    // folder cannot be made or is not one this process may write.
    static bool Initialize(std::optional<std::filesystem::path> dataDirOverride);

    static const std::filesystem::path& Data();
    static const std::filesystem::path& Config();
    static const std::filesystem::path& Cache();
    static const std::filesystem::path& State();

    // $HOME when it is absolute, else the account's home folder (else the working folder).
    static std::filesystem::path Home();
    // An XDG base folder: the variable's value, or `defaultUnderHome` below Home() when it is
    // unset, empty or relative.
    static std::filesystem::path BaseFolder(const char* variable, const char* defaultUnderHome);

    // Creates every missing folder of `path` with mode 0700; existing ones are left as they are.
    static bool CreatePrivateFolder(const std::filesystem::path& path);

private:
    struct Folders {
        std::filesystem::path _data;
        std::filesystem::path _config;
        std::filesystem::path _cache;
        std::filesystem::path _state;
    };
    static Folders& Current();
};
