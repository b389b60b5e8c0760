/*
 * Checks how the camera fits the stage to different screens and how it behaves at game over.
 * CameraRig builds a small scene with a controller, a camera and a letter box, and Frames advances
 * it at 60 frames a second. The tests set the stage width first, then run frames, because the late
 * ticks apply the fit.
 */
#include "platform/render/Camera.h"
#include "platform/core/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "ui/CameraController.h"
#include "ui/CameraLetterBox.h"

#include <gtest/gtest.h>

namespace {

struct CameraRig {
    CameraRig(int width, int height)
    {
        Screen::Set(width, height);
        RenderSystem::SetScreenSize(width, height);
        GameObject& object = engine.SceneRoot().CreateChild("Cameras");
        controller = &object.AddComponent<CameraController>();
        GameObject& cameraObject = object.CreateChild("Main Camera");
        camera = &cameraObject.AddComponent<Camera>();
        letterBox = &cameraObject.AddComponent<CameraLetterBox>(*camera);
        controller->_mainCamera = camera;
        engine.AddLateTick(*controller);
        engine.AddLateTick(*letterBox);
        controller->Initialize();
        controller->Reset();
    }
    // Screen is global and outlives the rig, so the size is put back for the tests that follow.
    ~CameraRig() { Screen::Set(1080, 1920); }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0f / 60);
    }

    // Owns the scene that the three pointers below refer to, so they are valid only as long as the
    // rig.
    Engine engine { 1.25f };
    CameraController* controller = nullptr;
    Camera* camera = nullptr;
    CameraLetterBox* letterBox = nullptr;
};

} // namespace

TEST(CameraController, TheStageFillsThePhonesWidthAndTheColumnOfAWideScreen)
{
    struct Case {
        int width, height;
        float halfHeight;
        float viewportWidth;
    };
    // The half height is half the stage width, 9, times the height over the width of the visible
    // column. For 1080x2340 that is 9 * 2340 / 1080 = 19.5. At 1920x1080 the column is 0.253125 *
    // 1920 = 486 pixels wide, which gives 9 * 1080 / 486 = 20.
    const Case cases[] = {
        { 1080, 1920, 16, 1 },
        { 1080, 2340, 19.5f, 1 },
        { 768, 1024, 12, 1 }, // 3:4 is not wide: no bars
        { 1000, 1000, 20, 0.45f },
        { 1920, 1080, 20, 0.253125f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CameraRig rig(c.width, c.height);
        rig.controller->SetStageWidth(18);
        rig.Frames(1);
        EXPECT_NEAR(rig.camera->orthographicSize(), c.halfHeight, 1e-4f);
        EXPECT_NEAR(rig.camera->rect().width, c.viewportWidth, 1e-5f);
        EXPECT_NEAR(rig.camera->rect().x, (1 - c.viewportWidth) / 2, 1e-5f);
        EXPECT_EQ(rig.camera->clearScreenFirst(), c.viewportWidth < 1);
        EXPECT_EQ(rig.camera->transform().localPosition(), (Vector3 { 0, 9, -10 }));
    }
}

TEST(CameraController, AMinimisedWindowKeepsTheFitUntilItHasASizeAgain)
{
    CameraRig rig(1080, 1920);
    rig.controller->SetStageWidth(18);
    // A 0x0 screen has no aspect ratio to fit to, so the values of the last real size must stay.
    Screen::Set(0, 0);
    rig.Frames(3);
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 16);
    EXPECT_FLOAT_EQ(rig.camera->rect().width, 1);
    Screen::Set(1000, 1000);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 20);
    EXPECT_FLOAT_EQ(rig.camera->rect().width, 0.45f);
}

TEST(CameraController, GameOverShakesDownAndTurnsGreyOverOneSecondThenCallsBackOnce)
{
    CameraRig rig(1080, 1920);
    rig.controller->SetStageWidth(18);
    int ended = 0;
    rig.controller->_thread_Director_Tilt.Start(rig.controller->Tilt(0.1f, 0.01f, 1, nullptr));
    rig.controller->SetGrayScale(0, 1, 1, [&] { ++ended; });

    const Vector3 rest { 0, 9, -10 };
    float lastGrey = 0;
    float firstOffset = 0, lateOffset = 0;
    int frames = 0;
    // The cap of 200 frames ends the loop if the callback never comes. Offsets are taken as the
    // largest of several frames, because a single frame of a shake may happen to lie close to
    // rest.
    while (ended == 0 && frames < 200) {
        rig.Frames(1);
        ++frames;
        const float grey = rig.camera->luminosityAmount();
        EXPECT_GE(grey, lastGrey);
        lastGrey = grey;
        const float offset = (rig.camera->transform().localPosition() - rest).magnitude();
        EXPECT_LE(offset, 0.1f + 1e-6f);
        if (frames <= 5)
            firstOffset = std::max(firstOffset, offset);
        if (frames >= 45 && frames < 48)
            lateOffset = std::max(lateOffset, offset);
    }
    // One second of game time at 1.25 times real time.
    EXPECT_NEAR(frames, 48, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(rig.camera->luminosityAmount(), 1);
    EXPECT_LE(lateOffset, 0.02f);
    EXPECT_GT(firstOffset, lateOffset);
    // Further frames must neither call back again nor move the camera away from its rest position.
    rig.Frames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rig.camera->transform().localPosition(), rest);
    EXPECT_FLOAT_EQ(rig.camera->luminosityAmount(), 1) << "stays grey until the next reset";
    rig.controller->Reset();
    EXPECT_FLOAT_EQ(rig.camera->luminosityAmount(), 0);
}
