#pragma once

#include "flow/Wrapped_Int.h"

// The running game's score; never held as one plain integer.
class ScoreData {
public:
    ScoreData()
        : _currentScore(10)
    {
    }

    Wrapped_Int _currentScore;
    bool _isNewRecord = false;
};
