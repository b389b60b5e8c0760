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
    // DIR/state. Missing folders are created with mode 0700; a failure is logged.
    static void Initialize(std::optional<std::filesystem::path> dataDirOverride);

    static const std::filesystem::path& Data();
    static const std::filesystem::path& Config();
    static const std::filesystem::path& Cache();
    static const std::filesystem::path& State();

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
