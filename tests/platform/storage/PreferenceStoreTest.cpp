/*
 * Checks that preferences survive a reopen byte for byte, that changes reach the file at once, and
 * that a damaged file is given up as a whole. The tests share a fixture that owns the folder and
 * collects log lines. A second PreferenceStore opened on the same path shows what is really on
 * disk, as opposed to what the first one holds in memory.
 */
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The log sink is shared by the whole program and holds a pointer to this fixture, so the
    // destructor takes it out before _lines is destroyed.
    PreferenceStoreTest()
    {
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level, std::string_view line) { _lines.emplace_back(line); });
    }
    ~PreferenceStoreTest() override
    {
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    std::filesystem::path Prefs() const { return _folder.Path() / "prefs"; }

    TempFolder _folder;
    std::vector<std::string> _lines;
};

} // namespace

TEST_F(PreferenceStoreTest, AbsentKeysGiveDefaults)
{
    PreferenceStore store;
    store.Open(Prefs());
    EXPECT_EQ(store.GetInt("AdReward", 1), 1);
    EXPECT_EQ(store.GetString("TodayClose"), "");
    EXPECT_EQ(store.GetString("TodayClose", "x"), "x");
    EXPECT_FALSE(store.HasKey("AdReward"));
    // Opening and reading create no file, and a missing file is not worth a log line.
    EXPECT_FALSE(std::filesystem::exists(Prefs()));
    EXPECT_TRUE(_lines.empty());
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopenIncludingAnyBytes)
{
    // The explicit lengths let zero bytes in. The key is nine bytes, the literal's own terminator
    // and one more zero: 11 bytes. The value has 14 bytes, and its literal "%20" must not come
    // back as a space.
    const std::string oddKey = std::string("k e%y\n\t\x01\xff", 10) + std::string(1, '\0');
    const std::string oddValue = std::string("v a=l%20\r\n", 10) + std::string(2, '\0') + "\xc3\xa9";
    {
        PreferenceStore store;
        store.Open(Prefs());
        store.SetInt("AdReward", 0);
        // Written as a subtraction because 2147483648 does not fit in an int.
        store.SetInt("min", -2147483647 - 1);
        store.SetInt("max", 2147483647);
        store.SetString("TodayClose", "12_40_7");
        store.SetString("empty", "");
        store.SetString("", "empty key");
        store.SetString(oddKey, oddValue);
    }
    PreferenceStore store;
    store.Open(Prefs());
    EXPECT_EQ(store.GetInt("AdReward", 1), 0);
    EXPECT_EQ(store.GetInt("min"), -2147483647 - 1);
    EXPECT_EQ(store.GetInt("max"), 2147483647);
    EXPECT_EQ(store.GetString("TodayClose"), "12_40_7");
    // An empty value is still a value: the key exists and the default "d" is not used.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "d"), "");
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString(oddKey), oddValue);
    EXPECT_TRUE(_lines.empty());
}

TEST_F(PreferenceStoreTest, EveryChangeIsWrittenAtOnce)
{
    PreferenceStore store;
    store.Open(Prefs());
    // Opens the file afresh while the first store is still open, so nothing depends on that store
    // being closed.
    const auto reopened = [&] {
        PreferenceStore other;
        other.Open(Prefs());
        return other;
    };
    store.SetInt("ReviveCount", 1);
    EXPECT_EQ(reopened().GetInt("ReviveCount"), 1);
    store.SetInt("ReviveCount", 0);
    // The default 5 tells a stored 0 from a missing key.
    EXPECT_EQ(reopened().GetInt("ReviveCount", 5), 0);
    store.DeleteKey("ReviveCount");
    EXPECT_FALSE(reopened().HasKey("ReviveCount"));
    // A key holds one kind of value; the other kind reads as its default.
    store.SetString("ReviveCount", "text");
    EXPECT_EQ(reopened().GetInt("ReviveCount", 7), 7);
    EXPECT_EQ(reopened().GetString("ReviveCount"), "text");
}

TEST_F(PreferenceStoreTest, DamagedFileGivesEmptyStoreAndOneLogLine)
{
    // An empty file counts as damaged, unlike a missing one. The others have a missing,
    // non-numeric or too large number, a bad or cut escape, a key given twice, no final newline,
    // or zero bytes; the last is 19 characters and three zeros, 22 in all.
    const std::string damaged[] = {
        "",
        "garbage",
        "tumbleshot-prefs 1\ni AdReward\n",
        "tumbleshot-prefs 1\ni AdReward notanumber\n",
        "tumbleshot-prefs 1\ni AdReward 99999999999\n",
        "tumbleshot-prefs 1\ns key %G0\n",
        "tumbleshot-prefs 1\ns key %4\n",
        "tumbleshot-prefs 1\ni a 1\ni a 2\n",
        "tumbleshot-prefs 1\ni a 1", // cut short
        std::string("tumbleshot-prefs 1\n\0\0\0", 22),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(AtomicFile::Write(Prefs(), text));
        _lines.clear();
        PreferenceStore store;
        store.Open(Prefs());
        EXPECT_FALSE(store.HasKey("AdReward"));
        // Where "a" is given twice, even its first, well-formed line must not be kept.
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(_lines.size(), 1u);
        // The next change replaces the damaged file with a sound one.
        store.SetInt("AdReward", 0);
        PreferenceStore again;
        again.Open(Prefs());
        EXPECT_EQ(again.GetInt("AdReward", 1), 0);
    }
}
