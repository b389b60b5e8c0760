#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "ui/PoolPrefab.h"

#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A pool of floating text labels: one standby list for every kind, inactive under the pool.
class ObjectPool_GUI : public Component {
public:
    static constexpr std::size_t kPrefillLabels = 30;

    explicit ObjectPool_GUI(GameObject& owner);
    ~ObjectPool_GUI() override;

    // Finds the pool in the scene, registers the label template and pre-fills the pool. The
    // template's builder takes the font chosen by FontHolder, so FontHolder comes first.
    static void Initialize();

    // The first standby object carrying a T (or a new one from T's template) under `parent`,
    // inactive and reset; null when neither exists.
    template <class T> static T* GetObject(Transform& parent)
    {
        for (std::size_t i = 0; i < _object_List.size(); ++i)
            if (T* component = _object_List[i]->GetComponent<T>()) {
                TakeAt(i, parent);
                return component;
            }
        GameObject* created = Create(typeid(T), parent);
        return created ? created->GetComponent<T>() : nullptr;
    }

    static void PutObject(GameObject& object);

    static ObjectPool_GUI* _instance;
    // Set by the scene builder; its type is the label component's.
    PoolPrefab _prefab_UILabel;
    static std::unordered_map<std::type_index, PoolPrefab> _prefab_ByType_Dic;
    static std::vector<GameObject*> _object_List;

private:
    static void TakeAt(std::size_t index, Transform& parent);
    static GameObject* Create(std::type_index type, Transform& parent);
};
