#pragma once

#include "popups/AlertPopUpType.h"

// One queued alert.
struct AlertInfo {
    AlertPopUpType Type = AlertPopUpType::None;
    // Pause the game while the alert is shown.
    bool IsPause = false;
};
