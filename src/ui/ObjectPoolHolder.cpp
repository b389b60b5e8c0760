#include "ui/ObjectPoolHolder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <string>

ObjectPoolHolder* ObjectPoolHolder::_instance = nullptr;
std::unordered_map<std::type_index, PoolPrefab> ObjectPoolHolder::_prefab_ByType_Dic;
std::unordered_map<std::type_index, std::vector<GameObject*>> ObjectPoolHolder::_objectList_ByType_Dic;

ObjectPoolHolder::ObjectPoolHolder(GameObject& owner)
    : Component(owner)
{
}

ObjectPoolHolder::~ObjectPoolHolder()
{
    // The standby objects are this holder's children and die with it.
    if (_instance == this) {
        _instance = nullptr;
        _prefab_ByType_Dic.clear();
        _objectList_ByType_Dic.clear();
    }
}

void ObjectPoolHolder::Initialize()
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<ObjectPoolHolder>();
    _prefab_ByType_Dic.clear();
    _objectList_ByType_Dic.clear();
    if (!_instance) {
        Log::Error("ObjectPoolHolder.Initialize() / no object pool in the scene");
        return;
    }
    const std::pair<const PoolPrefab*, std::size_t> kinds[] = {
        { &_instance->_prefab_Ball, kPrefillBalls },
        { &_instance->_prefab_BallPickUp, kPrefillPickUps },
        { &_instance->_prefab_Brick, kPrefillBricks },
        { &_instance->_prefab_BrickBreakEffect, kPrefillBreakEffects },
    };
    for (const auto& [prefab, count] : kinds) {
        if (!prefab->IsSet()) {
            Log::Error("ObjectPoolHolder.Initialize() / a template is missing");
            continue;
        }
        _prefab_ByType_Dic[prefab->type] = *prefab;
        _objectList_ByType_Dic[prefab->type].reserve(count);
    }
    for (const auto& [prefab, count] : kinds)
        if (prefab->IsSet())
            _instance->Prefill(*prefab, count);
}

void ObjectPoolHolder::Prefill(const PoolPrefab& prefab, std::size_t count)
{
    std::vector<GameObject*> taken;
    taken.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (GameObject* object = TakeObject(prefab.type, transform()))
            taken.push_back(object);
    for (GameObject* object : taken)
        ReturnObject(prefab.type, *object);
}

GameObject* ObjectPoolHolder::TakeObject(std::type_index type, Transform& parent)
{
    GameObject* object = nullptr;
    auto& list = _objectList_ByType_Dic[type];
    if (!list.empty()) {
        object = list.front();
        list.erase(list.begin());
    } else {
        const auto prefab = _prefab_ByType_Dic.find(type);
        if (prefab == _prefab_ByType_Dic.end() || !_instance) {
            Log::Warning(std::string("ObjectPoolHolder.GetObject() / no template for ") + type.name());
            return nullptr;
        }
        // Built inactive so that the template's components start disabled.
        GameObject& created = _instance->gameObject().CreateChild(prefab->second.name);
        created.SetActive(false);
        prefab->second.build(created);
        object = &created;
    }
    PlaceUnder(*object, parent);
    return object;
}

void ObjectPoolHolder::ReturnObject(std::type_index type, GameObject& object)
{
    auto& list = _objectList_ByType_Dic[type];
    if (std::find(list.begin(), list.end(), &object) == list.end())
        list.push_back(&object);
    if (object.activeSelf())
        object.SetActive(false);
    if (_instance && object.parent() != &_instance->gameObject())
        object.SetParent(_instance->gameObject(), false);
}

void ObjectPoolHolder::Reserve(std::type_index type, std::size_t standby)
{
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
