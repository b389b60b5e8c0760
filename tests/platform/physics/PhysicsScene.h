/*
 * Shared fixture for the physics tests: a world, a root object, and helpers that build walls,
 * bricks and balls under it. A test adds a ContactLog to an object, calls Tick and reads what the
 * log collected. Tick steps the world first and dispatches contacts afterwards, so callbacks see
 * the finished step and their changes act from the next one.
 */
#pragma once

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/ContactReceiver.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records every contact event its object receives.
class ContactLog : public Component, public ContactReceiver {
public:
    // The pointer does not own the collider and dangles once that is destroyed; compare it, but do
    // not follow it then.
    struct Entry {
        std::string kind;
        Collider2D* other;
    };
    using Component::Component;

    // Records before calling onCollision, so the callback finds its own collision in the log even
    // if it destroys the object hit.
    void OnCollisionEnter2D(Collision2D& collision) override
    {
        entries.push_back({ "collision", collision.collider });
        collisions.push_back(collision);
        // Calling an empty std::function throws, so logs without a callback skip it.
        if (onCollision)
            onCollision(collision);
    }
    void OnTriggerEnter2D(Collider2D& other) override { entries.push_back({ "enter", &other }); }
    void OnTriggerExit2D(Collider2D& other) override { entries.push_back({ "exit", &other }); }

    int Count(const std::string& kind) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.kind == kind;
        return n;
    }

    std::vector<Entry> entries;
    std::vector<Collision2D> collisions;
    std::function<void(Collision2D&)> onCollision;
};

// A world with the field's walls (inner faces at x = -9, x = 9, y = 18, and a floor at y = 0).
struct PhysicsScene {
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr float kBallRadius = 0.36f;

    explicit PhysicsScene(bool ballSolver = true) { world.ballSolverEnabled(ballSolver); }

    GameObject& Wall(Vector2 center, Vector2 size, const char* name = "wall")
    {
        GameObject& o = root->CreateChild(name);
        o.layer(LayerMask::NameToLayer("Stage"));
        o.transform().position(center);
        o.AddComponent<BoxCollider2D>(size);
        return o;
    }

    void FieldWalls(bool withFloor = true)
    {
        // Boxes 36 wide centred 27 out put the inner face at 27 - 18 = 9. Neighbouring walls
        // overlap behind the corners, leaving no gap there.
        Wall({ -27, 9 }, { 36, 36 }, "wall_Left");
        Wall({ 27, 9 }, { 36, 36 }, "wall_Right");
        Wall({ 0, 36 }, { 36, 36 }, "wall_Top");
        if (withFloor)
            Wall({ 0, -18 }, { 36, 36 }, "wall_Bottom");
    }

    GameObject& Brick(Vector2 center, Vector2 size = { 2.9f, 1.9f })
    {
        GameObject& o = root->CreateChild("brick");
        o.layer(LayerMask::NameToLayer("Brick"));
        o.transform().position(center);
        o.AddComponent<BoxCollider2D>(size);
        return o;
    }

    GameObject& Ball(Vector2 position, Vector2 velocity, float radius = kBallRadius)
    {
        GameObject& o = root->CreateChild("ball");
        o.layer(LayerMask::NameToLayer("Ball"));
        o.transform().position(position);
        auto& body = o.AddComponent<Rigidbody2D>();
        body.gravityScale(0);
        auto& circle = o.AddComponent<CircleCollider2D>(radius);
        // No friction and full bounce, together with zero gravity above, make a mirror ball that
        // the ball solver accepts.
        circle.sharedMaterial({ 0, 1 });
        body.velocity(velocity);
        return o;
    }

    void Tick()
    {
        world.Step(kDt);
        world.DispatchContacts();
    }

    // Declared before root, so that it exists before any component and is destroyed after them
    // all.
    PhysicsWorld world;
    std::unique_ptr<GameObject> root = std::make_unique<GameObject>("root");
};
