#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <functional>
#include <string>

// The smart shop's client on Android: asks the platform for the advertising identifier, then the
// app service for the shop's state under it; shows or hides the menu's button and shows the
// operators' notice once no other popup is current.
class SmartShopWebRequest : public Component {
public:
    explicit SmartShopWebRequest(GameObject& owner)
        : Component(owner)
    {
    }
    ~SmartShopWebRequest() override;

    static SmartShopWebRequest* _instance;
    static std::string ADID;
    // An identifier was obtained without error; stays true for the rest of the run.
    static bool IsInit;
    // Set by the menu; called with the shop's activation after every successful reply.
    static std::function<void(bool)> actionActivated_Btn;

    void Initialize();
    // Also the retry of the advertising-identifier alert.
    static void RequestAdvertisingIdentifierAsync();
    // The retry of the request alert: the same request with the stored identifier.
    static void RetryCoroutineRequest();
    void CoroutineRequest();

    // Back to the start-up values; also when the scene's component goes.
    static void Reset();

private:
    FrameTask Request();
    FrameTask SmartShopNoticePopup(bool noticeNew, std::string title, std::string message, bool activeNotice);
    static void Callback_AdvertisingId(const std::string& id, const std::string& error);

    TaskHandle _coRequest;
    TaskHandle _coNoticePopup;
};
