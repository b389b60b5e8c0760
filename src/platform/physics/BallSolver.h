#pragma once

#include "platform/core/Vector.h"
#include "platform/physics/ColliderShape.h"

#include <cstdint>
#include <vector>

class Collider2D;
class PhysicsWorld;
class Rigidbody2D;

// One ball's state while the solver owns it (its Box2D body is disabled meanwhile).
struct BallState {
    Rigidbody2D* body = nullptr;
    Collider2D* collider = nullptr;
    Vector2 position; // body origin, world
    float angle = 0; // radians
    Vector2 velocity;
    float angularVelocity = 0; // radians per second
    Vector2 force;
    float torque = 0;
    float invMass = 1;
    float invInertia = 0;
    bool awake = true;
    std::vector<Collider2D*> overlaps; // triggers the ball is inside
};

// Swept circles against the exact shapes of every other body's colliders: a ball flies straight,
// reflects like a mirror at the first surface it meets and goes on with the rest of the step.
// Balls never meet each other and never push what they hit. Events go to the world's queue in the
// same form as Box2D's.
class BallSolver {
public:
    static constexpr int kMaxBouncesPerStep = 8;
    static constexpr int kMaxHitsPerStep = 16;
    // A late game's volley flies a few hundred ball objects; room for them up front keeps the
    // first big volley from allocating inside the fixed tick.
    static constexpr std::size_t kReservedBalls = 512;
    // Triggers one ball passes through in a step, twice over (touched, then still inside).
    static constexpr std::size_t kReservedTouches = 64;

    BallSolver()
    {
        _balls.reserve(kReservedBalls);
        _touched.reserve(kReservedTouches);
    }

    int Add(BallState state);
    // Trigger exits for the triggers the ball was inside are queued.
    void Remove(int slot, PhysicsWorld& world);
    BallState& operator[](int slot) { return _balls[slot]; }
    const BallState& operator[](int slot) const { return _balls[slot]; }
    int size() const { return static_cast<int>(_balls.size()); }
    bool empty() const { return _balls.empty(); }

    void Step(float dt, PhysicsWorld& world);
    // A trigger going away: every ball inside it gets an exit.
    void ForgetTrigger(Collider2D& trigger, PhysicsWorld& world);

private:
    struct Obstacle {
        ColliderShape shape;
        Vector2 lo;
        Vector2 hi;
        std::uint16_t layerBit = 0;
        Collider2D* collider = nullptr;
    };

    void Gather(PhysicsWorld& world);
    void MoveBall(BallState& ball, float dt, PhysicsWorld& world);
    void TouchTriggers(Vector2 from, Vector2 to, float radius, std::uint16_t mask);
    void UpdateOverlaps(BallState& ball, Vector2 center, float radius, PhysicsWorld& world);

    std::vector<BallState> _balls;
    std::vector<Obstacle> _solids;
    std::vector<Obstacle> _triggers;
    std::vector<Collider2D*> _touched;
};
