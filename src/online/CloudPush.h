#pragma once

#include "online/CloudController.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <optional>
#include <string>

class AppServiceController;

// Push messaging through the app service: this installation's registration (its token comes to
// CloudController::OnTokenReceived), the stream of the device's messages shown as desktop
// notifications, and the player's click on the latest one. Main thread only.
class CloudPush {
public:
    // Asks the service for this installation's push token (the installation id is made once).
    void Register();
    // Keeps the token and reads the device's messages under it; false (no stream) without a
    // service or a token.
    bool TakeToken(std::string token);
    const std::string& token() const { return _token; }
    // Tests: a token kept without registering.
    void SetToken(std::string token) { _token = std::move(token); }

    // A message shown as a notification: kept as the latest, and handled as not opened.
    void NotificationShown(CloudController::PushMessage message);
    // The player clicked the latest notification; false when there is none.
    bool OpenLatest();
    // What a message does: when opened, its "OpenURL" entries open their http(s) links.
    static void Handle(const CloudController::PushMessage& message);

    void Stop();

private:
    FrameTask Thread_Register(AppServiceController& service);
    // One long request read as it arrives; made again a few seconds after it ends.
    FrameTask Thread_Stream(AppServiceController& service, std::string token);

    std::string _token;
    std::optional<CloudController::PushMessage> _latest;
    std::string _latestId;
    TaskHandle _register;
    TaskHandle _stream;
};
