/*
 * Sets up the popup layer on its own and lets tests step frames, tap buttons and read the popup
 * state. The constructor resets the process-wide services, sends saves to a temporary folder,
 * builds the scene and registers the frame ticks, the popup driver before the UI root; the
 * destructor takes this down again so that no state is carried into the next test. Time moves only
 * through Frames, which Tap and UntilSettled also use.
 */
#pragma once

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUp.h"
#include "popups/PopUpController_Imp.h"
#include "popups/TextConfigs.h"
#include "scene/PopupScene.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Advances the popup manager once per frame, as the GUI's frame step does.
class PopupDriver : public Component {
public:
    explicit PopupDriver(GameObject& owner)
        : Component(owner)
    {
    }
    void FrameTick() override { PopUpController::FrameStep(); }
};

// The popup layer alone over a 1080 x 1920 screen (one UI unit is one pixel), with the store in a
// fresh folder, English texts and the light palette.
class PopupFixture : public ::testing::Test {
public:
    // Tests derive their frame counts from this step: 0.3 s of animation is 18 frames.
    static constexpr float kFrame = 1.0f / 60;

    PopupFixture()
    {
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level, std::string_view line) { _lines.emplace_back(line); });
        Device::Reset();
        Screen::Set(1080, 1920);
        Time::Reset();
        Time::timeScale(1.25f);
        TouchInputRecognizer::Clear();
        FN::_SaveDataPath_Internal(_folder.Path().string() + "/");
        FN::_Policy_URL("");
        FN::_Market_URL("");
        PreferenceStore::Instance().Open(_folder.Path() / "prefs");
        UserData::Initialize();
        TextConfigs::Initialize(SystemLanguage::English);
        ColorConfigs::Initialize();

        GameObject& root = _engine.SceneRoot();
        GameObject& uiRootObject = root.CreateChild("UI Root");
        _uiRoot = &uiRootObject.AddComponent<UIRoot>();
        _camera = &uiRootObject.AddComponent<UICamera>();
        _parts = PopupScene::Build(root, uiRootObject);
        _engine.AddFrameTick(root.CreateChild("PopupDriver").AddComponent<PopupDriver>());
        _engine.AddFrameTick(*_uiRoot);
        PopUpController::Initialize([this] { ++_closes; });
    }

    ~PopupFixture() override
    {
        // The scene goes first, while the store and the log sink still exist. The store is closed
        // before the folder member is destroyed, and the sink, which captures this fixture, is
        // removed before _lines goes away.
        _engine.DestroyScene();
        PreferenceStore::Instance().Close();
        TouchInputRecognizer::Clear();
        Time::Reset();
        Device::Reset();
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            _engine.RunFrame(kFrame);
    }

    PopUpController_Imp& Manager() { return *_parts.popUp; }
    static PopUp* Current() { return PopUpController::GetCurrentPopup(); }
    float VeilAlpha() const { return _parts.popUp->_alphaScreen->alpha(); }
    bool VeilShown() const { return _parts.popUp->_alphaScreen->gameObject().activeInHierarchy(); }

    GameObject& Object(const std::string& name)
    {
        GameObject* object = _engine.SceneRoot().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // A finger down and up on the object's centre; the click reaches the button in the next frame.
    void Tap(const std::string& name)
    {
        const Vector3 at = Object(name).transform().position();
        // The camera takes pointers in screen pixels, while transforms hold UI units.
        const Vector2 screen = _uiRoot->UIToScreen({ at.x, at.y });
        const UICamera::Pointer down { 0, true, false, true, screen };
        _camera->Process({ &down, 1 });
        const UICamera::Pointer up { 0, false, true, false, screen };
        _camera->Process({ &up, 1 });
        Frames(1);
    }

    // Frames until the current popup's animation has ended (at most `limit`).
    void UntilSettled(int limit = 60)
    {
        // Returns at once when no animation is running, and gives up silently at the limit, so the
        // caller's next expectation has to notice a popup that is stuck. The default of 60 frames
        // is 1 s, over three times the length of an open or close.
        for (int i = 0; i < limit && !PopUpController::_thread_Director.Done(); ++i)
            Frames(1);
    }

    // Declared before the engine, so it is destroyed after it.
    TempFolder _folder;
    Engine _engine { 1.25f };
    UIRoot* _uiRoot = nullptr;
    UICamera* _camera = nullptr;
    PopupScene::Parts _parts;
    // Counts the calls of the callback passed to PopUpController::Initialize.
    int _closes = 0;
    std::vector<std::string> _lines;
};
