/*
 * Plays a recorded list of events into the live game, one decision per Step(). Until the game can
 * start, Step() clears popups out of the way; afterwards the game's state picks the handler:
 * aiming fires, a revive offer is answered, a finished game is compared with the recorded end.
 * _next is the shared cursor into the events and moves on as an event is used. Refuse() and
 * Finish() settle the outcome, after which Step() just repeats it.
 */
#include "flow/ReplayPlayer.h"

#include "field/LayoutSeeds.h"
#include "flow/GameRecorder.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "flow/PositionHash.h"
#include "popups/PopUpController.h"
#include "popups/PopUpController_Imp.h"
#include "popups/PopUp_Revive.h"
#include "shoot/Shooter.h"
#include "store/UserData.h"
#include "ui/GUIController.h"
#include "ui/SceneChanger.h"

namespace {

std::string Where()
{
    return "turn " + std::to_string(InGameController::_CurrentTurn()) + " score "
        + std::to_string(InGameController::_Score_Current());
}

bool ReviveOffered()
{
    // The popup must be the current one and the director's task finished, so the offer is not
    // answered while that task still runs.
    const PopUpController_Imp* popUps = PopUpController_Imp::_instance;
    return popUps && popUps->_revive && PopUpController::GetCurrentPopup() == popUps->_revive
        && PopUpController::_thread_Director.Done();
}

} // namespace

ReplayPlayer::ReplayPlayer(Replay replay, std::string user)
    : _replay(std::move(replay))
    , _user(std::move(user))
{
}

// Finish() leaves the recorder watching, so a completed replay, like one dropped halfway, stops
// the watch here.
ReplayPlayer::~ReplayPlayer() { GameRecorder::Instance().StopWatching(); }

bool ReplayPlayer::CanStart() const
{
    const Main* main = Main::_main;
    if (!main || !main->_gui || !InGameController::_instance)
        return false;
    if (main->_sceneChanger && main->_sceneChanger->_OnChanging())
        return false;
    return main->_gui->_currentState != GUIController::State::TUTORIAL && !PopUpController::_IsPopUpOpened();
}

void ReplayPlayer::Start()
{
    // SkipGameTurn rounds the best score down by integer division: with a value of 100, a best of
    // 257 gives 200, so a startTurn of 200 leaves it alone while 300 overwrites it with 300.
    _started = true;
    GameRecorder::Instance().Watch(_user);
    InGameController& game = *InGameController::_instance;
    if (Main::_main->_gui->_currentState != GUIController::State::TITLE)
        game.Reset();
    // The skip start begins at the hundred of the best score: the replay's start is that hundred.
    if (_replay.skipStart
        && UserData::_Score_Best() / Shooter::SkipGameTurn * Shooter::SkipGameTurn != _replay.startTurn)
        UserData::_Score_Best(_replay.startTurn);
    // The seed and the skip flag have to be in place before Set_InGame() begins the game they
    // apply to.
    LayoutSeeds::Instance().SetNextGameSeed(_replay.seed);
    Main::isAdSkip = _replay.skipStart;
    Main::Set_InGame();
}

ReplayPlayer::Outcome ReplayPlayer::Step()
{
    if (_outcome != Outcome::Playing)
        return _outcome;
    // Waiting frames are not counted in _frames. At most one popup is closed per call, and a
    // revive offer is left alone.
    if (!_started) {
        if (CanStart())
            Start();
        else if (PopUpController::_IsPopUpOpened() && !ReviveOffered())
            PopUpController::CloseCurrentPopUp();
        return _outcome;
    }
    if (++_frames > kMaxFrames)
        return Refuse("too long: more than " + std::to_string(kMaxFrames) + " frames");
    InGameController& game = *InGameController::_instance;
    // The revive offer is tested before the game-over state, so an offer standing in that state
    // gets its answer first. Frames that match none of the three cases add to the volley count,
    // which starts again at each aim or offer.
    if (game.IsAiming()) {
        _volleyFrames = 0;
        Fire();
    } else if (ReviveOffered()) {
        _volleyFrames = 0;
        AnswerRevive();
    } else if (game._State() == InGameController::_state_GameOver) {
        CheckEnd();
    } else if (++_volleyFrames > kMaxVolleyFrames) {
        return Refuse(
            "too long: a volley of " + Where() + " runs for more than " + std::to_string(kMaxVolleyFrames) + " frames");
    }
    return _outcome;
}

void ReplayPlayer::Fire()
{
    const Replay::Event* next = Next();
    // Running out of events here ends the replay as done, so a list without an End event is
    // accepted.
    if (!next) {
        Finish();
        return;
    }
    if (next->kind != Replay::Event::Kind::Shot) {
        Refuse(std::string("impossible input: the game goes on at ") + Where() + " where the replay has "
            + (next->kind == Replay::Event::Kind::End ? "its end" : "a revive"));
        return;
    }
    // Checkpoints are optional. The comparison comes before the modes and the shot change
    // anything.
    if (next->checkpoint && *next->checkpoint != PositionHash::Current()) {
        Refuse("impossible input: the position before shot " + std::to_string(_shots) + " (" + Where()
            + ") is not the replay's");
        return;
    }
    Shooter& shooter = *InGameController::_instance->_shooter;
    shooter.SpeedMode(next->speedMode);
    shooter.PowerMode(next->powerMode);
    if (!InGameController::_instance->Shoot(next->angle)) {
        Refuse("impossible input: shot " + std::to_string(_shots) + " cannot be fired at " + Where());
        return;
    }
    // Reached once the shot was accepted. The count starts at 0, so messages call the first shot
    // "shot 0".
    ++_next;
    ++_shots;
}

void ReplayPlayer::AnswerRevive()
{
    const Replay::Event* next = Next();
    if (!next) {
        Finish();
        return;
    }
    auto* popUp = dynamic_cast<PopUp_Revive*>(PopUpController_Imp::_instance->_revive);
    if (!popUp) {
        Refuse("impossible input: no revive can be answered at " + Where());
        return;
    }
    switch (next->kind) {
    case Replay::Event::Kind::Revive:
        ++_next;
        popUp->ButtonResponse_Revive();
        break;
    // The End event is not used up here: closing the offer declines it, and CheckEnd() still needs
    // the event to compare turn and score.
    case Replay::Event::Kind::End:
        popUp->ButtonResponse_Close();
        break;
    case Replay::Event::Kind::Shot:
        Refuse("impossible input: the game is over at " + Where() + " where the replay has another shot");
        break;
    }
}

void ReplayPlayer::CheckEnd()
{
    const Replay::Event* next = Next();
    // Unlike in Fire(), a list that has run out is refused here, because a game over must be
    // matched by a recorded End.
    if (!next || next->kind != Replay::Event::Kind::End) {
        Refuse("impossible input: the game is over at " + Where() + " where the replay goes on");
        return;
    }
    if (next->turn != InGameController::_CurrentTurn() || next->score != InGameController::_Score_Current()) {
        Refuse("impossible input: the replay ends at turn " + std::to_string(next->turn) + " score "
            + std::to_string(next->score) + ", the game at " + Where());
        return;
    }
    ++_next;
    Finish();
}

ReplayPlayer::Outcome ReplayPlayer::Refuse(std::string reason)
{
    _error = std::move(reason);
    _outcome = Outcome::Refused;
    GameRecorder::Instance().StopWatching();
    return _outcome;
}

ReplayPlayer::Outcome ReplayPlayer::Finish()
{
    _outcome = Outcome::Done;
    return _outcome;
}
