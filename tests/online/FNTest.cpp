/*
 * Checks what FN hands out after FN::Initialize has combined the settings with the current
 * platform: client secret, package name, links, service addresses and save folders. A test puts
 * its values into Settings and Device first and then calls Initialize, because a later change is
 * expected to show only after another call. Settings, Device, AppFolders and Log are shared by the
 * whole process, so the fixture resets them around each test. It also collects the log, which lets
 * tests count warnings and search for text that must not appear.
 */
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = { "TUMBLESHOT_CLIENT_SECRET", "TUMBLESHOT_PACKAGE_NAME", "TUMBLESHOT_MARKET_URL",
    "TUMBLESHOT_POLICY_URL", "TUMBLESHOT_APP_SERVICE_URL", "TUMBLESHOT_APP_SERVICE_WEB_URL",
    "TUMBLESHOT_APP_SERVICE_DEV_URL", "TUMBLESHOT_APP_SERVICE_DEV_WEB_URL" };

// Builds a fixed 125-character value of letters and digits. The step of 37 shares no factor with
// the 62 characters of the alphabet, so all 62 appear before the pattern repeats: indexes 11, 48
// and 23 give "LwX" as its start.
std::string MakeSecret()
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string secret;
    for (int i = 0; i < 125; ++i)
        secret += alphabet[(i * 37 + 11) % alphabet.size()];
    return secret;
}

class FNTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test owns these keys: the environment would win over Settings::Set.
        for (const char* key : kKeys)
            unsetenv(key);
        Settings::Clear();
        Device::Reset();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process reuse the name, so TearDown has to delete the folder.
        _root = std::filesystem::temp_directory_path() / ("tumbleshot-fn-" + std::to_string(getpid()));
        AppFolders::Initialize(_root);
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level level, std::string_view line) {
            _lines.emplace_back(line);
            // Everything above or beside Info counts as a warning here, so the exact warning
            // counts below also fail on an unexpected error line.
            if (level != Log::Level::Info)
                _warnings.emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it must go before the fixture is destroyed;
        // a later log line would otherwise write into dead vectors.
        Log::SetSink({});
        Settings::Clear();
        Device::Reset();
        std::filesystem::remove_all(_root);
    }

    void SetAndroidSettings()
    {
        Settings::Set("TUMBLESHOT_CLIENT_SECRET", _secret);
        Settings::Set("TUMBLESHOT_PACKAGE_NAME", "com.example.game");
        Settings::Set("TUMBLESHOT_MARKET_URL", "https://store.example.test/details?id=com.example.game&pli=1");
        Settings::Set("TUMBLESHOT_POLICY_URL", "https://example.test/policy");
    }

    // The trailing slash is part of the expected value: the save paths are compared as whole
    // strings.
    std::string DataFolder() const { return (_root / "data").string() + "/"; }

    std::filesystem::path _root;
    const std::string _secret = MakeSecret();
    std::vector<std::string> _lines;
    std::vector<std::string> _warnings;
};

struct PlatformCase {
    RuntimePlatform platform;
    // True where the package name, market link and policy link are expected to be filled;
    // elsewhere they must be empty.
    bool android;
};
const PlatformCase kPlatforms[] = {
    { RuntimePlatform::LinuxPlayer, false },
    { RuntimePlatform::IPhonePlayer, false },
    { RuntimePlatform::Android, true },
};

TEST_F(FNTest, PlatformChoosesTheColumn)
{
    // The same settings stay in place for all three platforms, so a difference in the results can
    // come only from the platform. The secret is expected on each of them.
    SetAndroidSettings();
    for (const auto& c : kPlatforms) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        Device::Platform(c.platform);
        FN::Initialize();
        EXPECT_EQ(FN::_Client_Secret(), _secret);
        EXPECT_EQ(FN::_PackageName(), c.android ? "com.example.game" : "");
        EXPECT_EQ(FN::_Market_URL(), c.android ? "https://store.example.test/details?id=com.example.game&pli=1" : "");
        EXPECT_EQ(FN::_Policy_URL(), c.android ? "https://example.test/policy" : "");
        // No phone folder on this machine: an imitated Android saves in the data folder too.
        EXPECT_EQ(FN::_SaveDataPath_Internal(), DataFolder());
        EXPECT_EQ(FN::_SaveDataPath_External(), DataFolder());
        EXPECT_EQ(FN::_SaveDataPath_Internal().back(), '/');
    }
}

TEST_F(FNTest, SecretIsNeverLogged)
{
    SetAndroidSettings();
    for (const auto& c : kPlatforms) {
        Device::Platform(c.platform);
        FN::Initialize();
    }
    // A secret that is refused must not be echoed either.
    Settings::Set("TUMBLESHOT_CLIENT_SECRET", _secret + "\r\nX-Other: 1");
    // The platform is still Android, the last of the loop. The refused value begins with the real
    // secret, so quoting it in a warning would be caught below.
    FN::Initialize();
    EXPECT_EQ(FN::_Client_Secret(), "");

    // Without at least one captured line the search below would pass without checking anything.
    ASSERT_FALSE(_lines.empty());
    for (const auto& line : _lines)
        EXPECT_EQ(line.find(_secret.substr(0, 12)), std::string::npos) << line;
}

TEST_F(FNTest, MissingSecretIsEmptyAndNamedOnce)
{
    FN::Initialize();
    EXPECT_EQ(FN::_Client_Secret(), "");
    // With no setting at all, the secret is the only one whose absence is reported. The count must
    // stop the test here, since the next line reads the first warning.
    ASSERT_EQ(_warnings.size(), 1u);
    EXPECT_NE(_warnings[0].find("TUMBLESHOT_CLIENT_SECRET"), std::string::npos);
}

struct SecretCase {
    std::string setting;
    std::string expected;
    size_t warnings;
};

TEST_F(FNTest, SecretMustBeLettersAndDigits)
{
    // Blanks and a carriage return at the ends are trimmed without a warning, but the same
    // characters inside the value refuse all of it. Nothing is cut down to its valid part:
    // "abc-def" gives an empty secret, not "abc".
    const SecretCase cases[] = {
        { _secret, _secret, 0 },
        { _secret + "\r", _secret, 0 }, // a settings file with Windows line ends
        { "  " + _secret + " ", _secret, 0 },
        { _secret + "\r\nX-Injected: 1", "", 1 },
        { "abc def", "", 1 },
        { "abc-def", "", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.size());
        // Warnings add up over the fixture's life; clearing them makes each count belong to one
        // case.
        _warnings.clear();
        Settings::Set("TUMBLESHOT_CLIENT_SECRET", c.setting);
        FN::Initialize();
        EXPECT_EQ(FN::_Client_Secret(), c.expected);
        EXPECT_EQ(_warnings.size(), c.warnings);
    }
}

TEST_F(FNTest, PackageThatCouldLeaveTheFilesFolderIsRefused)
{
    Device::Platform(RuntimePlatform::Android);
    // A valid secret keeps its own missing-value warning away, so the single warning expected
    // below is the one about the package.
    Settings::Set("TUMBLESHOT_CLIENT_SECRET", _secret);
    // Covers slashes, a doubled dot, and a dot at either end; a single dot between parts is fine,
    // as in the name SetAndroidSettings uses.
    const char* refused[] = { "../../tmp", "com/example/game", "com..example", ".com.example", "com.example." };
    for (const char* package : refused) {
        SCOPED_TRACE(package);
        _warnings.clear();
        Settings::Set("TUMBLESHOT_PACKAGE_NAME", package);
        FN::Initialize();
        EXPECT_EQ(FN::_PackageName(), "");
        EXPECT_EQ(FN::_SaveDataPath_Internal(), DataFolder());
        EXPECT_EQ(_warnings.size(), 1u);
    }
}

TEST_F(FNTest, ServiceAddressesComeFromSettingsWithoutTrailingSlash)
{
    // Unset addresses are empty strings.
    FN::Initialize();
    EXPECT_EQ(FN::_AppService_URL(), "");
    EXPECT_EQ(FN::_AppServiceWeb_URL(), "");
    EXPECT_EQ(FN::_AppServiceDev_URL(), "");
    EXPECT_EQ(FN::_AppServiceDevWeb_URL(), "");

    Settings::Set("TUMBLESHOT_APP_SERVICE_URL", "https://api.example.test/");
    Settings::Set("TUMBLESHOT_APP_SERVICE_WEB_URL", " https://api.example.test\r");
    // Both slashes must go, not just the last one. The neighbouring cases add a blank and a
    // carriage return, and a port that has to survive.
    Settings::Set("TUMBLESHOT_APP_SERVICE_DEV_URL", "https://dev.example.test//");
    Settings::Set("TUMBLESHOT_APP_SERVICE_DEV_WEB_URL", "http://127.0.0.1:8080");
    for (const auto& c : kPlatforms) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        Device::Platform(c.platform);
        FN::Initialize();
        EXPECT_EQ(FN::_AppService_URL(), "https://api.example.test");
        EXPECT_EQ(FN::_AppServiceWeb_URL(), "https://api.example.test");
        EXPECT_EQ(FN::_AppServiceDev_URL(), "https://dev.example.test");
        EXPECT_EQ(FN::_AppServiceDevWeb_URL(), "http://127.0.0.1:8080");
    }
}

} // namespace
