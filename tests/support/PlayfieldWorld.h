/*
 * Builds a small live scene for tests that exercise field or shooter parts. Construction wires
 * physics into the engine's step, fills the shared holders and leaves a controller object in
 * `game`; a test then adds its own parts beneath it. The holders and the controller instance are
 * reached through statics, so the order of the calls matters.
 */
#pragma once

#include "flow/CurveHolder.h"
#include "flow/InGameController.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Font.h"
#include "scene/FieldScene.h"
#include "scene/ShootScene.h"
#include "shoot/Ball.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"

#include <memory>

// An engine with physics, the colours, curves, pools and materials of the playfield, and an
// in-game controller to hang field or shooter parts under: the part of the scene both need.
struct PlayfieldWorld {
    PlayfieldWorld()
        : engine(std::make_unique<Engine>(1.25f))
        , physics(std::make_unique<PhysicsWorld>())
    {
        // The hook keeps a raw pointer to the physics world, so that world must outlive the
        // engine.
        engine->hooks().physicsStep = [p = physics.get()] {
            p->Step(Time::fixedDeltaTime());
            p->DispatchContacts();
        };
        GameObject& root = engine->SceneRoot();
        root.CreateChild("CurveHolder").AddComponent<CurveHolder>();
        CurveHolder::Initialize();
        ColorConfigs::Initialize_GUIColor();
        ColorConfigs::Initialize_ColorElement();
        ColorConfigs::SetDarkMode(false);
        ObjectPoolHolder& pool = FieldScene::BuildHolders(root);
        // The ball prefab has to be in place before ObjectPoolHolder::Initialize runs below.
        pool._prefab_Ball = PoolPrefab::Of<Ball>("Ball", ShootScene::BuildBall);
        FontHolder::Initialize(SystemLanguage::English);
        ObjectPoolHolder::Initialize();
        MaterialHolder::Initialize();
        GameObject& controller = root.CreateChild("InGameController");
        InGameController::_instance = &controller.AddComponent<InGameController>();
        game = &controller;
    }
    ~PlayfieldWorld()
    {
        // Members would otherwise be destroyed in reverse order, physics before engine, leaving
        // the hook's pointer dangling while the engine still exists.
        engine->DestroyScene();
        engine.reset();
        physics.reset();
    }
    PlayfieldWorld(const PlayfieldWorld&) = delete;
    PlayfieldWorld& operator=(const PlayfieldWorld&) = delete;

    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    GameObject* game = nullptr;
};
