#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "ui/PoolPrefab.h"

#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Pools of the playfield's objects (balls, bricks, break-effect pieces, ball pickups), filled at
// start-up so that play never creates or destroys scene objects. Standby objects are inactive
// children of the holder; an object handed out belongs to its new parent until it is returned.
class ObjectPoolHolder : public Component {
public:
    static constexpr std::size_t kPrefillBalls = 100;
    static constexpr std::size_t kPrefillPickUps = 10;
    static constexpr std::size_t kPrefillBricks = 60;
    static constexpr std::size_t kPrefillBreakEffects = 300;
    // Built once the pools are filled and handed out only when a standby list runs dry, where
    // play would otherwise build new objects: play then builds nothing up to these counts (a
    // volley of 1000 balls, a field's worth of breaks at once), and hands out the same objects in
    // the same order as if it built them then.
    static constexpr std::size_t kReserveBalls = 256;
    static constexpr std::size_t kReserveBreakEffects = 300;

    explicit ObjectPoolHolder(GameObject& owner);
    ~ObjectPoolHolder() override;

    // Finds the holder in the scene, registers the four templates and pre-fills the pools.
    static void Initialize();

    // A standby object (or a new one from the template) under `parent`, inactive, with local
    // position 0, no rotation and scale 1; null for a kind without a template.
    template <class T> static T* GetObject(Transform& parent)
    {
        GameObject* object = TakeObject(typeid(T), parent);
        if (!object)
            return nullptr;
        T* component = object->GetComponent<T>();
        if (!component)
            ReportMissingComponent(*object);
        return component;
    }

    // Back to the standby list (once, however often it is returned), under the holder, inactive.
    template <class T> static void PutObject(GameObject& object) { ReturnObject(typeid(T), object); }

    template <class T> static void PutObjectList(const std::vector<T*>& list)
    {
        for (T* element : list)
            if (element)
                ReturnObject(typeid(T), element->gameObject());
    }

    // Builds standby objects of kind T until at least `standby` wait in its list, so objects
    // taken in the middle of play (inside a physics step) come ready-made.
    template <class T> static void Reserve(std::size_t standby) { Reserve(typeid(T), standby); }

    static std::size_t StandbyCount(std::type_index type);
    // Moves an object under `parent` with local position 0, no rotation and scale 1, inactive.
    static void PlaceUnder(GameObject& object, Transform& parent);

    static ObjectPoolHolder* _instance;

    // Templates, set by the scene builder.
    PoolPrefab _prefab_Ball;
    PoolPrefab _prefab_Brick;
    PoolPrefab _prefab_BrickBreakEffect;
    PoolPrefab _prefab_BallPickUp;

    static std::unordered_map<std::type_index, PoolPrefab> _prefab_ByType_Dic;
    static std::unordered_map<std::type_index, std::vector<GameObject*>> _objectList_ByType_Dic;
    // The reserve, last to hand out first.
    static std::unordered_map<std::type_index, std::vector<GameObject*>> _reserveList_ByType_Dic;

private:
    static GameObject* TakeObject(std::type_index type, Transform& parent);
    static void ReturnObject(std::type_index type, GameObject& object);
    static void Reserve(std::type_index type, std::size_t standby);
    static void ReportMissingComponent(const GameObject& object);
    void Prefill(const PoolPrefab& prefab, std::size_t count);
    std::vector<GameObject*> _taken; // reused by each fill
    static GameObject& Build(const PoolPrefab& prefab);
    void BuildReserve(const PoolPrefab& prefab, std::size_t count);
};
