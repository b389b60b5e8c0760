/*
 * Small float vectors passed by value, and scalar helpers beside them. The operators work
 * component by component, and lengths, distances and blends are built on them. A Vector2 turns
 * into a Vector3 implicitly, while the way back needs xy().
 */
#pragma once

#include <cmath>

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_)
        : x(x_)
        , y(y_)
    {
    }

    constexpr Vector2 operator+(Vector2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vector2 operator-(Vector2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vector2 operator-() const { return { -x, -y }; }
    constexpr Vector2 operator*(float s) const { return { x * s, y * s }; }
    // Zero is not checked for: dividing by it gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return { x / s, y / s }; }
    Vector2& operator+=(Vector2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares the floats exactly, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; enough for comparing lengths, as long as the other side is squared
    // too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const
    {
        const float m = magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8). A length of 1e-5 or less gives the zero
        // vector, so callers can't count on a unit length.
        return m > 1e-5f ? Vector2 { x / m, y / m } : Vector2 {};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // `t` is not clamped, unlike in Mathf::Lerp: from 0 to 10 at 1.5 a component reaches 15, where
    // Mathf::Lerp stops at 10.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }
    // Not explicit on purpose of use: a Vector2 can be passed wherever a Vector3 is taken, with z
    // as 0.
    constexpr Vector3(Vector2 v)
        : x(v.x)
        , y(v.y)
        , z(0)
    {
    }

    constexpr Vector3 operator+(Vector3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vector3 operator-(Vector3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vector3 operator-() const { return { -x, -y, -z }; }
    constexpr Vector3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr Vector3 operator/(float s) const { return { x / s, y / s, z / s }; }
    Vector3& operator+=(Vector3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return { x, y }; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
// PI / 180, and its inverse below, rounded to float precision.
constexpr float Deg2Rad = 0.017453292f;
constexpr float Rad2Deg = 57.29578f;
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Needs lo <= hi. A NaN fails both comparisons and is returned as it is.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Arguments must be all int or all float: Clamp(1.5f, 0, 1) is ambiguous between the two overloads
// and does not compile.
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
} // namespace Mathf
