#include "scene/GameScene.h"

#include "flow/CurveHolder.h"
#include "platform/engine/Engine.h"

void GameScene::Build(Engine& engine)
{
    GameObject& root = engine.SceneRoot();
    root.CreateChild("CurveHolder").AddComponent<CurveHolder>();
}
