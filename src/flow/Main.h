#pragma once

#include "platform/device/Device.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <string>
#include <vector>

class GUIController;
class InGameController;
class SceneChanger;
class SmartShopWebRequest;
struct Notice_Response;
struct Notice_Response_Item;

// The application's root component: brings everything up in order, lands on the title page or
// the saved game, drives the frame, and carries out the screen-level flows.
class Main : public Component {
public:
    explicit Main(GameObject& owner);
    ~Main() override;

    static Main* _main;
    static ::SystemLanguage language;
    static bool isAdSkip;
    static std::string ADID;
    static std::string IP;

    // Wired by the scene builder.
    SceneChanger* _sceneChanger = nullptr;
    GUIController* _gui = nullptr;
    InGameController* _game = nullptr;
    SmartShopWebRequest* _smartShopWebRequest = nullptr;

    // On creation: the start-up sequence. Called by the scene builder once the scene is wired.
    void Awake();
    // When first enabled: the first screen. Called by the scene builder right after Awake().
    void Start();
    // Starts the network-dependent services, or asks the player for a network.
    void InitNetworkCall();
    // Clears an expired closed-for-the-day list, gathers the address and advertising id, then NoticeWeb().
    void NoticeWebInit();
    // (Re)starts the version check, which asks for the notices when no update is due.
    void NoticeWeb();
    std::vector<Notice_Response_Item> CheckTodayCloseList(const std::vector<Notice_Response_Item>& items) const;
    static void Callback_Notice(const Notice_Response& reply);

    // The running version-and-notice task.
    TaskHandle _coNotice;

    void FrameTick() override;

    static void Set_TitlePage();
    static void Set_InGame();
    static void Set_Continue();
    static void StartGame();
    void DelayStartSkipGame();
    void StartSkipGame();
    static void GameOver();
    static void BackToHome();
    static void Restart();
    void DelayRestartSkip();
    void RestartSkip();
    static void BackToTitle();
    static void Set_BackToTitle();
    static void CheckPromo_BackToTitle();
    static void CheckPromo_Restart();
    static void FadeIn_TitlePage();
    static void FadeIn_Restart();
    static void StartRankingScore();
    static void Callback_ScoreChange(int score, int delta, bool isNewRecord);
    // The game runs this much faster than real time whenever it is not paused, from the start on.
    static constexpr float kRunningTimeScale = 1.25f;

    static void Pause();
    static void UnPause();
    // Game-wide state as a fresh process has it, before a scene is built: the app's one run and
    // every game a test harness starts in the same process.
    static void ResetProcessState();

private:
    FrameTask Thread_Delay(float seconds, void (Main::*action)());
    // The first run's tutorial, once the popups raised at start-up are closed.
    FrameTask Thread_OpenTutorial();
    FrameTask CheckNetwork();
    FrameTask GetMarketVersionRequest();
    // The first answer about the network, then the network start and the first run's tutorial.
    FrameTask Thread_Start();
    // Reports the end of the running game when somebody is signed in.
    static void EndRankingScore();

    TaskHandle _thread_CheckNetwork;
    void HandleBackKey();
};
