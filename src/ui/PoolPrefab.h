#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

class GameObject;

// An object template: the component kind it stands for, the name of its instances and the builder
// that gives a fresh scene object its components and children.
struct PoolPrefab {
    std::type_index type = typeid(void);
    std::string name;
    std::function<void(GameObject&)> build;

    template <class T> static PoolPrefab Of(std::string name, std::function<void(GameObject&)> build)
    {
        return PoolPrefab { typeid(T), std::move(name), std::move(build) };
    }

    bool IsSet() const { return type != typeid(void) && build != nullptr; }
};
