#pragma once

#include "online/CheckNewDBUser_Request.h"
#include "online/CheckNewDBUser_Response.h"
#include "online/GetUserBackUpData_Request.h"
#include "online/GetUserBackUpData_Response.h"
#include "online/NewBackUpData.h"
#include "online/Notice_Request.h"
#include "online/Notice_Response.h"
#include "online/RankingScore_Request.h"
#include "online/RankingScore_Response.h"
#include "online/ResponseAppServiceBackUpData.h"
#include "online/SetUserBackUpData_Request.h"
#include "online/SetUserBackUpData_Response.h"
#include "online/UserPushToken_Request.h"
#include "online/UserPushToken_Response.h"
#include "platform/net/HttpRequest.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The app service's client. Every request is a frame task of this component; at most one of
// each tracked kind is in flight, and a newer one stops the older (whose callback never comes).
// A request that fails or whose reply cannot be read logs one line and calls nothing back; the
// client sets no time-out of its own. The client secret goes only to https:// and loopback
// addresses and is never logged.
class AppServiceController : public Component {
public:
    template <class Reply> using Callback = std::function<void(const Reply&)>;
    // The ranking reply may be null (a JSON null body).
    using RankingCallback = std::function<void(const ::RankingScore_Response*)>;

    explicit AppServiceController(GameObject& owner);
    ~AppServiceController() override;

    static AppServiceController* instance;
    // The component, with ServerUri and WebUri filled on the first look-up.
    static AppServiceController* Instance();

    bool isDev = false;
    std::string ServerUri;
    std::string WebUri;
    bool IsNewDBInit = false;

    TaskHandle CheckNewDBUser_Coroutine;
    TaskHandle GetUserBackUpData_Coroutine;
    TaskHandle SetUserBackUpData_Coroutine;
    TaskHandle RankingScore_Coroutine;
    TaskHandle Pushtoken_Coroutine;
    TaskHandle NoticeWeb_Coroutine;

    void AppStart(std::function<void()> callback);
    void CheckNewDBUser(Callback<CheckNewDBUser_Response> callback);
    void GetUserBackUpData(Callback<GetUserBackUpData_Response> callback);
    void SetUserBackUpData(NewBackUpData data, Callback<SetUserBackUpData_Response> callback);
    void RankingScore(RankingCallback callback, int score, bool isStart);
    void Pushtoken(Callback<UserPushToken_Response> callback, std::string pushToken);
    void NoticeWeb(Callback<Notice_Response> callback);
    FrameTask GetBeforeData(std::string userId);

    // Both sides end with the larger best score; the record's date becomes now.
    static void MergeBestScore(NewBackUpData& record);
    // https://, or http:// to 127.0.0.1, [::1] or localhost.
    static bool CarriesSecret(const std::string& url);

    // Which of the game's credentials a request carries (both only where the secret may go).
    enum class Credentials { SecretAndBearer, SecretOnly };
    // One request to ServerUri + `path` with the app service's headers, noted under `kind`.
    std::shared_ptr<HttpRequest> Send(const std::string& kind, HttpMethod method, const std::string& path,
        const RecordJson::OrderedJson* body, HttpHeaders extraHeaders = {},
        Credentials credentials = Credentials::SecretAndBearer);
    // The reply body as JSON, or nothing when it was cut off or is not JSON (noted under `kind`).
    std::optional<RecordJson::Json> ReadReply(const std::string& kind, const HttpRequest& request);
    // Notes how the request under `kind` ended.
    void NoteDone(const std::string& kind, const HttpRequest& request);
    // Notes that the reply under `kind` was JSON but not the record.
    void NoteUnreadable(const std::string& kind);

    // The last request of each kind: {kind: {"path", "outcome", "status"}}, for the runner.
    RecordJson::OrderedJson LastRequests() const;

private:
    struct RequestNote {
        std::string path;
        std::string outcome;
        long status = 0;
    };

    void Restart(TaskHandle& handle, FrameTask task);
    // True (and one log line) when the transfer failed or the reply had an HTTP error status.
    bool Failed(const std::string& kind, const HttpRequest& request, const std::string& logLine);
    // Sends as Send does and waits for the reply into `request`; a bearer the service refuses
    // (401) while signed in is renewed and the request sent once more.
    FrameTask Exchange(const std::string& kind, HttpMethod method, const std::string& path,
        const RecordJson::OrderedJson* body, std::shared_ptr<HttpRequest>& request);
    // POST with a body, GET without.
    template <class Reply>
    FrameTask Thread_Request(std::string kind, std::string path, std::optional<RecordJson::OrderedJson> body,
        std::string logLine, Callback<Reply> callback);
    // The earlier store's record (or the smallest one) goes to the backup store.
    void Callback_BeforeData(const ResponseAppServiceBackUpData& reply);

    FrameTask CheckNewDBUser_Request(::CheckNewDBUser_Request record, Callback<CheckNewDBUser_Response> callback);
    FrameTask GetUserBackUpData_Request(
        ::GetUserBackUpData_Request record, Callback<GetUserBackUpData_Response> callback);
    FrameTask SetUserBackUpData_Request(
        ::SetUserBackUpData_Request record, Callback<SetUserBackUpData_Response> callback);
    FrameTask RankingScore_Request(::RankingScore_Request record, bool isStart, RankingCallback callback);
    FrameTask Pushtoken_Request(UserPushToken_Request record, Callback<UserPushToken_Response> callback);
    FrameTask NoticeWeb_Request(Notice_Request record, Callback<Notice_Response> callback);

    std::map<std::string, RequestNote> _requests;
};
