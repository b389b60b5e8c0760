/*
 * Plays a recorded game through a session and prints one JSON line, either the final dump or the
 * reason for refusal. The file is decoded in full first, then ReplayPlayer and the session take
 * turns until the replay ends.
 */
#include "ReplayRun.h"

#include "GameSession.h"

#include "flow/InGameController.h"
#include "flow/Main.h"
#include "flow/ReplayPlayer.h"
#include "flow/RulesVersion.h"
#include "platform/storage/AtomicFile.h"
#include "ui/GUIController.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <ostream>

int ReplayRun::Run(GameSession& session, const std::string& file, std::ostream& out)
{
    // Stands when the file cannot be read; otherwise Decode is given the string for its own
    // reason.
    std::string error = "unreadable: cannot read " + file;
    std::optional<Replay> replay;
    if (const auto bytes = AtomicFile::Read(file, Replay::kMaxBytes + 1))
        replay = Replay::Decode(*bytes, RulesVersion::kCurrent, error);
    if (!replay) {
        out << nlohmann::ordered_json { { "error", error } }.dump() << std::endl;
        return 1;
    }
    ReplayPlayer player(std::move(*replay), std::filesystem::path(file).filename().string());
    // The player steps before each frame, so what it does takes effect in the frame that follows.
    while (player.Step() == ReplayPlayer::Outcome::Playing && !session.QuitRequested())
        session.RunFrame();
    if (player.outcome() == ReplayPlayer::Outcome::Refused) {
        out << nlohmann::ordered_json { { "error", player.error() } }.dump() << std::endl;
        return 1;
    }
    // The game over's effects end on the game-over screen, as the game itself did.
    constexpr int kGameOverFrames = 600;
    // At 1/60 s a frame this waits at most 10 seconds, and stops sooner once the screen changes.
    for (int frame = 0; frame < kGameOverFrames && InGameController::_instance
         && InGameController::_instance->_State() == InGameController::_state_GameOver && Main::_main
         && Main::_main->_gui->_currentState == GUIController::State::INGAME;
         ++frame)
        session.RunFrame();
    out << session.Dump().dump() << std::endl;
    return 0;
}
