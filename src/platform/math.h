/*
 * Provides small float value types for positions, rotations, colours and rays, with the scalar
 * helpers they share. They are passed by value and keep no state between calls. A rotation is
 * built from angles, an axis or directions, chained with Quat's operator* and applied to a vector
 * with the same operator, which expects unit length. Normalising something too short gives a zero
 * vector or the identity, and callers test for that. Vectors and colours compare exactly,
 * rotations with a tolerance.
 */
#pragma once
// Vectors, rotations, colours and rays. y is up, z forward, x right (left-handed);
// angles are in degrees; Euler angles compose as z, then x, then y; a heading of 0
// looks along +z and grows clockwise seen from above.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
// Serves as a limit for lengths as well as squared lengths, so check which one a caller compares
// before changing it.
inline constexpr float kEpsilon = 1e-6f;

// ---- scalar helpers ----
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates outside 0 to 1: from 0 to 10 with t = 1.5 gives 15, where Lerp stops at 10.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Lands exactly on the target instead of overshooting: 0 towards 10 by 3 gives 3, and 9 towards 10
// by 3 gives 10. maxDelta is expected not to be negative.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles, in (-180, 180].
float DeltaAngle(float current, float target);
// Steps along the shorter way round, as DeltaAngle finds it; the result may lie outside 0 to 360.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(double v);
// The tolerance is absolute up to size 1 and grows with the larger value above that: near 1000 the
// default allows a difference of about 0.01.
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps * std::max(1.f, std::max(std::fabs(a), std::fabs(b)));
}

// ---- Vec2 ----
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison by component; computed values rarely match this way, so compare a distance
    // with a tolerance instead.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector no longer than kEpsilon gives zero, so the result has length 1 or 0 and callers can
    // test which.
    Vec2 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// ---- Vec3 ----
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec3{}; }
    constexpr Vec3 Flat() const { return {x, 0, z}; }  // projected onto the ground plane

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Up x Forward is Right, and Forward x Up is Left.
    // LookRotation relies on this to build its axes.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component; operator* is kept for scalars, so Dot, Cross and Scale
    // must be named.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Moves in a straight line without passing the target: from zero towards (3, 4, 0) by 1, the
    // distance is 5 and the result (0.6, 0.8, 0).
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    // Unsigned angle between two directions, degrees.
    static float Angle(Vec3 a, Vec3 b);
    // Heading of a direction on the ground plane: 0 along +z, clockwise seen from above.
    static float Heading(Vec3 dir) { return std::atan2(dir.x, dir.z) * kRad2Deg; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// ---- Quat ----
struct Quat {
    // The real part w comes last, also in the constructor's arguments. The defaults are the
    // identity, so a default Quat turns nothing.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Rotation by z, then x, then y degrees.
    static Quat Euler(float ex, float ey, float ez);
    // The components are the angles about x, y and z, not the order in which they are applied.
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // The axis may have any length above kEpsilon, as it is normalised first; a shorter one gives
    // the identity.
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // The shortest turn that takes one direction to the other. Lengths don't matter, and a zero
    // vector on either side gives the identity.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Turns at a constant rate along the shorter arc, with t clamped to 0 to 1.
    static Quat Slerp(Quat a, Quat b, float t);
    // Blends the components and normalises, which is cheaper than Slerp but doesn't turn at an
    // even speed when the rotations are far apart.
    static Quat Lerp(Quat a, Quat b, float t);
    // Angle in degrees of the rotation that takes a to b.
    static float Angle(Quat a, Quat b);
    // Turns by at most maxDegrees: with 90 degrees to go and a limit of 30, it is a Slerp with t =
    // 1/3.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    // For unit quaternions this is the cosine of half the angle between them, hence the doubled
    // acos in Angle. A negative value means the two lie on opposite signs, which Lerp and Slerp
    // correct.
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Divides the conjugate by the squared length, so it also undoes the scale of a quaternion
    // that isn't unit length.
    Quat Inverse() const;
    Quat Normalized() const;
    // Euler angles (z-x-y order) in [0, 360).
    Vec3 EulerAngles() const;
    // Expects a unit quaternion, since any other length distorts the result; normalise first if in
    // doubt.
    Vec3 operator*(Vec3 v) const;
    // The right factor is applied first: (a * b) * v equals a * (b * v). The product isn't
    // normalised, so long chains drift from unit length.
    Quat operator*(Quat o) const;
    // The absolute value makes q and -q equal, as they are the same rotation. It holds for unit
    // quaternions, and turns less than about 0.16 degrees apart count as equal.
    bool operator==(const Quat& o) const { return std::fabs(Dot(*this, o)) > 1.f - 1e-6f; }
    Vec3 Forward() const { return *this * Vec3::Forward(); }
    Vec3 Up() const { return *this * Vec3::Up(); }
    Vec3 Right() const { return *this * Vec3::Right(); }
};

// ---- Color ----
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // From "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
    static bool FromHex(const char* hex, Color& out);
    static Color Lerp(Color a, Color b, float t) {
        t = Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Tints channel by channel, alpha included; multiplying by White changes nothing.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
    // 8-bit channels, for drawing.
    uint8_t R8() const { return uint8_t(Clamp01(r) * 255.f + 0.5f); }
    // Clamping keeps the cast in range, and the added half rounds to nearest: 0.5 gives 128 and 1
    // gives 255. A byte read by FromHex comes back unchanged.
    uint8_t G8() const { return uint8_t(Clamp01(g) * 255.f + 0.5f); }
    uint8_t B8() const { return uint8_t(Clamp01(b) * 255.f + 0.5f); }
    uint8_t A8() const { return uint8_t(Clamp01(a) * 255.f + 0.5f); }
};

// ---- Ray ----
struct Ray {
    Vec3 origin;
    Vec3 direction;  // normalised by the constructor
    Ray() = default;
    // A zero direction stays zero, and GetPoint then returns the origin for any finite distance.
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.Normalized()) {}
    // The distance is in world units as long as direction has length 1, so code that assigns
    // direction directly must normalise it. Negative distances lie behind the origin.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
