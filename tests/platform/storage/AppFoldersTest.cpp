/*
 * Checks where AppFolders places its four folders and which permissions it gives them. Each test
 * calls Initialize and then reads the resulting paths through Data, Config, Cache and State. With
 * no override the paths follow the environment, which Environment changes and later restores; with
 * an override they all lie under the given folder.
 */
#include "platform/storage/AppFolders.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // A null value unsets the variable. The old value is copied into a string first, because
    // setenv may invalidate the pointer that getenv returned. An unset variable is kept as
    // nullopt, which is not the same as an empty one.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment()
    {
        // Going backwards matters when a name was set twice: the value saved first is the original
        // one, and it must be put back last.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// Gives the permission bits, or 0 when stat fails, so a missing path cannot match 0700.
unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(AppFolders, FollowXdgVariablesAndIgnoreRelativeOnes)
{
    TempFolder folder;
    const std::string home = (folder.Path() / "home").string();
    const std::string data = (folder.Path() / "xdg-data").string();
    Environment environment;
    environment.Set("HOME", home.c_str());
    environment.Set("XDG_DATA_HOME", data.c_str());
    // A relative, an empty and an unset variable each fall back to the default below HOME; only
    // the absolute XDG_DATA_HOME is followed.
    environment.Set("XDG_CONFIG_HOME", "relative/config");
    environment.Set("XDG_CACHE_HOME", "");
    environment.Set("XDG_STATE_HOME", nullptr);
    AppFolders::Initialize(std::nullopt);

    EXPECT_EQ(AppFolders::Data(), folder.Path() / "xdg-data" / "tumbleshot");
    EXPECT_EQ(AppFolders::Config(), folder.Path() / "home" / ".config" / "tumbleshot");
    EXPECT_EQ(AppFolders::Cache(), folder.Path() / "home" / ".cache" / "tumbleshot");
    EXPECT_EQ(AppFolders::State(), folder.Path() / "home" / ".local" / "state" / "tumbleshot");
    for (const auto* path :
        { &AppFolders::Data(), &AppFolders::Config(), &AppFolders::Cache(), &AppFolders::State() }) {
        SCOPED_TRACE(path->string());
        EXPECT_TRUE(std::filesystem::is_directory(*path));
        EXPECT_EQ(ModeOf(*path), 0700u);
    }
    // The parent folders made on the way to State are private too, not just the last one.
    EXPECT_EQ(ModeOf(folder.Path() / "home" / ".local"), 0700u);
}

TEST(AppFolders, OverridePutsEverythingUnderOneFolder)
{
    TempFolder folder;
    AppFolders::Initialize(folder.Path() / "run");
    EXPECT_EQ(AppFolders::Data(), folder.Path() / "run" / "data");
    EXPECT_EQ(AppFolders::Config(), folder.Path() / "run" / "config");
    EXPECT_EQ(AppFolders::Cache(), folder.Path() / "run" / "cache");
    EXPECT_EQ(AppFolders::State(), folder.Path() / "run" / "state");
    EXPECT_EQ(ModeOf(AppFolders::Data()), 0700u);
    EXPECT_EQ(ModeOf(folder.Path() / "run"), 0700u);
}

TEST(AppFolders, ExistingFoldersKeepTheirMode)
{
    TempFolder folder;
    // The mode is set by a separate chmod, since the umask would alter the one given at creation.
    // Initialize must leave this 0750 alone and still make the absent config folder with 0700.
    std::filesystem::create_directories(folder.Path() / "run" / "data");
    ::chmod((folder.Path() / "run" / "data").c_str(), 0750);
    AppFolders::Initialize(folder.Path() / "run");
    EXPECT_EQ(ModeOf(AppFolders::Data()), 0750u);
    EXPECT_EQ(ModeOf(AppFolders::Config()), 0700u);
}
