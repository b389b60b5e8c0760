#pragma once

#include "platform/core/Vector.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2World;
class BallSolver;
class Collider2D;
class ContactRecorder;
class GameObject;
class Rigidbody2D;

// The scene's 2D physics: one Box2D world plus the swept-circle ball solver. The engine owns the
// instance and calls `Step` once per fixed tick, then `DispatchContacts`. Components created
// while no world exists stay inert; a world destroyed before its components leaves them inert.
//
// Box2D is never changed from inside its callbacks: contacts are recorded during the step and
// delivered by `DispatchContacts`, when every body already holds the pose and velocity the step
// left. Contacts that arise outside a step (a trigger exit when a collider is disabled) are
// delivered with the next dispatch.
class PhysicsWorld {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr std::size_t kReservedBodies = 1024;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Instance();
    // Null while no world exists.
    static PhysicsWorld* Current() { return _instance; }

    Vector2 gravity() const;
    void gravity(Vector2 value);

    // Teleports bodies whose transforms moved, simulates dt seconds, writes dynamic poses back.
    void Step(float dt);
    void DispatchContacts();

    // The ball solver on (default) or off: off, every body goes through Box2D.
    bool ballSolverEnabled() const { return _ballSolverEnabled; }
    void ballSolverEnabled(bool enabled);

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bit (1 << other) set for every layer that `layer` collides with.
    std::uint16_t CollisionMask(int layer) const;

    // Nearest hit of a circle moved from `origin` along `direction` for `distance` against the
    // enabled, non-trigger colliders on the layers of `layerMask`. A collider the circle already
    // overlaps at the origin is hit at distance 0 (the deepest such one wins); its normal points
    // out of it towards the origin. Transforms moved since the last step are seen where they are.
    RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, std::uint32_t layerMask);

    // Box2D contacts that exist now (touching or only close); diagnostics.
    int contactCount() const;
    int ballSolverBodyCount() const;

private:
    friend class BallSolver;
    friend class Collider2D;
    friend class ContactRecorder;
    friend class Rigidbody2D;

    struct ContactEvent {
        enum class Kind : std::uint8_t { CollisionEnter, TriggerEnter, TriggerExit };
        Kind kind = Kind::CollisionEnter;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        Vector2 normalA; // towards a
        Vector2 relativeVelocityA; // a's velocity minus b's
        int pointCount = 0;
        Vector2 points[2];
    };

    void SyncTransforms();
    void PrepareBodiesForStep(float dt);
    void WriteBack();

    void AddCollision(Collider2D& a, Collider2D& b, Vector2 normalA, Vector2 relativeVelocityA, int pointCount,
        const Vector2* points);
    void AddTrigger(ContactEvent::Kind kind, Collider2D& a, Collider2D& b);
    void PurgeEvents(const Collider2D& collider);
    void DeliverSide(std::size_t index, bool sideA);
    void DeliverToObject(GameObject& object, std::size_t index, bool sideA);
    void ForgetTrigger(Collider2D& trigger);

    void AddActiveBody(Rigidbody2D& body);
    void RemoveActiveBody(Rigidbody2D& body);
    void AddActiveCollider(Collider2D& collider);
    void RemoveActiveCollider(Collider2D& collider);

    static PhysicsWorld* _instance;

    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unique_ptr<b2World> _world;
    std::unique_ptr<ContactRecorder> _recorder;
    std::unique_ptr<BallSolver> _solver;
    std::array<std::uint16_t, LayerMask::kLayerCount> _collisionMasks {};
    bool _ballSolverEnabled = true;
    bool _stepping = false;

    std::vector<Rigidbody2D*> _activeBodies;
    std::vector<Collider2D*> _activeColliders; // every collider with a fixture
    std::vector<ContactEvent> _pending;
    std::vector<ContactEvent> _dispatching;
    std::vector<Collider2D*> _scratchColliders;
};
