/*
 * Recycles GUI objects through one flat list, which GetObject() searches for the first entry
 * carrying the wanted component. A hit leaves the list through TakeAt(); otherwise Create() builds
 * a new object, which joins the list only when PutObject() receives it. Initialize() comes first,
 * because Create() needs both the pool instance and the registered template.
 */
#include "ui/ObjectPool_GUI.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "ui/ObjectPoolHolder.h"

#include <algorithm>
#include <cassert>
#include <string>

ObjectPool_GUI* ObjectPool_GUI::_instance = nullptr;
std::unordered_map<std::type_index, PoolPrefab> ObjectPool_GUI::_prefab_ByType_Dic;
std::vector<GameObject*> ObjectPool_GUI::_object_List;

ObjectPool_GUI::ObjectPool_GUI(GameObject& owner)
    : Component(owner)
{
}

ObjectPool_GUI::~ObjectPool_GUI()
{
    if (_instance == this) {
        _instance = nullptr;
        _prefab_ByType_Dic.clear();
        _object_List.clear();
    }
}

void ObjectPool_GUI::Initialize()
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<ObjectPool_GUI>();
    _prefab_ByType_Dic.clear();
    _object_List.clear();
    if (!_instance) {
        Log::Error("ObjectPool_GUI.Initialize() / no label pool in the scene");
        return;
    }
    const PoolPrefab& label = _instance->_prefab_UILabel;
    if (!label.IsSet()) {
        Log::Error("ObjectPool_GUI.Initialize() / the label template is missing");
        return;
    }
    _prefab_ByType_Dic[label.type] = label;
    _object_List.reserve(kPrefillLabels);
    std::vector<GameObject*> created;
    // Create() builds each time and never looks in the list, so this gives 30 separate labels.
    // They are created directly under the pool, so PutObject() only has to list them.
    for (std::size_t i = 0; i < kPrefillLabels; ++i)
        if (GameObject* object = Create(label.type, _instance->transform()))
            created.push_back(object);
    for (GameObject* object : created)
        PutObject(*object);
}

void ObjectPool_GUI::TakeAt(std::size_t index, Transform& parent)
{
    GameObject* object = _object_List[index];
    // `index` must be a valid position. Erasing shifts the later entries down, which is harmless
    // to GetObject()'s scan because it returns right after this call.
    _object_List.erase(_object_List.begin() + static_cast<std::ptrdiff_t>(index));
    ObjectPoolHolder::PlaceUnder(*object, parent);
}

GameObject* ObjectPool_GUI::Create(std::type_index type, Transform& parent)
{
    const auto prefab = _prefab_ByType_Dic.find(type);
    if (prefab == _prefab_ByType_Dic.end() || !_instance) {
        Log::Warning(std::string("ObjectPool_GUI.GetObject() / no template for ") + type.name());
        return nullptr;
    }
    GameObject& created = _instance->gameObject().CreateChild(prefab->second.name);
    created.SetActive(false);
    prefab->second.build(created);
    ObjectPoolHolder::PlaceUnder(created, parent);
    return &created;
}

void ObjectPool_GUI::PutObject(GameObject& object)
{
    // No type is needed, as the search goes by component. The check keeps a label returned twice
    // from being handed to two callers.
    if (std::find(_object_List.begin(), _object_List.end(), &object) == _object_List.end())
        _object_List.push_back(&object);
    if (object.activeSelf())
        object.SetActive(false);
    assert(_instance);
    if (_instance && object.parent() != &_instance->gameObject())
        object.SetParent(_instance->gameObject(), false);
}
