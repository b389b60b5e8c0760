/*
 * Sets up what an endurance test needs before it starts the game: a unique temporary folder, a
 * data folder filled through the game's own storage classes, and run lengths read from the
 * environment. The storage singletons work in the test's own process, and the game started later
 * finds just the files they wrote.
 */
#include "EnduranceSupport.h"

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "store/GameStatus.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <stdexcept>
#include <system_error>

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so it needs a writable string.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    _path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload does not throw, which would end the program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

void PrepareDataDir(const std::filesystem::path& dir, const std::shared_ptr<GameStatus>& saved)
{
    Log::SetEcho(false);
    AppFolders::Initialize(dir);
    PreferenceStore& prefs = PreferenceStore::Instance();
    prefs.Open(AppFolders::Config() / "prefs");
    prefs.SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
    prefs.SetInt(PlayerPrefs_Config::ActiveSpeedMode, 1);
    prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, 0);
    prefs.SetInt(PlayerPrefs_Config::ReviveCount, 1);
    FN::Initialize();
    UserData::Initialize();
    UserData::_IsTutorialCleared(true);
    UserData::_GameStatus(saved);
    prefs.Close();
}

long EnvironmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "36" gives 36, while "36x", "0" and "-5" give the fallback.
    return end && *end == '\0' && value > 0 ? value : fallback;
}
