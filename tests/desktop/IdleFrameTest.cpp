/*
 * Runs a scene of one camera and one quad in a window on a private X server and compares the
 * runtime's count of shown frames with the frames it was told to run. The scene builder passes the
 * quad's transform out through a captured pointer, so the test can change the picture between
 * frames. The runtime lives in an inner block: it is gone before the preferences are closed and
 * the temporary folder is removed, while the display, declared earlier, outlasts it.
 */
#include "support/XvfbDisplay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/QuadRenderer.h"
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The window shows a frame only when the picture changes: a still scene is shown once, a
// moved quad again, then nothing more while it rests.
TEST(IdleFrame, AStillPictureIsShownOnceAndAChangeShowsAgain)
{
    XvfbDisplay display(640, 480);
    if (!display.available())
        GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbleshot-idle-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Points into the runtime's scene, so it must not be used after the block below ends.
    Transform* moving = nullptr;
    {
        Runtime::Options options;
        options.display = Runtime::Display::Window;
        options.screenWidth = 90;
        options.screenHeight = 160;
        options.dataDir = pattern;
        options.keepFiles = false;
        options.buildScene = [&moving](Engine& engine) {
            GameObject& camera = engine.SceneRoot().CreateChild("camera");
            camera.transform().position({ 0, 0, -10 });
            camera.AddComponent<Camera>().orthographicSize(5);
            GameObject& quad = engine.SceneRoot().CreateChild("quad");
            quad.AddComponent<QuadRenderer>(Material(Color { 1, 0, 0, 1 }), Vector2 { 2, 2 });
            moving = &quad.transform();
        };
        Runtime runtime(options);
        for (int i = 0; i < 10; ++i)
            runtime.RunFrame(1.0f / 60);
        const int first = runtime.framesShown();
        // Only a lower bound: the first ten frames may show more than one picture, and the exact
        // checks count from here.
        EXPECT_GE(first, 1);
        for (int i = 0; i < 30; ++i)
            runtime.RunFrame(1.0f / 60);
        EXPECT_EQ(runtime.framesShown(), first);

        moving->position({ 1, 0, 0 });
        runtime.RunFrame(1.0f / 60);
        EXPECT_EQ(runtime.framesShown(), first + 1);
        for (int i = 0; i < 30; ++i)
            runtime.RunFrame(1.0f / 60);
        EXPECT_EQ(runtime.framesShown(), first + 1);
    }
    PreferenceStore::Instance().Close();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

} // namespace
