#include "rewards/ReviveController.h"

#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopUpController_Imp.h"
#include "store/PlayerPrefs_Config.h"
#include "store/Revive.h"

ReviveController* ReviveController::_instance = nullptr;

ReviveController::~ReviveController()
{
    if (_instance == this)
        _instance = nullptr;
}

ReviveController* ReviveController::Instance()
{
    if (!_instance) {
        _instance = Engine::Instance().SceneRoot().GetComponentInChildren<ReviveController>();
        if (_instance)
            _instance->_isActive = false;
    }
    return _instance;
}

void ReviveController::CheckRevive(std::function<void(bool)> callback)
{
    _callBack = std::move(callback);
    _coRevivePlay.Stop();
    _coRevivePlay = Scheduler::Start(*this, RevivePlay());
}

bool ReviveController::IsOfferStanding() const
{
    const InGameController* game = InGameController::_instance;
    const BrickGenerator* generator = BrickGenerator::_instance;
    // A reset of the game (back to the title, a restart) leaves the waiting state and clears the
    // generator's game-over flag; the offer then belongs to a game that no longer exists.
    return game && generator && game->_State() == InGameController::_state_Waiting && generator->_IsGameOver;
}

void ReviveController::Answer(bool isRevived)
{
    std::function<void(bool)> callback = std::move(_callBack);
    _callBack = nullptr;
    if (callback)
        callback(isRevived);
}

void ReviveController::Abandon()
{
    Log::Info("ReviveController.RevivePlay() / the game was reset; the offer is dropped");
    _isActive = false;
    _callBack = nullptr;
}

FrameTask ReviveController::RevivePlay()
{
    PreferenceStore& prefs = PreferenceStore::Instance();
    const int reviveCount = prefs.GetInt(PlayerPrefs_Config::ReviveCount, 0);
    if (reviveCount <= 0) {
        Answer(false);
        co_return;
    }

    BrickGenerator* generator = BrickGenerator::_instance;
    _deleteList.clear();
    if (generator)
        for (int row = 0; row < Revive::DeleteLineCount; ++row)
            for (Brick* brick : generator->_brick_List)
                if (brick->_locationY() == row)
                    _deleteList.push_back(brick);

    PopUpController_Imp* popUps = PopUpController_Imp::_instance;
    if (!popUps || !popUps->_revive) {
        Answer(false);
        co_return;
    }
    // A popup that happens to be open as the game ends would swallow the offer: wait until none
    // is, and open again if something else took the place in the same frame.
    while (true) {
        if (!PopUpController::_IsPopUpOpened()) {
            PopUpController_Imp::Open_Revive();
            if (PopUpController::GetCurrentPopup() == popUps->_revive)
                break;
        }
        co_await WaitUntil { [] { return !PopUpController::_IsPopUpOpened(); } };
        if (!IsOfferStanding()) {
            Abandon();
            co_return;
        }
    }
    co_await WaitUntil { [] { return !PopUpController::_IsPopUpOpened(); } };
    co_await WaitEndOfFrame {};
    co_await WaitEndOfFrame {};
    if (!IsOfferStanding()) {
        Abandon();
        co_return;
    }
    if (!_isActive) {
        Answer(false);
        co_return;
    }

    Log::Info("ReviveController.RevivePlay() / IsActive is true");
    _isActive = false;
    for (Brick* brick : _deleteList) {
        if (!IsOfferStanding()) {
            Abandon();
            co_return;
        }
        // The generator ignores a brick that is no longer on its field.
        generator->Callback_Destroyed(*brick, Vector3 { 0, 0, 0 });
        co_await NextStep {};
    }
    // The count and the position live in two files: the answer saves the revived position first,
    // so a kill between the two leaves the revive still available, never a revive lost.
    Answer(true);
    prefs.SetInt(PlayerPrefs_Config::ReviveCount, prefs.GetInt(PlayerPrefs_Config::ReviveCount, 0) - 1);
}
