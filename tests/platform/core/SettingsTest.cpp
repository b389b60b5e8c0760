/*
 * Checks how Settings reads its file and the environment, and what it refuses. Each test writes a
 * file in a temporary folder, loads it and asks for values with Get, while LogCapture counts the
 * complaints. Settings are shared by the whole process, so the fixture clears them before and
 * after each test.
 */
#include "platform/core/Settings.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { Settings::Clear(); }
    ~SettingsTest() override
    {
        ::unsetenv("TUMBLESHOT_TEST_LONG");
        ::unsetenv("TUMBLESHOT_TEST_SPACED");
        Settings::Clear();
    }
    std::filesystem::path Write(const std::string& text) const
    {
        // Binary mode keeps every \r as written. The temporary stream is closed at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(folder.Path() / "settings", std::ios::binary) << text;
        return folder.Path() / "settings";
    }
    TempFolder folder;
};

} // namespace

TEST_F(SettingsTest, ValuesAreTrimmedSoACrlfFileGivesCleanValues)
{
    LogCapture log;
    // The value contains an equals sign of its own, so a line is split at the first one only.
    // Spaces inside the value stay, while those around it and the \r go.
    Settings::Load(Write("# made on another system\r\nTUMBLESHOT_RECORD_LIBRARY = Lib, Version=1.0 \r\n\r\nA=b\r\n"));
    EXPECT_EQ(Settings::Get("TUMBLESHOT_RECORD_LIBRARY"), "Lib, Version=1.0");
    EXPECT_EQ(Settings::Get("A"), "b");
    ::setenv("TUMBLESHOT_TEST_SPACED", " value\r", 1);
    EXPECT_EQ(Settings::Get("TUMBLESHOT_TEST_SPACED"), "value");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsTest, AValueThatWouldMakeAFileUnreadableIsRefusedWithOneLineAndTheDefaultUsed)
{
    const std::string huge(2 * 1024 * 1024, 'x');
    {
        LogCapture log;
        // The limit is inclusive: kMaxValueBytes bytes are accepted and one more is refused. The
        // hex escape ends before the z, so the second value holds the control byte 1.
        Settings::Load(Write("TUMBLESHOT_RECORD_LIBRARY=" + std::string(Settings::kMaxValueBytes + 1, 'x') + "\n"
            + "TUMBLESHOT_CONTROL=a\x01z\nTUMBLESHOT_FINE=" + std::string(Settings::kMaxValueBytes, 'y') + "\n"));
        EXPECT_EQ(Settings::Get("TUMBLESHOT_RECORD_LIBRARY"), "");
        EXPECT_EQ(Settings::Get("TUMBLESHOT_CONTROL"), "");
        EXPECT_EQ(Settings::Get("TUMBLESHOT_FINE").size(), Settings::kMaxValueBytes);
        ASSERT_EQ(log.lines.size(), 2u);
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find("xxxx"), std::string::npos) << "the value is not logged";
    }
    ::setenv("TUMBLESHOT_TEST_LONG", huge.c_str(), 1);
    LogCapture log;
    Settings::Load(Write("TUMBLESHOT_TEST_LONG=file value\n"));
    // The oversized environment value is reported during Load, before anything asks for it, and
    // the file's value then takes its place.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(Settings::Get("TUMBLESHOT_TEST_LONG"), "file value");
}

TEST_F(SettingsTest, TheFileHasASizeLimitAndOnlyARegularFileIsRead)
{
    std::string big;
    // Stops at the first size above the limit, so the file is too big by at most one 10-byte line
    // and is refused whole.
    while (big.size() <= Settings::kMaxFileBytes)
        big += "KEY=value\n";
    LogCapture log;
    Settings::Load(Write(big));
    EXPECT_EQ(Settings::Get("KEY"), "");
    EXPECT_EQ(log.lines.size(), 1u);
    const auto link = folder.Path() / "zero";
    std::filesystem::create_symlink("/dev/zero", link);
    Settings::Load(link); // would read without end
    EXPECT_EQ(log.lines.size(), 2u);
    Settings::Load(folder.Path() / "missing");
    // A missing file is a normal state and adds no line to the two already there.
    EXPECT_EQ(log.lines.size(), 2u);
}
