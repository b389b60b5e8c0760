/*
 * Combines the component's own flag with its object's activity and calls OnEnable or OnDisable
 * only when the result flips.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"

Component::Component(GameObject& owner)
    : _gameObject(owner)
{
}

// The record is shared, so whoever still holds it can see the component is gone.
Component::~Component() { _life->alive = false; }

Transform& Component::transform() const { return _gameObject.transform(); }

void Component::enabled(bool value)
{
    _enabled = value;
    NotifyActivity(_gameObject.activeInHierarchy());
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject.activeInHierarchy(); }

void Component::NotifyActivity(bool objectActive)
{
    const bool active = objectActive && _enabled;
    if (active == _wasActive)
        return;
    _wasActive = active;
    if (active)
        OnEnable();
    else
        OnDisable();
}
