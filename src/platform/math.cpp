/*
 * Computes angle steps, rounding, rotations and hex colours. Angles come in and go out in degrees
 * and become radians just around the trigonometric calls. The rotation methods build on each
 * other: Euler chains AngleAxis turns, and RotateTowards measures with Angle and steps with Slerp,
 * which hands close pairs to Lerp. A direction or axis too short to normalise gives the identity
 * rather than a division by zero.
 */
#include "platform/math.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine {

float DeltaAngle(float current, float target) {
    // fmod leaves a value between -360 and 360 with the sign of the difference, so one correction
    // is enough: 350 to 10 gives -340, then 20.
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the target itself is returned; otherwise the result counts on from current
    // without wrapping: 350 towards 10 by 15 gives 365, not 5.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

int RoundHalfEven(double v) {
    double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
    // Ties are settled here so that they don't depend on the rounding mode: -2.5 has the floor -3,
    // which is odd, so the result is -2. The rounded value must fit an int.
    if (std::fabs(v - std::trunc(v)) == 0.5) {
        double lo = std::floor(v);
        r = (std::fmod(lo, 2.0) == 0.0) ? lo : lo + 1.0;
    }
    return static_cast<int>(r);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = d.Length();
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

float Vec3::Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return std::acos(Clamp(Dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() < kEpsilon) return Identity();
    // A quaternion holds half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707), which
    // turns +z to +x.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) *
           AngleAxis(ez, Vec3::Forward());
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Inverse() const {
    float n = Dot(*this, *this);
    if (n < 1e-12f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Vec3 Quat::EulerAngles() const {
    // Inverse of q = qy * qx * qz.
    Quat q = Normalized();
    float sinx = 2.f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Reached within about 0.26 degrees of straight up or down, where the y and z turns share one
    // axis and can't be told apart.
    if (std::fabs(sinx) >= 0.99999f) {
        ex = std::copysign(90.f, sinx);
        ez = 0.f;
        // Gimbal lock: fold the roll into the heading.
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) *
             kRad2Deg;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) *
             kRad2Deg;
        ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) *
             kRad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        if (a < 0) a += 360.f;
        // A tiny negative angle such as -0.00001 has just become almost 360; it reads as 0
        // instead.
        if (a >= 360.f - 1e-4f) a = 0.f;
        return a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < kEpsilon) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        // Leaves the part of the chosen axis that is perpendicular to f. Looking straight up,
        // Right x f is +z and f x +z is +x, so right stays +x.
        r = Vec3::Cross(f, r);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The branches pick a component well away from zero, since s is four times that component and
    // divides the others. A half turn about y has trace -1 and m11 = 1, so s = 4, y = 1 and w = 0.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d > 1.f - 1e-6f) return Identity();
    // For opposite directions both the cross product and 1 + d vanish, so a half turn about some
    // perpendicular axis is used; Up steps in when the direction lies along x.
    if (d < -1.f + 1e-6f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // Gives the half angle without trigonometry: +x to +y has c = (0, 0, 1) and d = 0, which
    // normalises to 90 degrees about z.
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one sign makes the blend take the shorter way.
    if (Dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 3.6 degrees apart sin(theta) gets too small to divide by, and a straight blend
    // is almost the same.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(Clamp(d, -1.f, 1.f));
    float s = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // Turns under about 0.16 degrees read as 0, so RotateTowards finishes by returning its target
    // exactly.
    if (d > 1.f - 1e-6f) return 0.f;
    return 2.f * std::acos(Clamp(d, -1.f, 1.f)) * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

bool Color::FromHex(const char* hex, Color& out) {
    if (!hex || hex[0] != '#') return false;
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return false;
    // Checked before any conversion because strtol would accept a sign or stop quietly at a bad
    // digit. On failure `out` keeps its old value.
    for (size_t i = 1; i <= n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
    auto channel = [&](int i) {
        char buf[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
        return float(std::strtol(buf, nullptr, 16)) / 255.f;
    };
    out = {channel(0), channel(1), channel(2), n == 8 ? channel(3) : 1.f};
    return true;
}

}  // namespace engine
