/*
 * Hands out and takes back scene objects by component type, so that repeated use recycles them.
 * Taking tries the kind's standby list, then its reserve, then a fresh build from the template;
 * giving back leads to the standby list alone. The lists and templates are static, while the
 * holder in _instance is the scene parent of waiting objects. Initialize() has to run first, since
 * it sets _instance and registers the templates that the other calls look up.
 */
#include "ui/ObjectPoolHolder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <string>

ObjectPoolHolder* ObjectPoolHolder::_instance = nullptr;
std::unordered_map<std::type_index, PoolPrefab> ObjectPoolHolder::_prefab_ByType_Dic;
std::unordered_map<std::type_index, std::vector<GameObject*>> ObjectPoolHolder::_objectList_ByType_Dic;
std::unordered_map<std::type_index, std::vector<GameObject*>> ObjectPoolHolder::_reserveList_ByType_Dic;

ObjectPoolHolder::ObjectPoolHolder(GameObject& owner)
    : Component(owner)
{
}

ObjectPoolHolder::~ObjectPoolHolder()
{
    // The standby objects are this holder's children and die with it.
    if (_instance == this) {
        // The lists hold plain pointers to those children, so they are emptied together with the
        // instance. A holder that is no longer the current one leaves them to its successor.
        _instance = nullptr;
        _prefab_ByType_Dic.clear();
        _objectList_ByType_Dic.clear();
        _reserveList_ByType_Dic.clear();
    }
}

void ObjectPoolHolder::Initialize()
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<ObjectPoolHolder>();
    _prefab_ByType_Dic.clear();
    _objectList_ByType_Dic.clear();
    _reserveList_ByType_Dic.clear();
    if (!_instance) {
        Log::Error("ObjectPoolHolder.Initialize() / no object pool in the scene");
        return;
    }
    struct Kind {
        const PoolPrefab* prefab;
        std::size_t prefill;
        std::size_t reserve;
    };
    const Kind kinds[] = {
        { &_instance->_prefab_Ball, kPrefillBalls, kReserveBalls },
        { &_instance->_prefab_BallPickUp, kPrefillPickUps, 0 },
        { &_instance->_prefab_Brick, kPrefillBricks, 0 },
        { &_instance->_prefab_BrickBreakEffect, kPrefillBreakEffects, kReserveBreakEffects },
    };
    std::size_t objects = 0;
    // Templates are registered before any filling, since TakeObject() looks them up to build. A
    // missing one is skipped and the other kinds still work. With all four set the sum is 356 + 10
    // + 60 + 600 = 1026 objects.
    for (const Kind& kind : kinds) {
        if (!kind.prefab->IsSet()) {
            Log::Error("ObjectPoolHolder.Initialize() / a template is missing");
            continue;
        }
        _prefab_ByType_Dic[kind.prefab->type] = *kind.prefab;
        _objectList_ByType_Dic[kind.prefab->type].reserve(kind.prefill + kind.reserve);
        objects += kind.prefill + kind.reserve;
    }
    _instance->gameObject().ReserveChildren(objects);
    _instance->_taken.reserve(kPrefillBalls + kReserveBalls);
    // The reserves must still be empty here: TakeObject() prefers a reserve to building, so
    // filling 100 balls after a reserve of 256 would only move objects across and leave 156.
    for (const Kind& kind : kinds)
        if (kind.prefab->IsSet())
            _instance->Prefill(*kind.prefab, kind.prefill);
    // After every pool's fill, as the objects play would build come after everything else.
    for (const Kind& kind : kinds)
        if (kind.prefab->IsSet())
            _instance->BuildReserve(*kind.prefab, kind.reserve);
}

GameObject& ObjectPoolHolder::Build(const PoolPrefab& prefab)
{
    // Built inactive so that the template's components start disabled.
    GameObject& created = _instance->gameObject().CreateChild(prefab.name);
    created.SetActive(false);
    prefab.build(created);
    return created;
}

void ObjectPoolHolder::BuildReserve(const PoolPrefab& prefab, std::size_t count)
{
    std::vector<GameObject*>& reserve = _reserveList_ByType_Dic[prefab.type];
    reserve.resize(count);
    // Filled from the back because TakeObject() pops from the back: with a count of 3, A, B and C
    // are built in that order, stored as C, B, A and handed out as A, B, C.
    for (std::size_t i = 0; i < count; ++i)
        reserve[count - 1 - i] = &Build(prefab);
}

void ObjectPoolHolder::Prefill(const PoolPrefab& prefab, std::size_t count)
{
    _taken.clear();
    _taken.reserve(count);
    // Objects stay in _taken until the loop ends. Returned at once, the same one would be taken
    // again each time and only one would be built.
    for (std::size_t i = 0; i < count; ++i)
        if (GameObject* object = TakeObject(prefab.type, transform()))
            _taken.push_back(object);
    for (GameObject* object : _taken)
        ReturnObject(prefab.type, *object);
}

GameObject* ObjectPoolHolder::TakeObject(std::type_index type, Transform& parent)
{
    GameObject* object = nullptr;
    auto& list = _objectList_ByType_Dic[type];
    if (!list.empty()) {
        object = list.front();
        list.erase(list.begin());
    } else if (auto& reserve = _reserveList_ByType_Dic[type]; !reserve.empty()) {
        object = reserve.back();
        reserve.pop_back();
    } else {
        const auto prefab = _prefab_ByType_Dic.find(type);
        if (prefab == _prefab_ByType_Dic.end() || !_instance) {
            Log::Warning(std::string("ObjectPoolHolder.GetObject() / no template for ") + type.name());
            return nullptr;
        }
        object = &Build(prefab->second);
    }
    PlaceUnder(*object, parent);
    return object;
}

void ObjectPoolHolder::ReturnObject(std::type_index type, GameObject& object)
{
    auto& list = _objectList_ByType_Dic[type];
    // A repeated return must not list the object twice, or two callers would later be given the
    // same one.
    if (std::find(list.begin(), list.end(), &object) == list.end())
        list.push_back(&object);
    if (object.activeSelf())
        object.SetActive(false);
    assert(_instance);
    if (_instance && object.parent() != &_instance->gameObject())
        object.SetParent(_instance->gameObject(), false);
}

// Only the standby list counts towards `standby`, and the reserve is used up before anything is
// built. Right after Initialize(), asking for 120 balls finds 100 waiting and moves 20 over,
// leaving 236 in reserve. The list is drained completely before the objects go back, so their
// order is kept.
void ObjectPoolHolder::Reserve(std::type_index type, std::size_t standby)
{
    assert(_instance);
    if (!_instance)
        return;
    const auto prefab = _prefab_ByType_Dic.find(type);
    if (prefab == _prefab_ByType_Dic.end())
        return;
    // Taking `standby` objects builds the missing ones; all of them then go back.
    if (StandbyCount(type) < standby)
        _instance->Prefill(prefab->second, standby);
}

void ObjectPoolHolder::PlaceUnder(GameObject& object, Transform& parent)
{
    if (object.activeSelf())
        object.SetActive(false);
    if (object.parent() != &parent.gameObject())
        object.SetParent(parent.gameObject(), false);
    Transform& t = object.transform();
    t.localScale({ 1, 1, 1 });
    t.localRotationZ(0);
    t.localPosition({ 0, 0, 0 });
}

void ObjectPoolHolder::ReportMissingComponent(const GameObject& object)
{
    Log::Error("ObjectPoolHolder.GetObject() / the template of " + object.name() + " lacks its component");
}

std::size_t ObjectPoolHolder::StandbyCount(std::type_index type)
{
    const auto list = _objectList_ByType_Dic.find(type);
    return list == _objectList_ByType_Dic.end() ? 0 : list->second.size();
}
