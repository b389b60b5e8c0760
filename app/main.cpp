/*
 * Starts the program and picks who drives the frames. The options are parsed first, then one
 * GameSession is built and handed to a replay, the autoplayer, the window loop, a plain headless
 * loop or a script, tested in that order. What the chosen driver returns becomes the exit status,
 * and exceptions from the session end in the handlers at the bottom.
 */
#include "AppOptions.h"
#include "AutoPlayer.h"
#include "GameSession.h"
#include "ReplayRun.h"
#include "ScriptRunner.h"

#include "platform/core/Log.h"
#include "platform/engine/InstanceLock.h"
#include "platform/engine/Runtime.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

// The console line comes first; a start from a menu, with no terminal to show it, also gets a box.
int Refuse(const AppOptions& options, const std::string& text, int status)
{
    std::cerr << "tumbleshot: " << text << std::endl;
    // One terminal among the three streams is enough: with only the output sent to a file, a shell
    // user still sees the line on stderr and gets no box.
    const bool fromTerminal = ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO);
    if (!options.headless && !fromTerminal)
        Runtime::ShowRefusal(text);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::cerr << "tumbleshot: " << error << "\n" << AppOptions::Usage();
        return 2;
    }
    if (options->help || options->version) {
        std::cout << (options->help ? AppOptions::Usage() : AppOptions::VersionLine()) << (options->help ? "" : "\n");
        return 0;
    }
    Log::SetVerbose(options->verbose);
    try {
        GameSession session(*options);
        if (!options->replay.empty())
            return ReplayRun::Run(session, options->replay, std::cout);
        // Declared outside the if because an attached player must live on while the window or the
        // script runs.
        std::unique_ptr<AutoPlayer> autoPlayer;
        if (options->autoplay) {
            AutoPlayer::Options play;
            play.turns = options->autoplayTurns;
            play.acceptRevive = options->autoplayRevive;
            play.seed = options->seed;
            autoPlayer = std::make_unique<AutoPlayer>(session, play);
            // With neither window nor script, the player runs the game itself and its result ends
            // the program. Otherwise it is attached and control falls through.
            if (options->headless && options->script.empty())
                return autoPlayer->Run(std::cout);
            autoPlayer->Attach();
        }
        if (!options->headless)
            return session.RunWindow();
        if (options->script.empty()) {
            // Without a script the headless game just runs until something ends it.
            while (!session.QuitRequested())
                session.RunFrame();
            return 0;
        }
        ScriptRunner runner(session, std::cout, std::cerr);
        if (options->script == "-")
            return runner.Run(std::cin);
        std::ifstream file(options->script);
        if (!file) {
            std::cerr << "tumbleshot: cannot read the script " << options->script << "\n";
            return 2;
        }
        return runner.Run(file);
    } catch (const InstanceLock::Held& e) {
        // Handlers are tried in order, so the two specific refusals must stay ahead of
        // std::exception.
        return Refuse(*options, e.what(), 2);
    } catch (const Runtime::Refused& e) {
        return Refuse(*options, e.what(), 1);
    } catch (const std::exception& e) {
        Log::Error(std::string("main / the game stopped: ") + e.what());
        return 1;
    }
}
