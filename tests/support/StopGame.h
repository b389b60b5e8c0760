#pragma once

#include "platform/core/ChildProcess.h"

#include <chrono>
#include <csignal>

// A game in a window asked to end as a window manager would: SIGTERM (SDL turns it into a window
// close), then its exit code; -1 when it did not exit within `patience`.
inline int StopGame(ChildProcess& game, std::chrono::milliseconds patience = std::chrono::seconds(20))
{
    game.Signal(SIGTERM);
    return game.Wait(patience).code;
}
