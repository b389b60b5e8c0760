#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <functional>
#include <vector>

class Brick;

// The revive offer at game over: once per game the player may clear the five lowest rows and
// play the same turn on.
class ReviveController : public Component {
public:
    explicit ReviveController(GameObject& owner)
        : Component(owner)
    {
    }
    ~ReviveController() override;

    // The scene's controller; the first lookup clears IsActive. Null when the scene has none.
    static ReviveController* Instance();

    // Set by the revive popup when the player accepts.
    bool IsActive() const { return _isActive; }
    void IsActive(bool value) { _isActive = value; }

    // Offers the revive; `callback` gets true once the rows are cleared, false when the game is
    // over. An offer abandoned by a reset of the game (back to the title) never answers.
    void CheckRevive(std::function<void(bool)> callback);

    std::function<void(bool)> _callBack;

private:
    FrameTask RevivePlay();
    // The game that asked is still waiting for this answer.
    bool IsOfferStanding() const;
    void Answer(bool isRevived);
    // The offer's game was reset: no answer, and an acceptance does not carry over to the next offer.
    void Abandon();

    static ReviveController* _instance;
    bool _isActive = false;
    TaskHandle _coRevivePlay;
    // Bricks to clear, bottom row first; reused from offer to offer.
    std::vector<Brick*> _deleteList;
};
