/*
 * Turns polled input into one gesture that moves through start, stay and end, calling the receiver
 * installed for each step. Recognize prefers touches and falls back to the left mouse button; both
 * sources feed the same three SetInput methods. The gesture, the receivers and the tracked finger
 * are static, so all callers share them. A start has to come first: a stay or an end without an
 * open swipe is ignored.
 */
#include "shoot/TouchInputRecognizer.h"

#include "platform/input/Input.h"

TouchInputRecognizer::Announcer TouchInputRecognizer::_AnnounceTouch_Start;
TouchInputRecognizer::Announcer TouchInputRecognizer::_AnnounceTouch_Stay;
TouchInputRecognizer::Announcer TouchInputRecognizer::_AnnounceTouch_End;
TouchInputRecognizer::Announcer TouchInputRecognizer::_AnnounceTouch_Cancel;
std::shared_ptr<Swipe> TouchInputRecognizer::_currentSwipe;
std::shared_ptr<Swipe> TouchInputRecognizer::_spareSwipe;
bool TouchInputRecognizer::_pause = false;
int TouchInputRecognizer::_touchIndex = -1;

void TouchInputRecognizer::Recognize()
{
    if (_pause)
        return;
    if (Input::touchCount() <= 0)
        RecognizeMouseInput();
    else
        RecognizeTouchInput();
}

void TouchInputRecognizer::SetPause(bool b)
{
    _pause = b;
    // The swipe is dropped on resume as well as on pause, so a finger held across the change
    // announces nothing more until a new start.
    _currentSwipe.reset();
}

void TouchInputRecognizer::RecognizeTouchInput()
{
    const int count = Input::touchCount();
    if (count <= 0)
        return;
    Touch candidate = Input::GetTouch(0);
    // -1 means that no finger is tracked yet. While the tracked finger is among the reported
    // touches it is the one followed: with finger 3 tracked and fingers 5 and 3 down, the loop
    // replaces candidate 5 with 3.
    if (_touchIndex == -1) {
        _touchIndex = candidate.fingerId;
    } else if (count > 1) {
        for (int i = 0; i < count; ++i) {
            const Touch touch = Input::GetTouch(i);
            if (touch.fingerId == _touchIndex)
                candidate = touch;
        }
    }
    const Vector3 position { candidate.position.x, candidate.position.y, 0 };
    switch (candidate.phase) {
    case TouchPhase::Began:
        SetInputStart(position);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        SetInputStay(position);
        break;
    case TouchPhase::Ended:
        SetInputEnd(position);
        break;
    case TouchPhase::Canceled:
        // The swipe stays open until a new start replaces it or a pause drops it.
        break;
    }
}

void TouchInputRecognizer::RecognizeMouseInput()
{
    if (Input::GetMouseButtonDown(0))
        SetInputStart(Input::mousePosition());
    else if (Input::GetMouseButton(0))
        SetInputStay(Input::mousePosition());
    else if (Input::GetMouseButtonUp(0))
        SetInputEnd(Input::mousePosition());
}

void TouchInputRecognizer::SetInputStart(Vector3 position)
{
    // An open swipe is replaced without an end event; the last one is reused once nothing holds it.
    if (_spareSwipe.use_count() == 1)
        *_spareSwipe = Swipe {};
    else
        _spareSwipe = std::make_shared<Swipe>();
    // The spare keeps its own reference, so the object outlives the gesture and the next start can
    // usually reuse it without allocating.
    _currentSwipe = _spareSwipe;
    _currentSwipe->_StartPosition = position;
    Announce(_AnnounceTouch_Start);
}

void TouchInputRecognizer::SetInputStay(Vector3 position)
{
    if (!_currentSwipe)
        return;
    _currentSwipe->_CurrentPosition = position;
    _currentSwipe->_State = Swipe::State::STAY;
    Announce(_AnnounceTouch_Stay);
}

void TouchInputRecognizer::SetInputEnd(Vector3 position)
{
    if (!_currentSwipe)
        return;
    _currentSwipe->_EndPosition = position;
    _currentSwipe->_State = Swipe::State::END;
    // The receiver runs before the reset because Announce reads _currentSwipe.
    Announce(_AnnounceTouch_End);
    _currentSwipe.reset();
    _touchIndex = -1;
}

void TouchInputRecognizer::Announce(const Announcer& slot)
{
    if (!slot)
        return;
    // Copies keep the receiver and the swipe alive while the receiver replaces the slot or pauses.
    const Announcer receiver = slot;
    const std::shared_ptr<Swipe> swipe = _currentSwipe;
    // The dereference relies on the callers, which announce only while a swipe is open.
    receiver(*swipe);
}

void TouchInputRecognizer::Clear()
{
    _AnnounceTouch_Start = nullptr;
    _AnnounceTouch_Stay = nullptr;
    _AnnounceTouch_End = nullptr;
    _AnnounceTouch_Cancel = nullptr;
    _currentSwipe.reset();
    _pause = false;
    _touchIndex = -1;
}
