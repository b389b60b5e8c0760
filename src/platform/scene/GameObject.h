#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A scene object: owns its transform, its components and its children.
class GameObject {
public:
    explicit GameObject(std::string name, GameObject* parent = nullptr);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void name(std::string value) { _name = std::move(value); }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    GameObject* parent() const { return _parent; }

    int layer() const { return _layer; }
    void layer(int value) { _layer = value; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Deactivating stops the scheduled tasks of every component below.
    void SetActive(bool active);

    // A new child, owned by this object.
    GameObject& CreateChild(std::string childName);
    // Moves this object (and its ownership) under another parent; keeps the world position.
    void SetParent(GameObject& newParent, bool keepWorldPosition = true);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    // Room for that many children, so that objects moved under this one later do not allocate.
    void ReserveChildren(std::size_t count) { _children.reserve(count); }
    // Depth-first search of the descendants by name; null when none matches.
    GameObject* Find(std::string_view childName);

    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *component;
        _components.push_back(std::move(component));
        ref.NotifyActivity(activeInHierarchy());
        return ref;
    }

    template <class T> T* GetComponent() const
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }

    template <class T> T* GetComponentInChildren()
    {
        if (T* own = GetComponent<T>())
            return own;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>())
                return found;
        return nullptr;
    }

    template <class T> void GetComponentsInChildren(std::vector<T*>& out)
    {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (const auto& child : _children)
            child->GetComponentsInChildren(out);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    void PropagateActivity(bool parentActive);

    std::string _name;
    GameObject* _parent;
    Transform _transform;
    int _layer = 0;
    bool _activeSelf = true;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};
