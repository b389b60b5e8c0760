/*
 * Obtains a push token for this installation, then holds a stream request open under it and turns
 * the arriving events into desktop notifications. Registration hands the token to
 * CloudController::OnTokenReceived, and TakeToken() starts the stream. Each message shown replaces
 * the latest one; a click on that message's notification has it handled a second time, now as
 * opened, and only an opened message has its links opened. The stream task writes this object's
 * members, so it must not outlive the object.
 */
#include "online/CloudPush.h"

#include "online/AppServiceController.h"
#include "online/RecordJson.h"
#include "platform/auth/AuthCrypto.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServerSentEvents.h"
#include "platform/notify/DesktopNotification.h"
#include "platform/storage/PreferenceStore.h"

#include <cctype>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kInstallationKey = "PushInstallationId";
constexpr std::size_t kInstallationLength = 32;

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// One "message" event of the push stream, as the service writes it.
std::optional<CloudController::PushMessage> MessageOf(
    const std::string& data, std::string& id, std::string& title, std::string& body)
{
    const std::optional<RecordJson::Json> json = RecordJson::Parse(data);
    if (!json || !json->is_object())
        return std::nullopt;
    // A missing member, or one that is not a string, reads as empty, so a message without a title
    // is still shown.
    const auto text = [&json](const char* name) {
        const auto member = json->find(name);
        return member != json->end() && member->is_string() ? member->get<std::string>() : std::string();
    };
    id = text("id");
    title = text("title");
    body = text("body");
    CloudController::PushMessage message;
    // Without a "data" object the message's data stays unset, which Handle() treats as nothing to
    // do; entries that are not strings are dropped.
    if (const auto values = json->find("data"); values != json->end() && values->is_object()) {
        message.data.emplace();
        for (const auto& [key, value] : values->items())
            if (value.is_string())
                message.data->emplace_back(key, value.get<std::string>());
    }
    return message;
}

} // namespace

void CloudPush::Register()
{
    _register.Stop();
    if (AppServiceController* service = AppServiceController::Instance())
        _register = Scheduler::Start(*service, Thread_Register(*service));
}

bool CloudPush::TakeToken(std::string token)
{
    _token = std::move(token);
    // The old stream ends even when the new token is empty, so no messages are read under a token
    // that has been replaced.
    _stream.Stop();
    AppServiceController* service = AppServiceController::Instance();
    if (!service || _token.empty())
        return false;
    _stream = Scheduler::Start(*service, Thread_Stream(*service, _token));
    return true;
}

void CloudPush::NotificationShown(CloudController::PushMessage message)
{
    message.opened = false;
    // Handled before the move below, which gives the message's contents away.
    CloudController::OnMessageReceived(message);
    _latest = std::move(message);
}

bool CloudPush::OpenLatest()
{
    // Taken out, not copied, so a second click on the same notification finds nothing and its
    // links open once.
    std::optional<CloudController::PushMessage> message = std::exchange(_latest, std::nullopt);
    if (!message)
        return false;
    message->opened = true;
    CloudController::OnMessageReceived(*message);
    return true;
}

void CloudPush::Handle(const CloudController::PushMessage& message)
{
    if (!message.opened || !message.data)
        return;
    for (const auto& [key, value] : *message.data) {
        if (key != "OpenURL")
            continue;
        if (!StartsWithNoCase(value, "http://") && !StartsWithNoCase(value, "https://")) {
            Log::Warning("CloudController.OnMessageReceived() / refused a link that is not http or https");
            continue;
        }
        Device::OpenURL(value);
    }
}

void CloudPush::Stop()
{
    _register.Stop();
    _stream.Stop();
}

FrameTask CloudPush::Thread_Register(AppServiceController& service)
{
    PreferenceStore& prefs = PreferenceStore::Instance();
    std::string installation = prefs.GetString(kInstallationKey);
    if (installation.empty()) {
        installation = AuthCrypto::RandomVerifierText(kInstallationLength).value_or(std::string());
        if (installation.empty())
            co_return;
        // Kept before the request goes out, so a registration that fails is repeated under the
        // same id next time.
        prefs.SetString(kInstallationKey, installation);
    }
    const RecordJson::OrderedJson body = { { "installation", installation } };
    const std::shared_ptr<HttpRequest> request
        = service.Send("PushRegister", HttpMethod::Post, "/api/v1/push/register", &body);
    co_await HttpClient::Completion(request);
    service.NoteDone("PushRegister", *request);
    // A body that was cut off counts as no reply, even when the part that came would parse.
    const std::optional<RecordJson::Json> json
        = request->IsConnectionError() || request->IsHttpError() || request->IsCutOff()
        ? std::nullopt
        : RecordJson::Parse(request->Body());
    if (!json || !json->is_object() || !json->contains("token") || !(*json)["token"].is_string()) {
        Log::Error("error => CloudController.OnTokenReceived() / no push token");
        co_return;
    }
    CloudController::OnTokenReceived((*json)["token"].get<std::string>());
}

FrameTask CloudPush::Thread_Stream(AppServiceController& service, std::string token)
{
    constexpr float kReconnectSeconds = 5;
    while (true) {
        // The reader fills `arrived` during the frame's poll; the events are handled here, in the
        // task's own step, as game code must be. Both outlive the request.
        ServerSentEvents events;
        std::vector<ServerSentEvents::Event> arrived;
        const std::shared_ptr<HttpRequest> request
            = service.Send("PushStream", HttpMethod::Get, "/api/v1/push/stream?token=" + PercentEncoding::Encode(token),
                nullptr, { { "Accept", "text/event-stream" } });
        request->ReadChunks([&events, &arrived](std::string_view chunk) {
            for (ServerSentEvents::Event& event : events.Feed(chunk))
                arrived.push_back(std::move(event));
        });
        while (true) {
            // Read before the events are taken: the last ones of an ended request are still
            // handled in this pass, and the break comes after them.
            const bool done = request->IsDone();
            for (const ServerSentEvents::Event& event : std::exchange(arrived, {})) {
                std::string id, title, body;
                std::optional<CloudController::PushMessage> message
                    = event.type == "message" ? MessageOf(event.data, id, title, body) : std::nullopt;
                if (!message)
                    continue;
                // Only the newest notification answers to a click; a click on an older one no
                // longer matches this id and is ignored, since _latest holds a later message.
                _latestId = id;
                DesktopNotification::Show(id, title, body);
                CloudController::OnNotificationShown(std::move(*message));
            }
            if (const std::optional<std::string> clicked = DesktopNotification::TakeClicked();
                clicked && *clicked == _latestId)
                CloudController::OpenLatestNotification();
            if (done)
                break;
            co_await NextStep {};
        }
        service.NoteDone("PushStream", *request);
        // The pause follows a normal end and a failure alike, which keeps a service that is down
        // from being asked again at every step.
        co_await WaitRealSeconds { kReconnectSeconds };
    }
}
