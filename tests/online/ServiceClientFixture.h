#pragma once

#include "ReplyServer.h"
#include "support/LogCapture.h"

#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/FN.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "popups/PopUpController.h"
#include "store/UserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The app-service client on its own component, talking to a ReplyServer on 127.0.0.1, with the
// store in a fresh folder and a signed-in user.
class ServiceClientFixture : public ::testing::Test {
public:
    static constexpr const char* kSecret = "Secret123OfTheGamesClientTests456789";

    ServiceClientFixture()
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        Time::Reset();
        FN::_SaveDataPath_Internal(_folder.Path().string() + "/");
        FN::_Client_Secret(kSecret);
        FN::_PackageName("com.example.tumbleshot");
        PreferenceStore::Instance().Open(_folder.Path() / "prefs");
        UserData::Initialize();
        PopUpController::AlertStackList.reset();
        CloudController::Reset();
        CloudController::SetUser("user-1", "one@example.com");
        _service = &_engine.SceneRoot().CreateChild("AppServiceController").AddComponent<AppServiceController>();
        _service->ServerUri = server.Url();
        _service->WebUri = server.Url();
    }
    ~ServiceClientFixture() override
    {
        CloudController::Reset();
        PopUpController::AlertStackList.reset();
    }

    AppServiceController& Service() { return *_service; }
    // Where a test puts further components of the scene.
    GameObject& SceneRoot() { return _engine.SceneRoot(); }

    // Frames (each polling the network first, as the engine does) until `done` or the limit.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done())
                return true;
            HttpClient::Poll(5);
            _engine.RunFrame(1.0f / 60);
        }
        return done();
    }
    // Frames until no request is in flight, then a few more for the tasks to take their replies.
    void Settle()
    {
        RunUntil([] { return !HttpClient::HasActiveRequests(); });
        RunUntil([] { return false; }, 3);
    }

    std::vector<int> AlertCodes() const
    {
        std::vector<int> codes;
        if (PopUpController::AlertStackList)
            for (const AlertInfo& alert : *PopUpController::AlertStackList)
                codes.push_back(static_cast<int>(alert.Type));
        return codes;
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : log.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    ReplyServer server;
    LogCapture log;

private:
    TempFolder _folder;
    Engine _engine { 1.25f };
    AppServiceController* _service = nullptr;
};
