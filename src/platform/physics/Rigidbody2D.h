#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class BallSolver;
class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

// A simulated body. Colliders on its object and below attach to it; an object without one has
// static colliders. The body follows its object: deactivating the object (or disabling this
// component, or `simulated(false)`) takes it out of the simulation, and a transform moved by game
// code teleports it before the next step. Dynamic bodies write their pose back after each step.
//
// A "ball" (dynamic, gravity scale 0, no linear drag, exactly one enabled collider which is a
// non-trigger circle with friction 0 and bounciness 1, on a layer that does not collide with
// itself) is simulated by the world's swept-circle solver instead of Box2D: straight flight,
// exact mirror reflection off the colliders of other bodies (it does not push them), trigger and
// collision events delivered like Box2D's. Nothing in this interface changes with it.
class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(GameObject& owner, RigidbodyType2D type = RigidbodyType2D::Dynamic);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void bodyType(RigidbodyType2D type);
    bool isKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
    void isKinematic(bool kinematic);
    // False takes the body and its colliders out of the simulation, as deactivation does.
    bool simulated() const { return _simulated; }
    void simulated(bool value);

    float gravityScale() const { return _gravityScale; }
    void gravityScale(float scale);
    // World units per second.
    Vector2 velocity() const;
    void velocity(Vector2 value);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void angularVelocity(float degreesPerSecond);

    // Mass does not follow the colliders' size (1 unless set); inertia about the centre of mass
    // follows the colliders' shape scaled to this mass, or is mass / 6 (a unit square) for a
    // body without colliders, unless set.
    float mass() const { return _mass; }
    void mass(float value);
    float inertia() const;
    void inertia(float value);
    // Linear and angular damping, per second.
    float drag() const { return _drag; }
    void drag(float value);
    float angularDrag() const { return _angularDrag; }
    void angularDrag(float value);
    bool freezeRotation() const { return _freezeRotation; }
    void freezeRotation(bool value);
    CollisionDetectionMode2D collisionDetectionMode() const { return _detection; }
    void collisionDetectionMode(CollisionDetectionMode2D mode);

    // The body's pose in the simulation (world units, degrees).
    Vector2 position() const;
    float rotation() const;
    // Moves the body to the point during the next step (through collisions for a dynamic body;
    // at most 2 units, Box2D's limit per step).
    void MovePosition(Vector2 target);

    // Force: applied over the next step. Impulse: changes the velocity at once. Dynamic only.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);

    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }

    // Which engine moves the body at the moment; for diagnostics and benchmarks.
    bool simulatedByBallSolver() const { return _solverSlot >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class BallSolver;

    bool Live() const { return _body && *_worldAlive; }
    bool WantsBallSolver() const;
    // Puts the body in or out of the simulation and in or out of the ball solver as its state says.
    void RefreshSimulation();
    void EnterSolver();
    void LeaveSolver();
    void ApplyMass();
    void TeleportToTransform();
    // Called before each step and each query: follows a moved transform.
    void SyncFromTransform();
    Vector2 WorldCenter() const;
    void ClearPending();

    PhysicsWorld* _world = nullptr;
    std::shared_ptr<bool> _worldAlive;
    b2Body* _body = nullptr;
    std::vector<Collider2D*> _attached; // enabled colliders with a fixture on this body

    RigidbodyType2D _bodyType;
    bool _simulated = true;
    float _gravityScale = 1;
    float _mass = 1;
    float _inertia = 0;
    bool _inertiaSet = false;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    CollisionDetectionMode2D _detection = CollisionDetectionMode2D::Discrete;

    // Forces gathered for the next step (world frame, torque about the centre of mass).
    Vector2 _force;
    float _torque = 0;
    bool _movePending = false;
    bool _moveRestore = false;
    Vector2 _moveTarget;
    Vector2 _moveSavedVelocity;

    bool _componentActive = false; // between OnEnable and OnDisable
    bool _inSimulation = false;
    bool _adopted = false;
    std::uint64_t _syncedVersion = 0;
    float _z = 0;
    int _activeSlot = -1;
    int _solverSlot = -1;
    // The trigger list a ball takes into the solver and gets back when it leaves, so going in
    // and out during play never allocates.
    std::vector<Collider2D*> _overlapRoom;
};
