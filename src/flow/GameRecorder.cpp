/*
 * Keeps a running game's inputs, its shots, revives and final result, as a replay that is written
 * out again after each change. Begin starts an empty replay, while Resume reads the stored one
 * back and lets FitTo trim or extend it until it matches the saved game. Shot, Revive and End then
 * append events, and do nothing unless one of those two has turned recording on. Watching a replay
 * keeps recording off.
 */
#include "flow/GameRecorder.h"

#include "flow/PositionHash.h"
#include "flow/RulesVersion.h"
#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveWriter.h"
#include "store/GameStatus.h"

namespace {
std::string PathOfFile() { return FN::_SaveDataPath_Internal() + GameRecorder::kFileName; }
} // namespace

GameRecorder& GameRecorder::Instance()
{
    static GameRecorder recorder;
    return recorder;
}

// Counts from the last Begin or Resume, so a resumed game starts again at 0.
long GameRecorder::frames() const { return _recording ? Time::frameCount() - _startFrame : 0; }

void GameRecorder::Begin(std::uint64_t seed, bool skipStart, std::int32_t startTurn)
{
    _recording = !_watching;
    if (!_recording)
        return;
    _replay = Replay {};
    _replay.rulesVersion = RulesVersion::kCurrent;
    _replay.seed = seed;
    _replay.skipStart = skipStart;
    _replay.startTurn = startTurn;
    _replay.events.reserve(512);
    _startFrame = Time::frameCount();
    Save();
}

void GameRecorder::Resume(const GameStatus& saved, std::uint64_t seed, bool speedMode, bool powerMode)
{
    // Cleared first, so that each early return below leaves the game unrecorded.
    _recording = false;
    if (_watching)
        return;
    const auto bytes = AtomicFile::Read(PathOfFile(), Replay::kMaxBytes);
    std::string error;
    std::optional<Replay> replay;
    if (!bytes)
        error = "no replay file";
    else if (!(replay = Replay::Decode(*bytes, RulesVersion::kCurrent, error)))
        ;
    else if (replay->seed != seed)
        error = "its seed is another game's";
    else if (!FitTo(*replay, saved, speedMode, powerMode))
        error = "its inputs do not lead to the saved position";
    // A failed Decode has to leave its reason in `error`: this check is what keeps the empty
    // `replay` from being dereferenced below.
    if (!error.empty()) {
        Log::Warning("GameRecorder.Resume() / this game is not recorded: " + error);
        return;
    }
    _replay = std::move(*replay);
    _recording = true;
    _startFrame = Time::frameCount();
    Save();
}

bool GameRecorder::FitTo(Replay& replay, const GameStatus& saved, bool speedMode, bool powerMode)
{
    using Kind = Replay::Event::Kind;
    if (saved._currentTurn >= GameStatus::kMaxTurn)
        return true;
    // One shot per finished turn, plus the one in flight: start turn 1, saved turn 5 and a started
    // volley give 5 - 1 + 1 = 5 shots.
    const std::int64_t expected
        = static_cast<std::int64_t>(saved._currentTurn) - replay.startTurn + (saved._shootStarted ? 1 : 0);
    if (expected < 0)
        return false;
    std::vector<Replay::Event>& events = replay.events;
    std::int64_t shots = 0;
    std::size_t keep = 0;
    // Stops just past the last expected shot; the resize below drops what follows, such as later
    // shots or an End.
    while (keep < events.size() && shots < expected) {
        shots += events[keep].kind == Kind::Shot;
        ++keep;
    }
    if (shots == expected) {
        // A revive taken in the saved turn stays; one of a volley that "g" goes back before is
        // offered again when that volley is flown again.
        if (!saved._shootStarted && keep < events.size() && events[keep].kind == Kind::Revive)
            ++keep;
        events.resize(keep);
        return true;
    }
    // "g" is one shot ahead (its save landed, the replay's did not): the shot it holds.
    if (shots + 1 != expected || !saved._shootStarted)
        return false;
    // The added shot must not stand behind an End event.
    if (!events.empty() && events.back().kind == Kind::End)
        events.pop_back();
    Replay::Event shot;
    shot.angle = saved._shootAngle;
    shot.speedMode = speedMode;
    shot.powerMode = powerMode;
    events.push_back(shot);
    return true;
}

void GameRecorder::Shot(float angle, bool speedMode, bool powerMode)
{
    if (!_recording)
        return;
    Replay::Event shot;
    shot.angle = angle;
    shot.speedMode = speedMode;
    shot.powerMode = powerMode;
    // Counted before the push, so the first shot (0 % n == 0) carries a checkpoint.
    if (_replay.Shots() % Replay::kCheckpointEvery == 0)
        shot.checkpoint = PositionHash::Current();
    _replay.events.push_back(shot);
    Save();
}

void GameRecorder::Revive()
{
    if (!_recording)
        return;
    Replay::Event revive;
    revive.kind = Replay::Event::Kind::Revive;
    _replay.events.push_back(revive);
    Save();
}

void GameRecorder::End(std::int32_t turn, std::int32_t score)
{
    // A second End is ignored, so the first result stands.
    if (!_recording || _replay.Ended())
        return;
    Replay::Event end;
    end.kind = Replay::Event::Kind::End;
    end.turn = turn;
    end.score = score;
    _replay.events.push_back(end);
    Save();
}

void GameRecorder::Watch(std::string user)
{
    // While this is set, Begin and Resume return before they touch the replay or its file.
    _watching = std::move(user);
    _recording = false;
}

void GameRecorder::Save() { SaveWriter::Instance().Save(PathOfFile(), _replay.Encode(), kFileName); }
