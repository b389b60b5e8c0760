#pragma once

#include <cstdint>
#include <memory>

class GameObject;
class Transform;

// What the scheduler needs to know about a component without holding it: whether it still
// exists, and how many times its object was deactivated (a deactivation stops its tasks).
struct ComponentLife {
    bool alive = true;
    std::uint32_t deactivations = 0;
};

// A piece of behaviour on a scene object. Engine ticks are opt-in: the scene builder
// registers the few roots that take them with the engine.
class Component {
public:
    explicit Component(GameObject& owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return _gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void FrameTick() { }
    virtual void FixedTick() { }
    virtual void LateTick() { }

    const std::shared_ptr<ComponentLife>& life() const { return _life; }

protected:
    // Called when the component starts or stops taking part (object activity or `enabled`).
    virtual void OnEnable() { }
    virtual void OnDisable() { }

private:
    friend class GameObject;
    void NotifyActivity(bool active);

    GameObject& _gameObject;
    bool _enabled = true;
    bool _wasActive = false;
    std::shared_ptr<ComponentLife> _life = std::make_shared<ComponentLife>();
};
