#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Ball;

// The shooter's promises, checked after every fixed tick of a running game:
// - during a volley every ball object the player owns is in exactly one of the ready, flying,
//   rolling, ended and spare lists (the empty-volley skip empties them on purpose: then at most one);
// - the power of the fired balls adds up to the player's ball count, less what passing through a
//   broken brick spent (power only ever drops, and only in a tick that broke a brick);
// - no ball is outside the field's walls;
// - the pools stay bounded: no more ball objects than balls plus pickups, no more bricks, pickups
//   or break pieces than the pools were filled with plus one field of them.
class ShooterInvariants {
public:
    void AfterFixedTick();

    const std::vector<std::string>& failures() const { return _failures; }
    long ticks() const { return _ticks; }
    long volleys() const { return _volleys; }
    int largestBallCount() const { return _largestBallCount; }
    // Power spent by balls passing through the bricks they broke, over all volleys.
    long powerSpent() const { return _powerSpent; }

private:
    void Fail(const std::string& what);
    void CheckVolley();
    void CheckField();
    void CheckPools();
    int AliveBricks() const;

    std::vector<std::string> _failures;
    long _ticks = 0;
    long _volleys = 0;
    bool _inVolley = false;
    bool _skipped = false;
    int _spent = 0;
    int _aliveBricks = 0;
    int _lastTurn = -1;
    int _largestBallCount = 0;
    long _powerSpent = 0;
    std::unordered_map<const Ball*, int> _lists;
    std::unordered_map<const Ball*, int> _power;
};
