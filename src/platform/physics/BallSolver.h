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
    // What a step gathers of each kind: a full field's bricks or pickups, the walls and more.
    static constexpr std::size_t kReservedObstacles = 128;

    BallSolver()
    {
        _balls.reserve(kReservedBalls);
        _touched.reserve(kReservedTouches);
        _solids.reserve(kReservedObstacles);
        _triggers.reserve(kReservedObstacles);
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

    static constexpr int kMaxMerged = 4;
    struct Contact {
        const Obstacle* obstacle = nullptr;
        Vector2 normal;
        Vector2 point;
    };
    // The first surface a ball meets in its sweep, at fraction t of the sweep (no obstacle: none).
    struct Hit {
        Contact contact;
        float t = 1;
    };
    // The contacts bounced off together, and the normal of the line they make.
    struct Surface {
        Contact contacts[kMaxMerged];
        int count = 0;
        Vector2 normal;
    };
    // Colliders a ball has hit in this step; each is reported once.
    struct StepHits {
        Collider2D* colliders[kMaxHitsPerStep];
        int count = 0;
    };
    struct Motion {
        Vector2 velocity;
        float angularVelocity = 0;
    };

    void Gather(PhysicsWorld& world);
    void MoveBall(BallState& ball, float dt, PhysicsWorld& world);
    // The step's velocities from forces, drag and Box2D's limits; the ball's force and torque are used up.
    static Motion Integrate(BallState& ball, float dt, const PhysicsWorld& world);
    Hit FirstHit(Vector2 p, Vector2 d, Vector2 v, float r, std::uint16_t mask) const;
    Surface MergeSameSurface(const Contact& first, Vector2 p, Vector2 v, float r, std::uint16_t mask) const;
    // Mirrors v off the surface if it moves into it, and reports the contacts not yet hit this step.
    static void Reflect(const BallState& ball, Vector2& v, const Surface& surface, StepHits& hits, PhysicsWorld& world);
    void TouchTriggers(Vector2 from, Vector2 to, float radius, std::uint16_t mask);
    void UpdateOverlaps(BallState& ball, Vector2 center, float radius, PhysicsWorld& world);

    std::vector<BallState> _balls;
    std::vector<Obstacle> _solids;
    std::vector<Obstacle> _triggers;
    std::vector<Collider2D*> _touched;
};
