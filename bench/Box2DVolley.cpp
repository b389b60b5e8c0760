/*
 * Runs a volley in plain Box2D against motionless boxes for the walls and bricks. The constructor
 * builds the boxes and one body per launch; each Step then corrects the velocity of the balls
 * still flying, retires those about to land, and advances the world. Bricks have no durability
 * here and stay for the whole run. The world owns the bodies, and _balls and _flyingFlags share
 * one index.
 */
#include "Box2DVolley.h"

#include "field/BrickGenerator.h"
#include "shoot/ShootRules.h"

#include <cmath>

namespace {

// Each side's mask names only the other's category, so balls pass through one another.
constexpr std::uint16_t kBallBit = 1;
constexpr std::uint16_t kSolidBit = 2;

void AddBox(b2World& world, b2Vec2 centre, b2Vec2 half)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = centre;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0;
    fixture.restitution = 1;
    fixture.filter.categoryBits = kSolidBit;
    fixture.filter.maskBits = kBallBit;
    body->CreateFixture(&fixture);
}

} // namespace

Box2DVolley::Box2DVolley(const GameStatus& field, const std::vector<Launch>& balls)
    : _world(b2Vec2(0, 0))
{
    // The stage's walls: squares twice the field wide, their inner faces on the field's edges.
    AddBox(_world, { -27, 9 }, { 18, 18 });
    AddBox(_world, { 27, 9 }, { 18, 18 });
    // The lower face is at 36 - 18 = 18. There is no floor; Step takes balls out at the bottom
    // line instead.
    AddBox(_world, { 0, 36 }, { 18, 18 });
    for (const auto& brick : *field._brickData_List) {
        const Vector3 c = BrickGenerator::CellPosition(brick->_locationX, brick->_locationY);
        AddBox(_world, { c.x, c.y }, { 2.9f / 2, 1.9f / 2 });
    }

    b2CircleShape circle;
    circle.m_radius = ShootRules::kBallRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.friction = 0;
    fixture.restitution = 1;
    fixture.filter.categoryBits = kBallBit;
    fixture.filter.maskBits = kSolidBit;
    for (const Launch& launch : balls) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = { launch.position.x, launch.position.y };
        def.linearVelocity = { launch.velocity.x, launch.velocity.y };
        def.gravityScale = 0;
        def.fixedRotation = true;
        b2Body* body = _world.CreateBody(&def);
        // CreateFixture copies the shape, so one definition serves all the balls.
        body->CreateFixture(&fixture);
        _balls.push_back(body);
    }
    _flyingFlags.assign(_balls.size(), 1);
    _flying = static_cast<int>(_balls.size());
}

void Box2DVolley::Step()
{
    for (std::size_t i = 0; i < _balls.size(); ++i) {
        if (!_flyingFlags[i])
            continue;
        b2Body* ball = _balls[i];
        const b2Vec2 v = ball->GetLinearVelocity();
        const float a = ShootRules::FlightAngle(ShootRules::Angle360({ v.x, v.y })) * Mathf::Deg2Rad;
        const Vector2 d { std::cos(a), std::sin(a) };
        // Looks one tick ahead, so a ball is retired before it crosses the line, not after.
        if (ball->GetPosition().y + d.y * ShootRules::kSpeedPerFrame > ShootRules::kBottomLine) {
            const float speed = ShootRules::kSpeedPerFrame * ShootRules::kTicksPerSecond;
            ball->SetLinearVelocity({ d.x * speed, d.y * speed });
        } else {
            // Disabling drops the body from the simulation but keeps it in the world, so the
            // pointer and the indices stay valid.
            ball->SetEnabled(false);
            _flyingFlags[i] = 0;
            --_flying;
        }
    }
    _world.Step(1.0f / 60, 8, 3);
}
