/*
 * Collects touches and mouse button 0 into one pointer list, has the main UI camera process it,
 * then marks the consumed pointers as taken. The marking must follow Process, because Consumed
 * answers for the latest call. Without an active camera nothing is marked.
 */
#include "platform/ui/UIInputBridge.h"

#include "platform/input/Input.h"

void UIInputBridge::Process()
{
    UICamera* camera = UICamera::main();
    if (!camera || !camera->isActiveAndEnabled())
        return;
    _pointers.clear();
    for (const Touch& t : Input::AllTouches()) {
        UICamera::Pointer p;
        p.id = t.fingerId;
        p.down = t.phase == TouchPhase::Began;
        p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.held = !p.up;
        p.screen = t.position;
        _pointers.push_back(p);
    }
    const Input::MouseEdges mouse = Input::RawMouseButton(0);
    // A mouse with no press, hold or release is left out, so hovering sends no pointer.
    if (mouse.down || mouse.up || mouse.held) {
        UICamera::Pointer p;
        p.id = Input::kMouseId;
        p.down = mouse.down;
        p.up = mouse.up;
        p.held = mouse.held;
        p.screen = Input::mousePosition().xy();
        _pointers.push_back(p);
    }
    camera->Process(_pointers);
    for (const UICamera::Pointer& p : _pointers)
        if (camera->Consumed(p.id))
            Input::SetTaken(p.id, true);
}
