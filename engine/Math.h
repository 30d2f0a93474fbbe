/*
 * Small value types for vectors, rotations, rectangles and colours, computed in float and passed
 * by value. Quat builds rotations from an axis and an angle and chains them by multiplication;
 * Rotate and Inverse count on unit length, which the product does not restore when rounding errors
 * add up.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // Component by component: a scale per axis, neither a dot nor a cross product.
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vec3, Vec3) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    Vec3 Normalized() const {
        const float l = Length();
        // A zero vector stays zero instead of dividing by zero.
        return l > 0 ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
};

// Unit quaternion; euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat AngleAxis(float degrees, Vec3 axis) {
        // Half the angle in radians, hence 360 and not 180: 90 degrees about +Y gives r of about
        // 0.785, and w and y of about 0.707.
        const float r = degrees * 3.14159265358979f / 360.0f;
        const Vec3 n = axis.Normalized();
        const float s = std::sin(r);
        return {std::cos(r), n.x * s, n.y * s, n.z * s};
    }
    static Quat Euler(Vec3 deg) {
        // In a product the right-hand rotation acts first, so Z stands last.
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) *
               AngleAxis(deg.z, {0, 0, 1});
    }
    // Rotation that turns +Z towards dir on the ground plane.
    static Quat LookYaw(Vec3 dir) {
        // atan2 takes x first because yaw is measured from +Z: (1, 0, 0) gives 90 degrees.
        return AngleAxis(std::atan2(dir.x, dir.z) * 57.2957795f, {0, 1, 0});
    }
    float YawDegrees() const {
        const Vec3 f = Rotate({0, 0, 1});
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
    Vec3 Rotate(Vec3 v) const {
        const Vec3 u{x, y, z};
        // Gives the same result as q * v * inverse(q), with two cross products in place of two
        // quaternion products.
        const Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    Quat Inverse() const { return {w, -x, -y, -z}; }
    friend bool operator==(Quat, Quat) = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // The far edges are outside, so a rectangle of zero size holds no point.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

struct Color {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color, Color) = default;
    // "#RRGGBB" or "#RRGGBBAA"; anything else gives white.
    static Color FromHex(const char* hex);
};

}  // namespace engine
