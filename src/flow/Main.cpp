/*
 * Starts the application and carries it between the title page, a running game and the game-over
 * page. Awake sets up preferences, user data, resources and scene objects; Start then resumes a
 * saved game or shows the title, and launches the coroutine that deals with the network and the
 * tutorial. Leaving or restarting a game goes through a fade whose callback makes the actual
 * change. The static functions reach the scene through _main, which Awake sets. isAdSkip is shared
 * with the turn code and has to be settled before the game is started.
 */
#include "flow/Main.h"

#include "flow/CurveHolder.h"
#include "flow/GameRecorder.h"
#include "flow/InGameController.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/FN.h"
#include "online/MarketInfo_Request.h"
#include "online/MarketInfo_Response.h"
#include "online/PrivateLog.h"
#include "online/TodayCloseRules.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/AlertPopUp.h"
#include "popups/AlertPopUpType.h"
#include "popups/PopUpController.h"
#include "popups/TextConfigs.h"
#include "rewards/SmartShopWebRequest.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/GameStatus.h"
#include "store/PlayerPrefs_Config.h"
#include "store/Revive.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/GUIController.h"
#include "ui/GUIController_Imp.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"
#include "ui/ObjectPool_GUI.h"
#include "ui/SceneChanger.h"
#include "ui/SoundController.h"

Main* Main::_main = nullptr;
::SystemLanguage Main::language = ::SystemLanguage::English;
bool Main::isAdSkip = false;
std::string Main::ADID;
std::string Main::IP;

namespace {

constexpr float kSkipButtonDelay = 0.1f;
// Real seconds the start-up waits for the first answer about the network.
constexpr double kFirstNetworkAnswerWait = 2;
// The version reply goes to the log only up to this many characters.
constexpr size_t kLoggedReplyLength = 2000;

PreferenceStore& Prefs() { return PreferenceStore::Instance(); }

// When somebody is signed in; the reply only goes to the log.
void ReportRankingScore(int score, bool isStart)
{
    AppServiceController* service = AppServiceController::Instance();
    if (!service || !CloudController::isLogin())
        return;
    // The text is captured by value, because the reply may come after this function has returned.
    // A null reply or one without a reason logs the prefix alone.
    const std::string line
        = isStart ? "=====call back StartRankingScore / reason: " : "=====call back EndRankingScore / reason: ";
    service->RankingScore(
        [line](const RankingScore_Response* reply) { Log::Info(line + (reply ? reply->reason.value_or("") : "")); },
        score, isStart);
}

} // namespace

Main::Main(GameObject& owner)
    : Component(owner)
{
}

Main::~Main()
{
    if (_main == this)
        _main = nullptr;
}

void Main::Awake()
{
    // The first key is a marker written together with the mode, so speed mode is switched on once
    // and a later choice by the player is not overwritten at the next launch.
    if (Prefs().GetInt(PlayerPrefs_Config::SetStateSpeedMode, 0) == 0) {
        Prefs().SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
        Prefs().SetInt(PlayerPrefs_Config::ActiveSpeedMode, 1);
    }
    _main = this;
    // Read before the fonts and texts below, which are initialised for this language.
    language = Device::SystemLanguage();

    FN::Initialize();
    if (AppServiceController* service = AppServiceController::Instance())
        Network::MeasureAgainst(service->ServerUri);
    UserData::Initialize();

    FontHolder::Initialize(language);
    TextConfigs::Initialize(language);
    ColorConfigs::Initialize();
    CurveHolder::Initialize();
    ObjectPoolHolder::Initialize();
    ObjectPool_GUI::Initialize();
    SoundController::Initialize();
    MaterialHolder::Initialize();

    _sceneChanger->Initialize();
    _gui->Initialize();
    // The game comes after the interface because its score callback draws there.
    _game->Initialize(Callback_ScoreChange);
    _gui->gameObject().SetActive(true);
    PopUpController::SetActive(true);
    _game->gameObject().SetActive(true);
}

void Main::Start()
{
    if (UserData::_GameStatus()) {
        Set_Continue();
    } else {
        Set_TitlePage();
        InGameController::Direct_Ready();
    }
    // Whichever page was chosen is already built when the fade uncovers it.
    _sceneChanger->FadeIn(nullptr);
    NoticeWebInit();
    Scheduler::Start(*this, Thread_Start());
}

FrameTask Main::Thread_Start()
{
    // A reachable service never shows the no-network alert, however long its first answer takes
    // (up to a limit, in real time).
    if (!Network::HasAnswer()) {
        // An answer after 0.3 seconds ends the wait early. With no answer, the start-up goes on
        // after 2 seconds with whatever IsReachable then says.
        const double until = Time::realtimeSinceStartup() + kFirstNetworkAnswerWait;
        co_await WaitUntil { [until] { return Network::HasAnswer() || Time::realtimeSinceStartup() >= until; } };
    }
    InitNetworkCall();
    co_await Thread_OpenTutorial();
}

void Main::InitNetworkCall()
{
    // The alert's retry calls this again: one check loop is enough.
    if (!_thread_CheckNetwork.IsRunning())
        _thread_CheckNetwork = Scheduler::Start(*this, CheckNetwork());
    // Without a network the services are left alone here. The loop started above keeps running and
    // initialises them once the network is back, even if the player never presses retry.
    if (!Network::IsReachable()) {
        PopUpController::AddAlert(AlertPopUpType::Network_NotReachable, true);
        return;
    }
    CloudController::Initialize();
    if (Device::IsAndroid() && language == ::SystemLanguage::Korean && _smartShopWebRequest)
        _smartShopWebRequest->Initialize();
}

FrameTask Main::CheckNetwork()
{
    // Game time: the check stands still while the game is paused.
    while (true) {
        // Waiting first gives the start-up's own attempt ten seconds before it is judged.
        co_await WaitSeconds { 10 };
        if (!Network::IsReachable())
            continue;
        // Off Android there is no shop to start, so it counts as started and cannot keep the loop
        // alive.
        const bool shopStarted = !Device::IsAndroid() || SmartShopWebRequest::IsInit;
        if (CloudController::dependencyStatus() == CloudController::kDependencyAvailable && shopStarted) {
            Log::Info("Main.CheckNetwork() / allInit is true");
            co_return;
        }
        // Only a dependency that was never checked is asked for here. With a status that is
        // neither unchecked nor available the loop goes on looking every ten seconds without
        // another call.
        if (CloudController::dependencyStatus() == CloudController::kDependencyUnchecked) {
            Log::Info("Main.CheckNetwork() / CloudController.Initialize()");
            CloudController::Initialize();
        }
        // On Android in any language: the start-up asked only on Korean devices.
        if (!shopStarted && _smartShopWebRequest) {
            Log::Info("Main.CheckNetwork() / _smartShopWebRequest.Initialize()");
            _smartShopWebRequest->Initialize();
        }
    }
}

void Main::NoticeWebInit()
{
    // Once the stored time has expired, the list of notices closed for the day is emptied, so
    // CheckTodayCloseList filters against an empty text. With no stored time the list is left as
    // it is.
    const std::string closeTime = Prefs().GetString(PlayerPrefs_Config::TodayCloseTime);
    if (!closeTime.empty() && TodayCloseRules::IsExpired(closeTime, DateTimeText::UtcNow()))
        Prefs().SetString(PlayerPrefs_Config::TodayClose, "");
    for (const std::string& address : Device::HostIPv4Addresses()) {
        // With several addresses, the last one listed is the one that stays in IP.
        PrivateLog::Info("===== ip: ", address);
        IP = address;
    }
    // Where the device can supply an advertising id, the version request waits for it, so ADID is
    // filled in by then. Where it cannot, the request starts at once and ADID stays as it was.
    const bool supported = Device::RequestAdvertisingId([this](const std::string& id, bool, const std::string&) {
        ADID = id;
        PrivateLog::Info("=====ADID: ", id);
        NoticeWeb();
    });
    if (!supported) {
        Log::Info("isSupport is false");
        NoticeWeb();
    }
}

void Main::NoticeWeb()
{
    // Stopping the earlier run keeps two version requests from each raising its own alert.
    _coNotice.Stop();
    _coNotice = Scheduler::Start(*this, GetMarketVersionRequest());
}

FrameTask Main::GetMarketVersionRequest()
{
    const std::string kind = "GetMarketVersionRequest";
    AppServiceController* service = AppServiceController::Instance();
    if (!service)
        co_return;
    // The body is passed on by pointer. As a local of the coroutine it stays alive across the wait
    // below.
    const RecordJson::OrderedJson body = MarketInfo_Request { { Device::AppVersion() } }.ToJson();
    Log::Info("======= GetMarketVersionRequest : " + RecordJson::Text(body));
    const std::shared_ptr<HttpRequest> request = service->Send(kind, HttpMethod::Post, "/api/v1/version", &body);
    co_await HttpClient::Completion(request);
    // A failed connection does not end the chain: the notices are still asked for, just as after a
    // reply that calls for no update. An unreadable reply ends it, and so does an update, whose
    // alert takes the place of the notices.
    if (request->IsConnectionError()) {
        service->NoteDone(kind, *request);
        Log::Error(" ======== Error While Sending: " + request->Error());
    } else {
        // An HTTP error status still carries a reply to read.
        Log::Info("======= Received: " + request->Body().substr(0, kLoggedReplyLength));
        const std::optional<RecordJson::Json> json = service->ReadReply(kind, *request);
        if (!json)
            co_return;
        const std::optional<MarketInfo_Response> reply = MarketInfo_Response::FromJson(*json);
        if (!reply || !reply->data || !reply->data->app) {
            service->NoteUnreadable(kind);
            co_return;
        }
        const MarketInfo_ResponseData& app = *reply->data->app;
        Log::Info(std::string("======= MarketUpdate force : ") + (app.force ? "True" : "False"));
        if (app.update) {
            PopUpController::AddAlert(
                app.force ? AlertPopUpType::Force_Update : AlertPopUpType::Recommended_Update, true);
            co_return;
        }
    }
    service->NoticeWeb(Callback_Notice);
}

void Main::Callback_Notice(const Notice_Response& reply)
{
    // "popup" shows the notices alone, while "success" shows them and then adds an update alert.
    // Any other reason, or none, does nothing.
    const std::string reason = reply.reason.value_or("");
    if (reason != "popup" && reason != "success")
        return;
    // The callback is static and answers a network request, so it cannot count on the page
    // controller or Main being there.
    if (WebViewController* web = WebViewController::instance; web && _main) {
        web->noticeList = _main->CheckTodayCloseList(reply.popup.value_or(std::vector<Notice_Response_Item> {}));
        web->ShowNoticeWebView();
    }
    if (reason == "success")
        PopUpController::AddAlert(
            reply.force ? AlertPopUpType::Force_Update : AlertPopUpType::Recommended_Update, true);
}

std::vector<Notice_Response_Item> Main::CheckTodayCloseList(const std::vector<Notice_Response_Item>& items) const
{
    return TodayCloseRules::Filter(items, Prefs().GetString(PlayerPrefs_Config::TodayClose));
}

FrameTask Main::Thread_OpenTutorial()
{
    // Alerts raised during start-up are still queued in the first frames: they go first.
    co_await WaitUntil { [] {
        return !PopUpController::_IsPopUpOpened()
            && (!PopUpController::AlertStackList || PopUpController::AlertStackList->empty());
    } };
    // This repeats at every launch until the tutorial is cleared, so modes chosen before that are
    // switched on again.
    if (!UserData::_IsTutorialCleared()) {
        GUIController_Imp::OpenHowToPlay();
        Prefs().SetInt(PlayerPrefs_Config::ActiveSpeedMode, 1);
        Prefs().SetInt(PlayerPrefs_Config::ActivePowerMode, 1);
    }
}

void Main::FrameTick()
{
    if (Input::GetBackKeyDown())
        HandleBackKey();
    _sceneChanger->FrameStep();
    _game->FrameStep();
    _gui->FrameStep();
}

void Main::HandleBackKey()
{
    // An open page takes the key itself (WebViewController's late tick).
    if (const WebViewController* web = WebViewController::instance; web && (web->rankingWebView || web->noticeWebView))
        return;
    // An alert swallows the key, so a forced update cannot be dismissed with it.
    if (dynamic_cast<AlertPopUp*>(PopUpController::GetCurrentPopup()))
        return;
    // Ignoring the key during a scene change keeps a second change from starting on top of the
    // first.
    if (_sceneChanger->_OnChanging())
        return;
    // Before the tutorial is cleared an open pop-up is not closed here; the key goes on to the
    // interface instead.
    if (PopUpController::_IsPopUpOpened() && UserData::_IsTutorialCleared()) {
        PopUpController::CloseCurrentPopUp();
        return;
    }
    _gui->DoEscape();
}

void Main::Set_TitlePage()
{
    Device::KeepScreenAwake(false);
    // Start looks for this record, so dropping it makes the next launch open on the title instead
    // of resuming.
    UserData::_GameStatus(nullptr);
    _main->_game->Reset();
    InGameController::Direct_Ready();
    _main->_gui->Enter_Title();
}

void Main::Set_InGame()
{
    Device::KeepScreenAwake(true);
    // The test below relies on whole-number division: a best score of 99 gives 0 and clears the
    // flag, while 100 gives 1 and keeps it. It has to be settled before StartGame, which reads the
    // flag for the recorder and then enters the state that uses it up.
    if (isAdSkip) {
        // Below a best score of one hundred there is no skip turn: a skip start would begin with
        // no balls at all, so it starts an ordinary game instead.
        if (UserData::_Score_Best() / Shooter::SkipGameTurn > 0)
            _main->_game->_shooter->ResetSkip();
        else
            isAdSkip = false;
    }
    // The page opens first, because starting the game can set a score at once, and that reaches
    // the interface through Callback_ScoreChange.
    _main->_gui->Enter_InGame();
    _main->_game->StartGame();
    _main->_game->_shooter->InitSpeedAndPowerMode();
    Prefs().SetInt(PlayerPrefs_Config::ReviveCount, Revive::ReviveCount);
    // Comes after StartGame because it reports the current turn, which the first waiting state has
    // set by then.
    StartRankingScore();
}

void Main::Set_Continue()
{
    Device::KeepScreenAwake(true);
    // Reset() empties the controller's own record; the saved one is a different object.
    const std::shared_ptr<GameStatus> saved = UserData::_GameStatus();
    // The modes first: a game left in the middle of a volley fires it again at once, and it must
    // fly as fast as it did.
    _main->_game->_shooter->InitSpeedAndPowerMode();
    _main->_game->Reset();
    _main->_game->Continue(*saved);
    _main->_gui->Enter_InGame();
    // Continue copies the record without going through _Score_Current, so the score is shown from
    // here, with a change of 0 because resuming earns nothing.
    _main->_gui->UpdateScore(saved->_currentScore, 0, saved->_currentScore >= UserData::_Score_Best());
    StartRankingScore();
}

void Main::StartGame()
{
    // Cleared explicitly, as a flag left standing would turn this into a skip start.
    isAdSkip = false;
    Set_InGame();
}

void Main::DelayStartSkipGame() { Scheduler::Start(*this, Thread_Delay(kSkipButtonDelay, &Main::StartSkipGame)); }

void Main::StartSkipGame()
{
    isAdSkip = true;
    Set_InGame();
}

void Main::GameOver()
{
    Device::KeepScreenAwake(false);
    const int score = InGameController::_Score_Current();
    // A watched game is nobody's record and nobody's ranking.
    if (GameRecorder::Instance().watching()) {
        _main->_gui->Enter_GameOver(score, false, nullptr);
        return;
    }
    // The record flag was settled while the score was rising, so raising the best score here does
    // not change what the page below is told.
    if (score > UserData::_Score_Best())
        UserData::_Score_Best(score);
    Prefs().SetInt(PlayerPrefs_Config::EndRankingScore, score);
    EndRankingScore();
    _main->_gui->Enter_GameOver(score, InGameController::_IsNewRecord(), nullptr);
}

void Main::Callback_ScoreChange(int score, int delta, bool isNewRecord)
{
    if (_main && _main->_gui)
        _main->_gui->UpdateScore(score, delta, isNewRecord);
}

void Main::BackToHome()
{
    isAdSkip = false;
    UserData::_PlayCount(UserData::_PlayCount() + 1);
    // The page is not changed here: the callback leads to FadeIn_TitlePage, which swaps it and
    // then starts the fade back in.
    _main->_sceneChanger->FadeOut(CheckPromo_BackToTitle);
}

void Main::Restart()
{
    isAdSkip = false;
    UserData::_PlayCount(UserData::_PlayCount() + 1);
    _main->_sceneChanger->FadeOut(CheckPromo_Restart);
}

void Main::DelayRestartSkip() { Scheduler::Start(*this, Thread_Delay(kSkipButtonDelay, &Main::RestartSkip)); }

void Main::RestartSkip()
{
    isAdSkip = true;
    UserData::_PlayCount(UserData::_PlayCount() + 1);
    _sceneChanger->FadeOut(CheckPromo_Restart);
}

void Main::BackToTitle()
{
    isAdSkip = false;
    UserData::_PlayCount(UserData::_PlayCount() + 1);
    // This fade does both halves itself, so its callback only swaps the page and starts no fade-in
    // of its own.
    _main->_sceneChanger->FadeOutAndIn(Set_BackToTitle, nullptr);
}

void Main::Set_BackToTitle()
{
    // Has to come before Set_TitlePage, whose Reset empties the record the reported turn is read
    // from.
    EndRankingScore();
    Set_TitlePage();
}

void Main::EndRankingScore() { ReportRankingScore(InGameController::_CurrentTurn(), false); }

void Main::CheckPromo_BackToTitle() { FadeIn_TitlePage(); }

void Main::CheckPromo_Restart() { FadeIn_Restart(); }

void Main::FadeIn_TitlePage()
{
    Set_TitlePage();
    InGameController::Direct_Ready();
    _main->_sceneChanger->FadeIn(nullptr);
}

void Main::FadeIn_Restart()
{
    // Set_InGame does not reset anything itself. Without the Reset here the waiting state would
    // count on from the finished game's turn instead of starting over.
    UserData::_GameStatus(nullptr);
    _main->_game->Reset();
    Set_InGame();
    InGameController::Direct_Ready();
    _main->_sceneChanger->FadeIn(nullptr);
}

void Main::StartRankingScore()
{
    if (GameRecorder::Instance().watching())
        return;
    // A fresh game at turn 1 reports 0; a game resumed at turn 37, or one that skipped ahead to
    // it, reports 37.
    const int turn = InGameController::_CurrentTurn();
    const int score = turn == 1 ? 0 : turn;
    Prefs().SetInt(PlayerPrefs_Config::StartRankingScore, score);
    ReportRankingScore(score, true);
}

void Main::Pause()
{
    // A time scale of 0 halts waits that run in game time, such as the one in CheckNetwork.
    // Touches do not follow the time scale and are paused separately.
    Time::timeScale(0);
    TouchInputRecognizer::SetPause(true);
}

void Main::UnPause()
{
    Time::timeScale(kRunningTimeScale);
    TouchInputRecognizer::SetPause(false);
}

void Main::ResetProcessState()
{
    // Both are static and outlive a Main object, so another one in the same process would
    // otherwise inherit them.
    TouchInputRecognizer::Clear();
    isAdSkip = false;
}

// The wait runs in game time, so pausing holds the action back too. The action is called on this
// same object, which therefore has to be alive when the wait ends.
FrameTask Main::Thread_Delay(float seconds, void (Main::*action)())
{
    co_await WaitSeconds { seconds };
    (this->*action)();
}
