/*
 * Checks what constructing a Runtime sets up and what it can draw with and without a display. The
 * fixture gives each test a temporary data folder and builds the options; a test adds what it
 * needs, constructs the runtime and looks at the preferences, screen size or captured pixels.
 * PreferenceStore is a singleton, so teardown closes it before the folder is removed.
 */
#include "platform/engine/Runtime.h"

#include "platform/core/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tumbleshot-runtime-XXXXXX").string();
        // mkdtemp replaces the Xs in place, so pattern holds the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override
    {
        PreferenceStore::Instance().Close();
        // With an error_code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    Runtime::Options Options(Runtime::Display display) const
    {
        Runtime::Options options;
        options.display = display;
        options.screenWidth = 40;
        options.screenHeight = 30;
        options.dataDir = _dir;
        options.keepFiles = false;
        return options;
    }

    std::filesystem::path _dir;
};

TEST_F(RuntimeTest, PresetsRunWithTheDataFoldersOpenAndBeforeTheScene)
{
    std::vector<std::string> log;
    Runtime::Options options = Options(Runtime::Display::None);
    options.beforeScene = [&log] {
        PreferenceStore::Instance().SetInt("Preset", 7);
        log.push_back("preset");
    };
    options.buildScene = [&log](Engine&) {
        log.push_back("scene sees " + std::to_string(PreferenceStore::Instance().GetInt("Preset")));
    };
    // Both callbacks run inside this constructor, so the log is complete on the next line without
    // a frame being run.
    Runtime runtime(options);
    EXPECT_EQ(log, (std::vector<std::string> { "preset", "scene sees 7" }));
    EXPECT_TRUE(std::filesystem::exists(_dir / "config"));
}

TEST_F(RuntimeTest, OnlyADisplayGivesAPicture)
{
    struct Case {
        Runtime::Display display;
        bool picture;
    };
    for (const Case& c : { Case { Runtime::Display::None, false }, Case { Runtime::Display::Offscreen, true } }) {
        SCOPED_TRACE(static_cast<int>(c.display));
        Runtime runtime(Options(c.display));
        runtime.RunFrame(1.0f / 60);
        EXPECT_EQ(Screen::width(), 40);
        EXPECT_EQ(Screen::height(), 30);
        const auto& capture = runtime.engine().hooks().captureScreen;
        // An empty capture hook is how a runtime without a display shows that it has no picture.
        // Stopping here on a mismatch keeps the call below from reaching an empty function.
        ASSERT_EQ(static_cast<bool>(capture), c.picture);
        EXPECT_EQ(runtime.SavePNG(_dir / "frame.png"), c.picture);
        if (!c.picture)
            continue;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(capture(width, height, rgba));
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 30);
        // Four bytes per pixel: 40 * 30 * 4 = 4800.
        EXPECT_EQ(rgba.size(), 40u * 30u * 4u);
    }
}

} // namespace
