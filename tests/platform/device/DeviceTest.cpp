/*
 * Checks what Device reports about the system it runs on, namely language, platform, advertising
 * id and addresses, and how it hands a web address to an outside program. Answers come from
 * overrides, Settings and environment variables, all shared by the process, so DeviceTest resets
 * the first two around each test and ScopedEnv restores the last. OpenURLTest adds a small shell
 * script as the opener; it leaves its findings in a file that the tests wait for and compare.
 */
#include "platform/device/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : _name(name)
    {
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // the variable is changed.
        if (const char* old = std::getenv(name))
            _old = old;
        // A null value means the variable must be absent, which is not the same as being set to an
        // empty text.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_old)
            setenv(_name.c_str(), _old->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name;
    // Empty when the variable did not exist before, so the destructor knows to remove it instead
    // of setting it to "".
    std::optional<std::string> _old;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level level, std::string_view line) {
            // Keeps warnings and errors only, so tests can count complaints without being
            // disturbed by plain information.
            if (level != Log::Level::Info)
                _warnings.emplace_back(line);
        });
        Device::Reset();
        Settings::Clear();
    }
    void TearDown() override
    {
        // The sink points at this fixture, so it goes first; resetting afterwards can no longer
        // log into it.
        Log::SetSink({});
        Device::Reset();
        Settings::Clear();
    }

    std::vector<std::string> _warnings;
};

struct LocaleCase {
    const char* locale;
    SystemLanguage expected;
};
// The language code must be exactly "ko", ended by the end of the text or by '_', '-' or '.'. A
// bare prefix test would take "kok_IN" for Korean. Whatever is not Korean comes out as English.
const LocaleCase kLocales[] = {
    { "ko_KR.UTF-8", SystemLanguage::Korean }, { "ko_KR", SystemLanguage::Korean }, { "ko", SystemLanguage::Korean },
    { "ko-KR", SystemLanguage::Korean }, { "ko.UTF-8", SystemLanguage::Korean },
    { "en_US.UTF-8", SystemLanguage::English }, { "ja_JP.UTF-8", SystemLanguage::English },
    { "C", SystemLanguage::English }, { "C.UTF-8", SystemLanguage::English }, { "POSIX", SystemLanguage::English },
    { "", SystemLanguage::English }, { "k", SystemLanguage::English },
    { "kok_IN", SystemLanguage::English }, // Konkani, not Korean
};

TEST_F(DeviceTest, LocaleTextsMapToKoreanOnlyForTheKoreanLanguageCode)
{
    for (const auto& c : kLocales) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.expected);
    }
}

// Null stands for a variable or override that is not given and "" for one given but empty; the
// rows show that both are treated alike.
struct EnvCase {
    const char* lcAll;
    const char* lang;
    // `override` has a special meaning only after a function declaration, so it is allowed as a
    // member name.
    const char* override;
    SystemLanguage expected;
};
const EnvCase kEnvironments[] = {
    { nullptr, "ko_KR.UTF-8", nullptr, SystemLanguage::Korean },
    { nullptr, "en_US.UTF-8", nullptr, SystemLanguage::English },
    { nullptr, nullptr, nullptr, SystemLanguage::English },
    { "", "ko_KR.UTF-8", nullptr, SystemLanguage::Korean }, // an empty LC_ALL is no setting
    { "en_US.UTF-8", "ko_KR.UTF-8", nullptr, SystemLanguage::English }, // LC_ALL wins
    { "ko_KR.UTF-8", "en_US.UTF-8", nullptr, SystemLanguage::Korean },
    { nullptr, "en_US.UTF-8", "ko", SystemLanguage::Korean }, // --lang wins over the system
    { "ko_KR.UTF-8", "ko_KR.UTF-8", "en", SystemLanguage::English },
    { nullptr, "ko_KR.UTF-8", "", SystemLanguage::Korean }, // an empty override is none
};

TEST_F(DeviceTest, SystemLanguageTakesOverrideThenLcAllThenLang)
{
    for (const auto& c : kEnvironments) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lang ? c.lang : "-") + " / "
            + (c.override ? c.override : "-"));
        // Both variables are restored at the end of each round, so no row inherits the environment
        // of the one before.
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lang("LANG", c.lang);
        // The override outlives the round, so a row without one has to pass "" to clear what the
        // previous row set.
        Device::OverrideLanguage(c.override ? c.override : "");
        EXPECT_EQ(Device::SystemLanguage(), c.expected);
    }
}

TEST_F(DeviceTest, ClearingTheOverrideFallsBackToTheSystem)
{
    // LC_ALL would win over LANG, so a value from the machine running the test must be out of the
    // way.
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lang("LANG", "ko_KR.UTF-8");
    Device::OverrideLanguage("en");
    ASSERT_EQ(Device::SystemLanguage(), SystemLanguage::English);
    Device::OverrideLanguage("");
    EXPECT_EQ(Device::SystemLanguage(), SystemLanguage::Korean);
}

struct PlatformCase {
    const char* name;
    RuntimePlatform platform;
    const char* enumName;
    bool android;
    bool iphone;
};
const PlatformCase kPlatforms[] = {
    { "android", RuntimePlatform::Android, "Android", true, false },
    { "iphone", RuntimePlatform::IPhonePlayer, "IPhonePlayer", false, true },
    { "linux", RuntimePlatform::LinuxPlayer, "LinuxPlayer", false, false },
};

TEST_F(DeviceTest, PlatformFollowsTheCommandLineName)
{
    // Linux is the answer after a reset, before any name has been given.
    EXPECT_EQ(Device::Platform(), RuntimePlatform::LinuxPlayer);
    for (const auto& c : kPlatforms) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Device::SetPlatform(c.name));
        EXPECT_EQ(Device::Platform(), c.platform);
        EXPECT_EQ(Device::PlatformName(), c.enumName);
        EXPECT_EQ(Device::IsAndroid(), c.android);
        EXPECT_EQ(Device::IsIPhone(), c.iphone);
    }
}

TEST_F(DeviceTest, UnknownPlatformNameKeepsThePlatformAndIsLogged)
{
    Device::SetPlatform("android");
    // Names are matched with their case, so "Android" is as unknown as "windows". Each refusal
    // logs one line and leaves the earlier choice in place.
    EXPECT_FALSE(Device::SetPlatform("Android"));
    EXPECT_FALSE(Device::SetPlatform("windows"));
    EXPECT_EQ(Device::Platform(), RuntimePlatform::Android);
    EXPECT_EQ(_warnings.size(), 2u);
}

TEST_F(DeviceTest, AdvertisingIdComesFromTheSetting)
{
    // Hides any value from the machine's own environment, so that the first request really finds
    // no id.
    ScopedEnv env("TUMBLESHOT_ADVERTISING_ID", nullptr);
    int calls = 0;
    const auto record = [&calls](const std::string&, bool, const std::string&) { ++calls; };
    EXPECT_FALSE(Device::RequestAdvertisingId(record));
    // Without an id the return value is the only answer; the callback is not run.
    EXPECT_EQ(calls, 0);

    Settings::Set("TUMBLESHOT_ADVERTISING_ID", "38400000-8cf0-11bd-b23e-10b96e40000d");
    // Starts as a text the callback should not deliver, so an empty error afterwards proves that
    // it was called. `tracking` starts false for the same reason.
    std::string id, error = "unset";
    bool tracking = false;
    EXPECT_TRUE(Device::RequestAdvertisingId([&](const std::string& i, bool t, const std::string& e) {
        id = i;
        tracking = t;
        error = e;
    }));
    EXPECT_EQ(id, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(tracking);
    EXPECT_EQ(error, "");
}

TEST_F(DeviceTest, LocalhostResolvesToTheLoopbackAddress)
{
    const auto addresses = Device::ResolveIPv4("localhost");
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    // A colon would mark an IPv6 address, which a result limited to IPv4 must not contain.
    for (const auto& address : addresses)
        EXPECT_EQ(address.find(':'), std::string::npos) << address;
}

// A stand-in browser: writes its argument count and its first argument to a file.
class OpenURLTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The process id and the test's name keep tests that run side by side in separate folders.
        // A folder left by an earlier run with the same id is removed first.
        _dir = fs::temp_directory_path()
            / ("tumbleshot-openurl-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _out = _dir / "argv";
        const fs::path script = _dir / "opener.sh";
        // The script collects its output in a .tmp file and renames it when done, so the waiting
        // test never reads half a result. It writes the argument count on one line, then the first
        // argument without a line end.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$#\" > '"
                              << _out.string()
                              << ".tmp'\n"
                                 "printf '%s' \"$1\" >> '"
                              << _out.string()
                              << ".tmp'\n"
                                 "mv '"
                              << _out.string() << ".tmp' '" << _out.string() << "'\n";
        // A newly written file is not executable, and the opener is started as a program.
        fs::permissions(script, fs::perms::owner_all);
        Settings::Set("TUMBLESHOT_URL_OPENER", script.string());
    }
    void TearDown() override
    {
        fs::remove_all(_dir);
        DeviceTest::TearDown();
    }

    // The opener runs on its own; wait for its file, with a generous bound.
    std::optional<std::string> OpenerOutput()
    {
        // Polls every 5 ms for up to 2000 rounds, about 10 s. If the file has not come by then,
        // the result is nullopt and not an empty text.
        for (int i = 0; i < 2000 && !fs::exists(_out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(_out);
        if (!in)
            return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Built with the fixture, so the variable is gone before SetUp names the script, and it is
    // restored only after TearDown.
    ScopedEnv _noOpenerEnv { "TUMBLESHOT_URL_OPENER", nullptr };
    fs::path _dir;
    fs::path _out;
};

TEST_F(OpenURLTest, RefusesEveryAddressThatIsNotHttpOrHttps)
{
    // The near misses matter here: a leading space, a leading dash that a program could take for
    // an option, a missing scheme, and a single slash after the colon.
    const char* refused[] = { "", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://host/file",
        " https://example.com", "-https://example.com", "example.com", "http:/example.com", "xdg-open https://x" };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Cleared for every address, so the count of one belongs to this refusal alone.
        _warnings.clear();
        EXPECT_FALSE(Device::OpenURL(url));
        EXPECT_EQ(_warnings.size(), 1u);
    }
    // An opener started by mistake would run on its own, so it gets a moment to leave its file
    // before the absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(_out));
}

TEST_F(OpenURLTest, AddressWithShellMetacharactersIsOneArgument)
{
    const fs::path marker = _dir / "pwned";
    // Each way of running a command in a shell is tried with the same marker file. If a shell ever
    // read the address, the marker would appear.
    const std::string url = "https://example.com/p?a=1&b=2;touch " + marker.string() + " $(touch " + marker.string()
        + ") `touch " + marker.string() + "` | cat 'q' \"z\" > /dev/null\\";
    ASSERT_TRUE(Device::OpenURL(url));
    const auto output = OpenerOutput();
    ASSERT_TRUE(output.has_value());
    // The count of 1 shows that spaces did not split the address, and the rest must match it byte
    // for byte.
    EXPECT_EQ(*output, "1\n" + url);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OpenURLTest, UpperCaseSchemeIsAccepted)
{
    ASSERT_TRUE(Device::OpenURL("HTTP://EXAMPLE.COM/"));
    const auto output = OpenerOutput();
    ASSERT_TRUE(output.has_value());
    // The scheme is compared without regard to case, but the address is passed on as it was given.
    EXPECT_EQ(*output, "1\nHTTP://EXAMPLE.COM/");
}

TEST_F(OpenURLTest, MissingOpenerProgramIsLoggedNotFatal)
{
    Device::SetURLOpener((_dir / "no-such-opener").string());
    // The failed start is known by the time the call returns, so the caller gets false and one
    // warning.
    EXPECT_FALSE(Device::OpenURL("https://example.com/"));
    EXPECT_EQ(_warnings.size(), 1u);
}

} // namespace

TEST_F(OpenURLTest, TheOpenerGetsNoneOfTheGamesSecrets)
{
    ScopedEnv secret("TUMBLESHOT_CLIENT_SECRET", "s3cretvalue");
    ScopedEnv other("TUMBLESHOT_RECORD_LIBRARY", "Lib");
    // A name that no setting is known by: the whole prefix is withheld, not just a list of names.
    ScopedEnv kept("TUMBLESHOT_TEST_KEPT_AWAY", "x");
    ScopedEnv home("LANG", "ko_KR.UTF-8");
    const fs::path script = _dir / "env.sh";
    // Replaces the script from SetUp with one that writes out the environment it received, again
    // by way of a rename.
    std::ofstream(script) << "#!/bin/sh\nenv > '" << _out.string() << ".tmp'\nmv '" << _out.string() << ".tmp' '"
                          << _out.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    Settings::Set("TUMBLESHOT_URL_OPENER", script.string());
    ASSERT_TRUE(Device::OpenURL("https://example.com/"));
    const auto env = OpenerOutput();
    ASSERT_TRUE(env);
    // Searches the whole text, so neither a variable's name nor a value may carry the prefix. The
    // temporary folder's name is in lower case and does not match.
    EXPECT_EQ(env->find("TUMBLESHOT_"), std::string::npos) << *env;
    EXPECT_EQ(env->find("s3cretvalue"), std::string::npos);
    EXPECT_NE(env->find("LANG=ko_KR.UTF-8"), std::string::npos) << "the rest is passed on";
}
