/*
 * Keeps a tree where parents own their children and an object is active only if it and all its
 * ancestors are. SetActive and SetParent push changes down through PropagateActivity, which
 * notifies the components.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

GameObject::GameObject(std::string name, GameObject* parent)
    : _name(std::move(name))
    , _parent(parent)
    , _transform(*this)
{
}

GameObject::~GameObject()
{
    // Children first, so a component never outlives the objects it may point into.
    _children.clear();
    // Done while the components are whole: from the base destructor, OnDisable would no longer
    // reach the derived class.
    for (auto& c : _components)
        c->NotifyActivity(false);
    _components.clear();
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    const bool parentActive = !_parent || _parent->activeInHierarchy();
    _activeSelf = active;
    PropagateActivity(parentActive);
}

void GameObject::PropagateActivity(bool parentActive)
{
    const bool active = parentActive && _activeSelf;
    for (auto& c : _components) {
        // Must precede NotifyActivity, which resets `_wasActive`. Components that were already off
        // are not counted.
        if (!active && c->_wasActive)
            c->_life->deactivations++;
        c->NotifyActivity(active);
    }
    for (auto& child : _children)
        child->PropagateActivity(active);
}

GameObject& GameObject::CreateChild(std::string childName)
{
    _children.push_back(std::make_unique<GameObject>(std::move(childName), this));
    return *_children.back();
}

void GameObject::SetParent(GameObject& newParent, bool keepWorldPosition)
{
    // A root has no owning list to be moved out of.
    if (!_parent || _parent == &newParent)
        return;
    // Read while the old parent still applies.
    const Vector3 world = _transform.position();
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it == siblings.end())
        return;
    // Taking ownership first keeps the erase from destroying this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    _parent = &newParent;
    newParent._children.push_back(std::move(self));
    // Both branches go through the setter, so the version changes even when the local position
    // does not.
    if (keepWorldPosition)
        _transform.position(world);
    else
        _transform.localPosition(_transform.localPosition());
    PropagateActivity(newParent.activeInHierarchy());
}

GameObject* GameObject::Find(std::string_view childName)
{
    // Each child is tested before its own descendants; this object's name is not.
    for (auto& child : _children) {
        if (child->_name == childName)
            return child.get();
        if (GameObject* found = child->Find(childName))
            return found;
    }
    return nullptr;
}
