#pragma once

#include "flow/GameState.h"
#include "platform/core/Vector.h"

class Swipe;

// What the waiting and continue states share: the aiming receivers, the swipe test and the shot.
class GameState_Aiming : public GameState {
public:
    explicit GameState_Aiming(InGameController& game)
        : GameState(game)
        , _gameInstance(game)
    {
    }

    void FixedStep() override;
    void FrameStep() override;

    void DelegateResponse_InputStay(Swipe& swipe);
    void DelegateResponse_InputEnd(Swipe& swipe);
    void DelegateResponse_InputCancel(Swipe& swipe);
    // World points; z is ignored.
    static bool isAvailableInput(Vector3 startPosition, Vector3 endPosition, Vector3 ballPosition);
    // The angle a release fires at (degrees in [0, 180]), or -1 when it fires nothing.
    static float ShotAngle(Vector3 startPosition, Vector3 endPosition, Vector3 ballPosition);

    // Saves the shot, fires the volley and enters the moving state.
    void Fire(float angle);

protected:
    void InstallAimingReceivers();
    // Fires the volley at `angle` and enters the moving state.
    void Launch(float angle);

    InGameController& _gameInstance;

private:
    static bool IsSnapped(Vector3 startPosition, Vector3 ballPosition);
    static Vector3 AimOrigin(Vector3 startPosition, Vector3 ballPosition);
    Vector3 ToWorld(Vector3 screenPosition) const;
};
