/*
 * Moves balls through a step as swept circles and queues the collisions and trigger changes they
 * cause. Step takes a snapshot of the other colliders, then carries each awake ball through
 * straight legs: find the first surface, advance to it, note the triggers crossed, mirror the
 * velocity and repeat with the time left. Contacts point into that snapshot, so it must stay
 * unchanged until the last ball has moved. A ball's slot is its index in _balls, and its body's
 * _solverSlot has to follow when the ball changes place.
 */
#include "platform/physics/BallSolver.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace {
// A ball this close to a surface counts as touching it: it bounces if it moves inwards and is
// otherwise left to move away, so float noise after a bounce never traps it.
constexpr float kTouchDistance = 1e-4f;
// Box2D's time of impact stops a body 3 linear slops (0.015) inside a surface, so it meets every
// surface within that depth at once. Those that face nearly the same way as the one hit (two
// bricks either side of a 0.1 gap) are hit together and bounce the ball off the line through
// their contact points, as if the gap were not there; others are met one after the other, which
// keeps a concave corner an exact double mirror.
constexpr float kContactSkin = 0.015f;
// 0.8 allows about 37 degrees, so the two faces of a right-angled corner, whose cosine is 0, stay
// separate.
constexpr float kSameSurface = 0.8f; // cosine of the widest angle between merged normals
// Box2D's per-step limits, kept so that both engines move a body alike.
constexpr float kMaxTranslation = 2.0f;
constexpr float kMaxRotation = 0.5f * Mathf::PI;

// The rotation is given as (cosine, sine): with (0, 1), a quarter turn, (1, 0) becomes (0, 1).
Vector2 Rotate(Vector2 rotation, Vector2 v)
{
    return { rotation.x * v.x - rotation.y * v.y, rotation.y * v.x + rotation.x * v.y };
}

bool Contains(const std::vector<Collider2D*>& list, const Collider2D* c)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}

// Boxes that only share an edge count as overlapping, so an exact touch still reaches the precise
// test.
bool BoundsOverlap(Vector2 lo, Vector2 hi, Vector2 otherLo, Vector2 otherHi)
{
    return !(otherHi.x < lo.x || otherLo.x > hi.x || otherHi.y < lo.y || otherLo.y > hi.y);
}
} // namespace

// The slot is not written to the body here; the caller has to do it, as Gather and
// Collider2D::WorldShape recognise a solver-owned body by its _solverSlot.
int BallSolver::Add(BallState state)
{
    _balls.push_back(std::move(state));
    return static_cast<int>(_balls.size()) - 1;
}

void BallSolver::Remove(int slot, PhysicsWorld& world)
{
    if (slot < 0 || slot >= size())
        return;
    BallState& ball = _balls[slot];
    for (Collider2D* trigger : ball.overlaps)
        world.AddTrigger(PhysicsWorld::ContactEvent::Kind::TriggerExit, *ball.collider, *trigger);
    ball.body->_solverSlot = -1;
    ball.overlaps.clear();
    // The emptied list goes back to the body with its capacity, so the memory can be used again.
    ball.body->_overlapRoom = std::move(ball.overlaps);
    // The last ball fills the gap: removing slot 0 of 3 moves slot 2 to 0 and renumbers its body.
    // When the removed ball is itself the last, this must be skipped, or its body would get a slot
    // again.
    if (slot != size() - 1) {
        ball = std::move(_balls.back());
        ball.body->_solverSlot = slot;
    }
    _balls.pop_back();
}

void BallSolver::ForgetTrigger(Collider2D& trigger, PhysicsWorld& world)
{
    for (BallState& ball : _balls) {
        auto it = std::find(ball.overlaps.begin(), ball.overlaps.end(), &trigger);
        if (it == ball.overlaps.end())
            continue;
        // UpdateOverlaps stores a trigger once per ball, so a single erase is enough.
        ball.overlaps.erase(it);
        world.AddTrigger(PhysicsWorld::ContactEvent::Kind::TriggerExit, *ball.collider, trigger);
    }
}

void BallSolver::Gather(PhysicsWorld& world)
{
    _solids.clear();
    _triggers.clear();
    for (Collider2D* c : world._activeColliders) {
        const Rigidbody2D* rb = c->_attachedRigidbody;
        // Leaves out the balls themselves, which is why they pass through each other, and bodies
        // that are out of the simulation. A collider without a rigidbody is static and stays in.
        if (rb && (rb->_solverSlot >= 0 || !rb->_inSimulation))
            continue;
        Obstacle o;
        o.shape = c->WorldShape();
        o.shape.Bounds(o.lo, o.hi);
        o.layerBit = static_cast<std::uint16_t>(1u << c->_layer);
        o.collider = c;
        (c->_isTrigger ? _triggers : _solids).push_back(o);
    }
}

// Obstacles are gathered once, so all balls of a step see them in the same pose. A ball that is
// not awake is skipped whole: it keeps its forces and its overlap list.
void BallSolver::Step(float dt, PhysicsWorld& world)
{
    Gather(world);
    for (BallState& ball : _balls)
        if (ball.awake)
            MoveBall(ball, dt, world);
}

BallSolver::Motion BallSolver::Integrate(BallState& ball, float dt, const PhysicsWorld& world)
{
    const Rigidbody2D& body = *ball.body;
    // Box2D's integration, in its order.
    Vector2 v = ball.velocity + (world.gravity() * body._gravityScale + ball.force * ball.invMass) * dt;
    // Dividing by 1 + dt * drag slows the ball without ever turning it round, however large a
    // positive drag is.
    v *= 1.0f / (1.0f + dt * body._drag);
    float w = ball.angularVelocity + dt * ball.invInertia * ball.torque;
    w *= 1.0f / (1.0f + dt * body._angularDrag);
    ball.force = {};
    ball.torque = 0;
    // The limit is on distance per step, not on speed: at dt 0.02 a speed of 300 would travel 6,
    // so it is scaled by 2 / 6 to 100.
    if (const float travel = (v * dt).magnitude(); travel > kMaxTranslation)
        v *= kMaxTranslation / travel;
    if (const float turn = std::fabs(w * dt); turn > kMaxRotation)
        w *= kMaxRotation / turn;
    return { v, w };
}

// Distances along the sweep are fractions of d, so 0 is the start and 1 the end. The box around
// the whole path sorts out far obstacles before the exact tests.
BallSolver::Hit BallSolver::FirstHit(Vector2 p, Vector2 d, Vector2 v, float r, std::uint16_t mask) const
{
    const Vector2 end = p + d;
    const Vector2 lo { std::min(p.x, end.x) - r, std::min(p.y, end.y) - r };
    const Vector2 hi { std::max(p.x, end.x) + r, std::max(p.y, end.y) + r };
    Hit best;
    for (const Obstacle& o : _solids) {
        if (!(o.layerBit & mask) || !BoundsOverlap(lo, hi, o.lo, o.hi))
            continue;
        Vector2 normal;
        Vector2 closest;
        // Sweep reports no entry for a circle that starts inside a shape, so surfaces already
        // touched are judged here by the direction of v and never swept.
        if (o.shape.Separation(p, r, normal, closest) <= kTouchDistance) {
            if (Vector2::Dot(v, normal) < 0 && (!best.contact.obstacle || best.t > 0))
                best = { { &o, normal, closest }, 0 };
            continue;
        }
        ShapeSweepHit hit;
        // Passing best.t as the limit drops hits beyond the nearest one so far; on a tie the
        // obstacle gathered first stays.
        if (o.shape.Sweep(p, d, r, best.t, hit) && (!best.contact.obstacle || hit.t < best.t))
            best = { { &o, hit.normal, hit.point }, hit.t };
    }
    return best;
}

// Starts from the surface FirstHit chose and adds others within the skin that the ball also moves
// into and that face nearly the same way. It expects p to be already at the hit.
BallSolver::Surface BallSolver::MergeSameSurface(
    const Contact& first, Vector2 p, Vector2 v, float r, std::uint16_t mask) const
{
    Surface surface;
    surface.contacts[0] = first;
    surface.count = 1;
    Vector2 normalSum = first.normal;
    const Vector2 reach { r + kContactSkin, r + kContactSkin };
    for (const Obstacle& o : _solids) {
        if (surface.count == kMaxMerged)
            break;
        if (&o == first.obstacle || !(o.layerBit & mask) || !BoundsOverlap(p - reach, p + reach, o.lo, o.hi))
            continue;
        Vector2 normal;
        Vector2 closest;
        if (o.shape.Separation(p, r, normal, closest) > kContactSkin || Vector2::Dot(v, normal) >= 0
            || Vector2::Dot(normal, first.normal) < kSameSurface)
            continue;
        surface.contacts[surface.count++] = { &o, normal, closest };
        normalSum += normal;
    }
    surface.normal = normalSum.normalized();
    // Contacts at (-0.05, 0) and (0.05, 0) give the line (0.1, 0) and the normal (0, 1), where the
    // corner normals alone would lean sideways. The summed normals choose which side of the line
    // it points to.
    if (surface.count > 1) {
        const Vector2 along = surface.contacts[1].point - surface.contacts[0].point;
        // Contact points closer than 0.0001 give no dependable direction, so the averaged normal
        // stays.
        if (along.sqrMagnitude() > 1e-8f) {
            const Vector2 across = Vector2 { -along.y, along.x }.normalized();
            surface.normal = Vector2::Dot(across, normalSum) < 0 ? -across : across;
        }
    }
    return surface;
}

void BallSolver::Reflect(const BallState& ball, Vector2& v, const Surface& surface, StepHits& hits, PhysicsWorld& world)
{
    const float vn = Vector2::Dot(v, surface.normal);
    // The merged normal can differ from that of each contact, so the ball may already be leaving
    // the surface; then it neither bounces nor reports.
    if (vn >= 0)
        return;
    const Vector2 before = v;
    // With v (3, -4) and normal (0, 1), vn is -4 and v becomes (3, 4), so the speed is kept.
    v -= surface.normal * (2 * vn);
    for (int i = 0; i < surface.count; ++i) {
        const Contact& c = surface.contacts[i];
        Collider2D* collider = c.obstacle->collider;
        // Box2D reports one begin per pair and step; so does the solver.
        if (std::find(hits.colliders, hits.colliders + hits.count, collider) != hits.colliders + hits.count
            || hits.count == kMaxHitsPerStep)
            continue;
        // A full list only stops the reporting; the bounce itself has already happened.
        hits.colliders[hits.count++] = collider;
        const Rigidbody2D* other = collider->_attachedRigidbody;
        const Vector2 relative = other ? before - other->velocity() : before;
        world.AddCollision(*ball.collider, *collider, c.normal, relative, 1, &c.point);
    }
}

void BallSolver::MoveBall(BallState& ball, float dt, PhysicsWorld& world)
{
    const ColliderShape& local = ball.collider->_bodyShape;
    const float r = local.radius();
    const std::uint16_t mask = world.CollisionMask(ball.collider->_layer);
    auto [v, w] = Integrate(ball, dt, world);

    const Vector2 rotation { std::cos(ball.angle), std::sin(ball.angle) };
    // The sweep moves the circle's centre, not the body origin. The same offset is taken off at
    // the end, so the turn made in this step does not shift the path.
    const Vector2 offset = Rotate(rotation, local.center());
    Vector2 p = ball.position + offset;

    _touched.clear();
    StepHits hits;
    float remaining = 1;
    // Time left after the last allowed bounce is dropped, which ends the loop even for a ball
    // wedged between surfaces.
    for (int bounce = 0; bounce < kMaxBouncesPerStep && remaining > 0; ++bounce) {
        const Vector2 d = v * (dt * remaining);
        const Vector2 from = p;
        const Hit hit = FirstHit(p, d, v, r, mask);
        if (!hit.contact.obstacle) {
            p = p + d;
            TouchTriggers(from, p, r, mask);
            break;
        }
        p = p + d * hit.t;
        TouchTriggers(from, p, r, mask);
        // remaining is a share of the whole step while hit.t is a share of this leg: hits at 0.25
        // and then 0.5 leave 0.75 and then 0.375.
        remaining *= 1 - hit.t;
        Reflect(ball, v, MergeSameSurface(hit.contact, p, v, r, mask), hits, world);
    }

    ball.position = p - offset;
    ball.velocity = v;
    ball.angle += w * dt;
    ball.angularVelocity = w;
    UpdateOverlaps(ball, p, r, world);
}

void BallSolver::TouchTriggers(Vector2 from, Vector2 to, float radius, std::uint16_t mask)
{
    if (_triggers.empty())
        return;
    const Vector2 lo { std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius };
    const Vector2 hi { std::max(from.x, to.x) + radius, std::max(from.y, to.y) + radius };
    for (const Obstacle& o : _triggers) {
        if (!(o.layerBit & mask) || !BoundsOverlap(lo, hi, o.lo, o.hi) || Contains(_touched, o.collider))
            continue;
        Vector2 normal;
        Vector2 closest;
        ShapeSweepHit hit;
        // The sweep misses a trigger the ball starts inside, so the start is tested by its
        // separation first.
        if (o.shape.Separation(from, radius, normal, closest) < 0 || o.shape.Sweep(from, to - from, radius, 1, hit))
            _touched.push_back(o.collider);
    }
}

void BallSolver::UpdateOverlaps(BallState& ball, Vector2 center, float radius, PhysicsWorld& world)
{
    using Kind = PhysicsWorld::ContactEvent::Kind;
    if (_touched.empty() && ball.overlaps.empty())
        return;
    // Touched this step and still inside at its end: the new overlap set, kept at the end of _touched.
    const std::size_t touchedCount = _touched.size();
    for (std::size_t i = 0; i < touchedCount; ++i) {
        Collider2D* trigger = _touched[i];
        if (!Contains(ball.overlaps, trigger))
            world.AddTrigger(Kind::TriggerEnter, *ball.collider, *trigger);
    }
    auto insideAtEnd = [&](const Collider2D* trigger) {
        for (const Obstacle& o : _triggers) {
            if (o.collider != trigger)
                continue;
            Vector2 normal;
            Vector2 closest;
            return o.shape.Separation(center, radius, normal, closest) < 0;
        }
        return false;
    };
    for (std::size_t i = 0; i < touchedCount; ++i)
        if (insideAtEnd(_touched[i]))
            _touched.push_back(_touched[i]);
    // Taken only after the pushes, which may move the vector's storage. If A and B were touched
    // and only B holds the ball at the end, _touched is A, B, B and this points at the third
    // entry.
    const auto endBegin = _touched.begin() + static_cast<std::ptrdiff_t>(touchedCount);
    auto stillInside
        = [&](const Collider2D* trigger) { return std::find(endBegin, _touched.end(), trigger) != _touched.end(); };
    for (Collider2D* trigger : ball.overlaps)
        if (!stillInside(trigger))
            world.AddTrigger(Kind::TriggerExit, *ball.collider, *trigger);
    // A trigger entered and left within the same step gets both events, the enter having been
    // queued above.
    for (std::size_t i = 0; i < touchedCount; ++i) {
        Collider2D* trigger = _touched[i];
        if (!Contains(ball.overlaps, trigger) && !stillInside(trigger))
            world.AddTrigger(Kind::TriggerExit, *ball.collider, *trigger);
    }
    ball.overlaps.assign(endBegin, _touched.end());
}
