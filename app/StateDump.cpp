/*
 * Gathers the game's current state into one JSON object. Build asks the game's singletons and
 * static accessors in turn and keeps nothing between calls. The controller, the shooter or the web
 * views may not exist yet, so their pointers are checked and a neutral value (0, false, null or an
 * empty container) stands in, which keeps the top-level keys the same in every dump.
 * MoreGamesEntries treats its popup the same way.
 */
#include "StateDump.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/GameRecorder.h"
#include "flow/GameState.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "online/WebViewController.h"
#include "platform/core/Time.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopUpController.h"
#include "popups/PopUpController_Imp.h"
#include "popups/PopUp_SmartShopNotice.h"
#include "popups/Popup_MoreGames.h"
#include "popups/Popup_MoreGamesItem.h"
#include "rewards/SmartShopController.h"
#include "rewards/SmartShopWebRequest.h"
#include "scene/GameView.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "ui/GUIController_Imp.h"
#include "ui/MenuButton.h"
#include "ui/SceneChanger.h"

#include <algorithm>
#include <cmath>

namespace {

// Floats as a player reads them: four decimals, so 0.36f prints as 0.36.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

// The entries of the open more-games popup, top to bottom: the entry's texture name, where its
// picture came from, and whether the picture is kept in the folder.
nlohmann::ordered_json MoreGamesEntries()
{
    auto entries = nlohmann::ordered_json::array();
    // A missing manager, an unset MoreGames and a popup of another type all end as null, since
    // dynamic_cast passes null through, so one test covers them.
    const PopUpController_Imp* manager = PopUpController_Imp::_instance;
    const auto* popUp = manager ? dynamic_cast<const Popup_MoreGames*>(manager->MoreGames) : nullptr;
    if (!popUp || !popUp->gameObject().activeInHierarchy())
        return entries;
    // Sorting works on a copy of the pointers, so the popup's own list keeps its order.
    std::vector<const Popup_MoreGamesItem*> shown(popUp->_ItemList().begin(), popUp->_ItemList().end());
    std::sort(shown.begin(), shown.end(), [](const Popup_MoreGamesItem* a, const Popup_MoreGamesItem* b) {
        return a->gameObject().name() < b->gameObject().name();
    });
    // Indexed by the numeric value of pictureState(), so the order must match that enum: 2 gives
    // "downloaded". A fifth state without a fifth name would read past the end.
    static constexpr const char* kStates[] = { "loading", "cached", "downloaded", "missing" };
    for (const Popup_MoreGamesItem* item : shown)
        entries.push_back({ { "name", item->_entryName },
            { "picture", kStates[static_cast<int>(item->pictureState())] }, { "kept", item->pictureKept() } });
    return entries;
}

} // namespace

// ordered_json keeps keys in the order they are first assigned, so moving a statement below moves
// its field in the output.
nlohmann::ordered_json StateDump::Build(Events events)
{
    nlohmann::ordered_json j;
    j["frame"] = Time::frameCount();
    // Widened to double unrounded, 0.36f would print as 0.36000001430511475; Rounded makes it 3600
    // / 10000.
    j["timeScale"] = Rounded(Time::timeScale());
    j["gui"] = GameView::GuiStateName();

    InGameController* game = InGameController::_instance;
    j["state"] = game && game->_State() ? game->_State()->Name() : nullptr;
    j["turn"] = game ? InGameController::_CurrentTurn() : 0;
    j["score"] = game ? InGameController::_Score_Current() : 0;
    j["best"] = UserData::_Score_Best();
    j["newRecord"] = game ? InGameController::_IsNewRecord() : false;

    Shooter* shooter = game ? game->_shooter : nullptr;
    j["ballCount"] = shooter ? shooter->OriginBallCount() : 0;
    // Two numbers, x then y, or an empty array, so a reader can tell a missing shooter from one at
    // 0, 0.
    j["launch"] = shooter ? nlohmann::ordered_json::array(
                      { Rounded(shooter->_turnStartPosition.x), Rounded(shooter->_turnStartPosition.y) })
                          : nlohmann::ordered_json::array();

    // Both start as arrays so that a missing generator gives [] and not null, which a
    // default-constructed json would print.
    auto bricks = nlohmann::ordered_json::array();
    auto pickups = nlohmann::ordered_json::array();
    if (BrickGenerator* generator = BrickGenerator::_instance) {
        // One triple per brick: x 3, y 5 with 12 HP becomes [3,5,12].
        for (const Brick* brick : generator->_brick_List)
            bricks.push_back({ brick->_locationX(), brick->_locationY(), brick->_HP() });
        for (const BallPickUp* pickUp : generator->_pickUp_List)
            pickups.push_back({ pickUp->_locationX(), pickUp->_locationY() });
    }
    j["bricks"] = std::move(bricks);
    j["pickups"] = std::move(pickups);
    j["ballsFlying"] = shooter ? shooter->BallsFlying() : 0;
    j["aiming"] = game ? game->IsAiming() : false;
    j["popup"] = GameView::CurrentPopupName();
    j["alerts"] = GameView::QueuedAlertNames();
    j["fading"] = Main::_main && Main::_main->_sceneChanger ? Main::_main->_sceneChanger->_OnChanging() : false;
    j["speedMode"] = shooter ? shooter->IsSpeedMode() : false;
    j["powerMode"] = Shooter::IsPowerMode();
    j["reviveCount"] = PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ReviveCount, 0);
    j["saved"] = UserData::_GameStatus() != nullptr;
    j["labels"] = GameView::VisibleLabels();
    j["buttons"] = GameView::PressableButtons();
    j["buttonRects"] = GameView::PressableButtonRects();

    const AppServiceController* service = AppServiceController::instance;
    j["online"] = { { "reachable", Network::IsReachable() },
        { "requests", service ? service->LastRequests() : nlohmann::ordered_json::object() } };
    const WebViewController* web = WebViewController::instance;
    // Here null means that no list is held, while a list without notices gives [].
    if (web && web->noticeList) {
        auto ids = nlohmann::ordered_json::array();
        for (const Notice_Response_Item& item : *web->noticeList)
            ids.push_back(item.id);
        j["noticeList"] = std::move(ids);
    } else {
        j["noticeList"] = nullptr;
    }
    auto views = nlohmann::ordered_json::array();
    // The braced list fixes the order, ranking before notice. A view that is not open is left out,
    // so the array has zero to two entries.
    if (web)
        for (const auto& [view, name] : { std::pair { WebViewController::View::Ranking, "ranking" },
                 std::pair { WebViewController::View::Notice, "notice" } })
            if (web->OpenView(view)) {
                const WebViewMargins& m = web->Margins(view);
                views.push_back({ { "view", name }, { "url", web->Address(view) },
                    { "margins", { m.left, m.top, m.right, m.bottom } } });
            }
    j["webViews"] = std::move(views);
    j["touchPaused"] = TouchInputRecognizer::_IsPaused();
    j["login"] = CloudController::isLogin();
    j["userId"] = CloudController::GetUserId();
    j["email"] = CloudController::GetUserEmail();
    j["providers"] = CloudController::Providers();
    j["backupDate"] = PreferenceStore::Instance().GetString(PlayerPrefs_Config::BackupUpdateDateTime);
    // The default argument picks the taking call, so a caller that only wants to look must pass
    // Events::Leave.
    if (events == Events::Take)
        j["events"] = CloudLogController::TakeRecentEvents();
    else
        j["events"] = CloudLogController::RecentEvents();
    j["moreGames"] = MoreGamesEntries();

    const GUIController_Imp* gui = GUIController_Imp::_instance;
    j["smartShop"] = { { "init", SmartShopWebRequest::IsInit }, { "activated", SmartShopController::isActivated_Btn },
        { "button", gui && gui->_smartShop && gui->_smartShop->gameObject().activeInHierarchy() },
        { "noticeShown", dynamic_cast<const PopUp_SmartShopNotice*>(PopUpController::GetCurrentPopup()) != nullptr } };
    const GameRecorder& recorder = GameRecorder::Instance();
    // The keys tell the two cases apart: "watching" alone, or "frames" with "bytes". The doubled
    // braces matter, since an inner pair that starts with a string is what makes json build an
    // object and not an array.
    if (recorder.watching())
        j["replay"] = { { "watching", *recorder.watching() } };
    else
        j["replay"] = { { "frames", recorder.frames() }, { "bytes", recorder.bytes() } };
    return j;
}
