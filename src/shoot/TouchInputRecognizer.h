#pragma once

#include "platform/core/Vector.h"
#include "shoot/Swipe.h"

#include <functional>
#include <memory>

// Turns the platform's touches (or the left mouse button) into one swipe at a time and announces
// it to the receivers the current turn state installed. Polled only by the aiming turn states.
class TouchInputRecognizer {
public:
    // The live swipe; receivers read it during the call and keep no reference.
    using Announcer = std::function<void(Swipe&)>;

    static void Recognize();
    static void SetPause(bool b);
    static bool _IsPaused() { return _pause; }

    static void SetInputStart(Vector3 position);
    static void SetInputStay(Vector3 position);
    static void SetInputEnd(Vector3 position);

    static void RecognizeTouchInput();
    static void RecognizeMouseInput();

    // The open gesture, or null.
    static const Swipe* CurrentSwipe() { return _currentSwipe.get(); }
    static int TrackedFinger() { return _touchIndex; }
    // Back to the start-up state: no swipe, no receivers, not paused (a new game scene, tests).
    static void Clear();

    static Announcer _AnnounceTouch_Start;
    static Announcer _AnnounceTouch_Stay;
    static Announcer _AnnounceTouch_End;
    static Announcer _AnnounceTouch_Cancel;

private:
    static void Announce(const Announcer& slot);

    // Shared so that a receiver that pauses the recognizer mid-call does not free the swipe it reads.
    static std::shared_ptr<Swipe> _currentSwipe;
    static std::shared_ptr<Swipe> _spareSwipe;
    static bool _pause;
    static int _touchIndex;
};
