/*
 * Simulates bursts of particles in world space. Play draws start, velocity and lifetime for each
 * particle from the configured ranges, Advance moves them and removes the expired, and Draw
 * interpolates size and colour by age. Gravity, sizes, colours and shape are read live, so
 * changing them also affects particles already flying.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/render/Canvas.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

// Mixing in the creation order gives effects with different orders different seeds.
ParticleEffect::ParticleEffect(GameObject& owner, Material material)
    : Renderer(owner, std::move(material))
    , _random(0x9E3779B97F4A7C15ull ^ creationOrder())
{
}

void ParticleEffect::lifetime(float minSeconds, float maxSeconds)
{
    // Swapped arguments are put in order, and negative times become 0.
    _lifetimeMin = std::max(0.0f, std::min(minSeconds, maxSeconds));
    _lifetimeMax = std::max(0.0f, std::max(minSeconds, maxSeconds));
}

void ParticleEffect::speed(float minSpeed, float maxSpeed)
{
    _speedMin = std::min(minSpeed, maxSpeed);
    _speedMax = std::max(minSpeed, maxSpeed);
}

void ParticleEffect::size(float startSize, float endSize)
{
    _startSize = std::max(0.0f, startSize);
    _endSize = std::max(0.0f, endSize);
}

void ParticleEffect::colors(Color startColor, Color endColor)
{
    _startColor = startColor;
    _endColor = endColor;
}

void ParticleEffect::direction(float angle, float spread)
{
    _angle = angle;
    _spread = std::clamp(spread, 0.0f, 360.0f);
}

void ParticleEffect::Play()
{
    const Vector3 origin = transform().position();
    _particles.reserve(_particles.size() + static_cast<std::size_t>(_count));
    for (int i = 0; i < _count; ++i) {
        const float angle = (_angle + _random.Range(-_spread / 2, _spread / 2)) * Mathf::Deg2Rad;
        const Vector2 dir { std::cos(angle), std::sin(angle) };
        const float startAngle = _random.Range(0.0f, 2 * Mathf::PI);
        // The square root spreads starts evenly over the disc: a value of 0.25 gives half the
        // radius, which encloses a quarter of the area. Without it they would crowd the centre.
        const float startDistance = _emitRadius * std::sqrt(_random.Value());
        const Vector2 start
            = Vector2 { origin.x, origin.y } + Vector2 { std::cos(startAngle), std::sin(startAngle) } * startDistance;
        // The minimum lifetime keeps Draw from dividing by zero.
        _particles.push_back({ start, dir * _random.Range(_speedMin, _speedMax), 0,
            std::max(1e-3f, _random.Range(_lifetimeMin, _lifetimeMax)) });
    }
}

void ParticleEffect::Advance(float deltaTime)
{
    for (Particle& p : _particles) {
        p.age += deltaTime;
        // Velocity changes before position: at gravity 10, a step of 0.1 turns an upward 5 into 4
        // and moves the particle by 0.4.
        p.velocity.y -= _gravity * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEffect::Draw(Canvas& canvas)
{
    const Material& m = material();
    // Positions are already in world space, so moving the object after Play does not drag its
    // particles along.
    const Affine2D identity;
    for (const Particle& p : _particles) {
        const float t = p.age / p.lifetime;
        const float diameter = Mathf::Lerp(_startSize, _endSize, t);
        const Color color = m.color() * Color::Lerp(_startColor, _endColor, t);
        if (_shape == Shape::Circle)
            canvas.FillCircle(identity, p.position, diameter / 2, 0, color, m.blend());
        else
            canvas.FillRect(identity, { p.position.x - diameter / 2, p.position.y - diameter / 2, diameter, diameter },
                color, 0, m.blend());
    }
}
