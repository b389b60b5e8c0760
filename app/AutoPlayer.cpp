/*
 * Plays the game unattended by queuing touches that the ordinary frame loop then acts on. Attach
 * puts BeforeFrame at the start of each frame, where it first finishes a tap or drag already
 * begun, then notes the game's state and counts down `_wait`, and only then chooses between
 * aiming, a popup and a menu button. Aim takes its angle from BestAngle, which scores simulated
 * paths with PathScore. Run attaches the player, drives the frames and ends with a line of
 * figures.
 */
#include "AutoPlayer.h"

#include "GameSession.h"

#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "flow/PositionHash.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/GameObject.h"
#include "popups/PopUp.h"
#include "popups/PopUpController.h"
#include "scene/GameView.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"
#include "ui/GUIController.h"
#include "ui/SceneChanger.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sys/resource.h>

namespace {

// Popups and screens animate over 0.3 s of real time; a player waits for them before the next press.
constexpr int kSettleFrames = 30;
// A drag that was not taken as a shot is tried again after this many frames.
constexpr int kRetryFrames = 10;
constexpr float kDragDistance = 3.0f;
// Candidate shots, kept off the horizontal, where the flight would bend them anyway.
constexpr float kMinAngle = 11.0f;
constexpr float kMaxAngle = 169.0f;
// From 11 to 169 in steps of 1 makes 159 candidates; at up to 24 casts each, one aim costs at most
// 3816 casts.
constexpr float kAngleStep = 1.0f;
constexpr float kJitter = 0.5f;
// How far the aim looks along a path: about four field heights and two dozen bounces.
constexpr float kPathLength = 250.0f;
constexpr int kPathBounces = 24;
// Also the gap left between the ball and a surface after a bounce, so that the next cast does not
// start in contact with what it just hit.
constexpr float kMinStep = 0.001f;

// Only `name` is lowered, so `part` must be given in lower case.
bool NamedLike(const std::string& name, const char* part)
{
    std::string lower(name);
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

std::vector<std::string> PressableButtons()
{
    std::vector<std::string> names;
    for (const auto& name : GameView::PressableButtons())
        if (name.is_string())
            names.push_back(name.get<std::string>());
    return names;
}

const GUIController* Gui() { return Main::_main ? Main::_main->_gui : nullptr; }

bool Fading() { return Main::_main && Main::_main->_sceneChanger && Main::_main->_sceneChanger->_OnChanging(); }

} // namespace

AutoPlayer::AutoPlayer(GameSession& session, Options options)
    : _session(session)
    , _options(options)
    , _random(options.seed ^ 0x9e3779b97f4a7c15ull)
{
}

void AutoPlayer::Attach()
{
    // The earlier hook is kept inside the new one and runs after the decision. Run attaches by
    // itself; a second Attach would decide twice in each frame.
    Engine::Hooks& hooks = _session.engine().hooks();
    auto previous = std::move(hooks.beginFrame);
    hooks.beginFrame = [this, previous = std::move(previous)] {
        BeforeFrame();
        if (previous)
            previous();
    };
}

int AutoPlayer::Run(std::ostream& out)
{
    Attach();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    while (!_done && !_session.QuitRequested()) {
        _session.RunFrame();
        ++frames;
        // Leaves only when no wait or drag is pending, so the last gesture is not cut off halfway.
        if (_options.restart == Restart::Stop && _gamesOver > 0 && _wait == 0 && _next == Step::None)
            break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    nlohmann::ordered_json summary;
    summary["turn"] = InGameController::_instance ? InGameController::_CurrentTurn() : 0;
    summary["highestTurn"] = _highestTurn;
    summary["reached"] = _done;
    summary["gamesStarted"] = _gamesStarted;
    summary["gamesOver"] = _gamesOver;
    summary["shots"] = _shots;
    summary["frames"] = frames;
    summary["fixedTicks"] = Time::fixedTickCount();
    summary["gameSeconds"] = Time::time();
    summary["wallSeconds"] = wall;
    // Linux reports this peak in kilobytes: 204800 becomes 200.
    summary["maxRssMb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // The position reached, by which a seeded run's rules are pinned (RulesVersion).
    char hash[17];
    // Sixteen hex digits and the terminator fill the 17 bytes. It is written as text because many
    // JSON readers round integers above 2^53.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PositionHash::Current()));
    summary["hash"] = hash;
    out << summary.dump() << std::endl;
    // Fails only when a target was set and not reached; with `turns` 0 the run succeeds however it
    // ends.
    return _options.turns > 0 && !_done ? 1 : 0;
}

// True means that the press was queued, not that the button acted. False lets the caller try
// another name.
bool AutoPlayer::Click(const std::string& name)
{
    std::string error;
    const auto centre = GameView::ButtonScreenCentre(name, error);
    if (!centre)
        return false;
    Tap(*centre);
    return true;
}

// Queues only the press; BeforeFrame sends the release in the next frame. That frame returns
// before the countdown, so the 30 frames of waiting begin after the release.
void AutoPlayer::Tap(Vector2 screen)
{
    _session.QueueTouch(GameSession::Phase::Down, screen.x, screen.y, 0);
    _releasePending = true;
    _releaseAt = screen;
    _wait = kSettleFrames;
}

void AutoPlayer::BeforeFrame()
{
    if (_releasePending) {
        _session.QueueTouch(GameSession::Phase::Up, _releaseAt.x, _releaseAt.y, 0);
        _releasePending = false;
        return;
    }
    // Once Aim has put the finger down, the move and the release follow in the next two frames
    // without any check, since stopping between them would leave the finger on the screen.
    switch (_next) {
    case Step::Move:
        _session.QueueTouch(GameSession::Phase::Move, _dragMid.x, _dragMid.y, 0);
        _next = Step::Up;
        return;
    case Step::Up:
        _session.QueueTouch(GameSession::Phase::Up, _dragTo.x, _dragTo.y, 0);
        _next = Step::None;
        // If the game is still aiming after this pause, Aim simply starts a new drag.
        _wait = kRetryFrames;
        return;
    default:
        break;
    }

    // Runs during waits as well, so a game over or a reached turn is noticed while the player is
    // idle.
    NoteGameState();
    if (_done || _wait > 0) {
        _wait = std::max(_wait - 1, 0);
        return;
    }

    InGameController* game = InGameController::_instance;
    const GUIController* gui = Gui();
    if (!game || !gui || Fading())
        return;
    // A volley in flight needs nobody; this is the common case and reads nothing else.
    if (!PopUpController::_IsPopUpOpened() && gui->_currentState == GUIController::State::INGAME) {
        if (game->IsAiming())
            Aim();
        return;
    }
    if (HandlePopup())
        return;

    switch (gui->_currentState) {
    case GUIController::State::TITLE:
        // The skip button is tried first and the plain one only when that press could not be
        // queued; a game is counted only for a queued press.
        if ((_options.restart == Restart::Skip && Click("_button_PlaySkip")) || Click("_button_Play"))
            ++_gamesStarted;
        break;
    case GUIController::State::GAMEOVER:
        if (_options.restart == Restart::Stop)
            break;
        if ((_options.restart == Restart::Skip && Click("_button_RestartSkip")) || Click("_button_Restart"))
            ++_gamesStarted;
        break;
    default:
        break;
    }
}

void AutoPlayer::NoteGameState()
{
    const GUIController* gui = Gui();
    if (!gui || !InGameController::_instance)
        return;
    const bool over = gui->_currentState == GUIController::State::GAMEOVER;
    // The screen stays up for many frames; counting only the change into it counts each game over
    // once.
    if (over && !_wasGameOver)
        ++_gamesOver;
    _wasGameOver = over;
    const int turn = InGameController::_CurrentTurn();
    _highestTurn = std::max(_highestTurn, turn);
    // Requires the game to be waiting for a shot, so the run stops between volleys and the
    // reported hash is not taken in mid-flight.
    if (_options.turns > 0 && turn >= _options.turns && InGameController::_instance->IsAiming())
        _done = true;
}

// Returns true whenever a popup is there, even if nothing was pressed, which keeps BeforeFrame
// from pressing menu buttons beneath it.
bool AutoPlayer::HandlePopup()
{
    const PopUp* popup = PopUpController::_currentPopUp;
    if (!popup)
        return false;
    const std::string name = popup->Name();
    const std::vector<std::string> buttons = PressableButtons();
    auto press = [&](auto&& wanted) {
        for (const std::string& button : buttons)
            if (wanted(button))
                return Click(button);
        return false;
    };

    if (name == "PopUp_Revive") {
        // Declining is waiting: the countdown closes the offer.
        if (_options.acceptRevive)
            press([](const std::string& b) { return NamedLike(b, "revive") && !NamedLike(b, "close"); });
        _wait = kSettleFrames;
        return true;
    }
    if (name == "HowToPlay") {
        // Any tap turns the page; the last one closes the guide.
        Tap({ static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2 });
        return true;
    }
    // Tried in this order, so a popup offering both a "No" and a close button is answered with
    // "No".
    const char* preferred[] = { "_button_Resume", "_button_No", "_button_Close", "btn_Close" };
    for (const char* wanted : preferred)
        if (press([wanted](const std::string& b) { return b == wanted; }))
            return true;
    if (press([](const std::string& b) { return NamedLike(b, "close") || NamedLike(b, "ok"); }))
        return true;
    // Nothing to press yet (the popup is still opening): look again later.
    _wait = kSettleFrames;
    return true;
}

// Follows one ball-sized path and adds up the bricks it meets. The cube favours low bricks
// strongly: with the spawn row at 8, row 1 gives 8^3 = 512, row 5 gives 64 and row 8 gives 1.
// Bricks are not removed along the way, so one hit twice counts twice.
float AutoPlayer::PathScore(Vector2 launch, float angle)
{
    const std::uint32_t mask = LayerMask::GetMask({ "Brick", "Stage" });
    const float a = angle * Mathf::Deg2Rad;
    Vector2 p = launch;
    Vector2 d { std::cos(a), std::sin(a) };
    float left = kPathLength;
    float score = 0;
    for (int bounce = 0; bounce < kPathBounces && left > 0; ++bounce) {
        const RaycastHit2D hit = Physics2D::CircleCast(p, ShootRules::kBallRadius, d, left, mask);
        // Without a floor, a path that misses everything leaves through the bottom.
        if (!hit || (d.y < 0 && p.y + d.y * hit.distance < ShootRules::kBottomLine))
            break;
        if (const Brick* brick = hit.collider->gameObject().GetComponent<Brick>()) {
            const float lowness = static_cast<float>(BrickGenerator::kSpawnRow + 1 - brick->_locationY());
            score += lowness * lowness * lowness;
        }
        left -= std::max(hit.distance, kMinStep);
        p = hit.centroid + hit.normal * kMinStep;
        // Mirrors the direction about the surface and keeps its length: (0.6, 0.8) against a
        // ceiling with normal (0, -1) becomes (0.6, -0.8).
        d = d - hit.normal * (2 * Vector2::Dot(d, hit.normal));
    }
    return score;
}

float AutoPlayer::BestAngle(Vector2 launch)
{
    float best = 90;
    float bestScore = -1;
    for (float angle = kMinAngle; angle <= kMaxAngle; angle += kAngleStep) {
        const float score = PathScore(launch, angle);
        // Strictly greater, so a tie keeps the smaller angle. Starting from -1 lets a score of 0
        // win: when no path meets a brick the answer is 11, not 90.
        if (score > bestScore) {
            bestScore = score;
            best = angle;
        }
    }
    return best;
}

// Scores from the launcher's world position but drags from its screen position. The spread is
// drawn anew each time, so a repeated drag differs slightly; the clamp keeps 169 plus 0.4 at 169.
void AutoPlayer::Aim()
{
    const auto from = GameView::LaunchScreenPosition();
    if (!from)
        return;
    // A little spread keeps the volleys of a stuck field from repeating one path for ever.
    const float angle = std::clamp(
        BestAngle(InGameController::_instance->_shooter->_turnStartPosition.xy()) + _random.Range(-kJitter, kJitter),
        kMinAngle, kMaxAngle);
    const auto [mid, to] = GameView::DragScreenPositions(angle, kDragDistance);
    _dragFrom = *from;
    _dragMid = mid;
    _dragTo = to;
    _session.QueueTouch(GameSession::Phase::Down, _dragFrom.x, _dragFrom.y, 0);
    _next = Step::Move;
    ++_shots;
}
