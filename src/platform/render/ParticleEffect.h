#pragma once

#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

#include <vector>

// One burst effect: `Play()` emits `count` particles from the object's position in world space;
// each flies in a random direction within `spread` degrees around `angle`, at a random speed,
// falls with `gravity`, and fades and shrinks over its random lifetime (game time). Its own
// random source, so playing it never changes the game's random sequence.
class ParticleEffect : public Renderer {
public:
    enum class Shape { Circle, Square };

    explicit ParticleEffect(GameObject& owner, Material material = {});

    int count() const { return _count; }
    void count(int value) { _count = value < 0 ? 0 : value; }
    void lifetime(float minSeconds, float maxSeconds);
    void speed(float minSpeed, float maxSpeed);
    // Sizes are diameters in world units.
    void size(float startSize, float endSize);
    // Times the material's colour.
    void colors(Color startColor, Color endColor);
    // Units per second squared, downwards.
    void gravity(float value) { _gravity = value; }
    // Degrees: centre of the directions (0 = +x, 90 = up) and the width of the cone (360 = all).
    void direction(float angle, float spread);
    // Particles start within this radius of the object.
    void emitRadius(float value) { _emitRadius = value > 0 ? value : 0; }
    void shape(Shape value) { _shape = value; }

    // Emits a burst (particles still flying stay).
    void Play();
    void Clear() { _particles.clear(); }
    bool isAlive() const { return !_particles.empty(); }
    std::size_t particleCount() const { return _particles.size(); }

    void Advance(float deltaTime) override;
    void Draw(Canvas& canvas) override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age;
        float lifetime;
    };

    int _count = 20;
    float _lifetimeMin = 0.5f;
    float _lifetimeMax = 1.0f;
    float _speedMin = 2;
    float _speedMax = 5;
    float _startSize = 0.3f;
    float _endSize = 0;
    Color _startColor = Color::White();
    Color _endColor = Color::White().WithAlpha(0);
    float _gravity = 0;
    float _angle = 90;
    float _spread = 360;
    float _emitRadius = 0;
    Shape _shape = Shape::Circle;
    Random _random;
    std::vector<Particle> _particles;
};
