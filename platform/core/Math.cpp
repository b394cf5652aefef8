#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace stepstone {

namespace {

// Below this length a vector's direction is mostly rounding error.
constexpr float kNormalizeEpsilon = 1e-5f;

// Past this cos(x) the Euler decomposition treats the orientation as gimbal-locked.
constexpr double kGimbalLockCos = 1e-5;

// Converts a rotation matrix, given by its right, up and forward columns, to a quaternion. Branching on the
// largest diagonal term (Shepperd's method) keeps the square root away from tiny or negative arguments.
Quat FromRotationColumns(Vec3 right, Vec3 up, Vec3 forward) {
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Any unit vector perpendicular to `v`.
Vec3 AnyPerpendicular(Vec3 v) {
    Vec3 axis = Cross(Vec3::Right(), v);
    if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vec3::Up(), v);
    return axis.Normalized();
}

float WrapDegrees(double radians) {
    return Repeat(static_cast<float>(radians * kRadToDeg), 360);
}

}  // namespace

float Vec2::Length() const {
    return std::sqrt(SqrMagnitude());
}

float Vec3::Length() const {
    return std::sqrt(SqrMagnitude());
}

Vec3 Vec3::Normalized() const {
    float length = Length();
    return length > kNormalizeEpsilon ? *this / length : Zero();
}

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 toTarget = target - current;
    float distance = toTarget.Length();
    if (distance <= maxDelta || distance == 0) return target;
    return current + toTarget / distance * maxDelta;
}

Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float Clamp01(float v) {
    return Clamp(v, 0, 1);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

// Written out rather than std::nearbyint so the result never depends on the FPU rounding mode.
float RoundHalfEven(float v) {
    float below = std::floor(v);
    float fraction = v - below;
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1;
    return std::fmod(below, 2.0f) == 0 ? below : below + 1;
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360);
    return delta > 180 ? delta - 360 : delta;
}

float Repeat(float t, float length) {
    if (!(length > 0)) return 0;
    float wrapped = t - std::floor(t / length) * length;
    // Rounding can land a tiny negative t exactly on `length`.
    return wrapped >= length || wrapped < 0 ? 0 : wrapped;
}

Quat Quat::Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Quat Quat::Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3::Up()) * AngleAxis(x, Vec3::Right()) * AngleAxis(z, Vec3::Forward());
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 unit = axis.Normalized();
    if (unit == Vec3::Zero()) return Identity();
    float half = degrees * kDegToRad * 0.5f;
    Vec3 v = unit * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f == Vec3::Zero()) return Identity();
    Vec3 right = Cross(up, f).Normalized();
    // With `up` along the view direction any roll is as good as another.
    if (right == Vec3::Zero()) return FromToRotation(Vec3::Forward(), f);
    return FromRotationColumns(right, Cross(f, right), f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a == Vec3::Zero() || b == Vec3::Zero()) return Identity();
    float cosine = Dot(a, b);
    // Opposite vectors: the axis is undefined, so half-turn about any perpendicular.
    if (cosine < -0.999999f) {
        Vec3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half-angle quaternion built directly: (a x b, 1 + a.b) normalizes to the rotation from a to b.
    Vec3 axis = Cross(a, b);
    return Quat{axis.x, axis.y, axis.z, 1 + cosine}.Normalized();
}

// Decomposes R = Ry * Rx * Rz. Its forward column is (cos x sin y, -sin x, cos x cos y) and its middle row
// is (cos x sin z, cos x cos z, -sin x), which give x, y and z directly.
Vec3 Quat::ToEulerDegrees() const {
    Quat q = Normalized();
    double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    double r02 = 2 * (qx * qz + qw * qy), r12 = 2 * (qy * qz - qw * qx), r22 = 1 - 2 * (qx * qx + qy * qy);
    double r10 = 2 * (qx * qy + qw * qz), r11 = 1 - 2 * (qx * qx + qz * qz);
    double cosX = std::hypot(r02, r22);
    double ex = std::atan2(-r12, cosX);
    double ey, ez;
    if (cosX > kGimbalLockCos) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // y and z turn about the same axis here; with z = 0 the right column is (cos y, 0, -sin y).
        double r00 = 1 - 2 * (qy * qy + qz * qz), r20 = 2 * (qx * qz - qw * qy);
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat Quat::Inverse() const {
    float norm = x * x + y * y + z * z + w * w;
    if (norm == 0) return Identity();
    return {-x / norm, -y / norm, -z / norm, w / norm};
}

Quat Quat::Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length == 0) return Identity();
    return {x / length, y / length, z / length, w / length};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v' = v + w t + u x t with t = 2 (u x v), u the vector part: q v q* without building the product.
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2;
    return v + t * q.w + Cross(u, t);
}

float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(Quat a, Quat b) {
    float cosHalf = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2 * std::acos(cosHalf) * kRadToDeg;
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    a = a.Normalized();
    b = b.Normalized();
    float cosine = Dot(a, b);
    // q and -q are the same orientation; pick the one on a's side for the short way round.
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1 - t, wb = t;
    // Nearly equal: the sine ratio loses precision, and a straight blend is just as good.
    if (cosine < 0.9995f) {
        float theta = std::acos(cosine);
        float sine = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Arriving returns `to` itself so callers can test for arrival with ==.
    if (angle <= maxDegrees || angle == 0) return to;
    return Slerp(from, to, maxDegrees / angle);
}

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    q = q.Normalized();
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.At(0, 0) = 1 - 2 * (y * y + z * z);
    r.At(0, 1) = 2 * (x * y - w * z);
    r.At(0, 2) = 2 * (x * z + w * y);
    r.At(1, 0) = 2 * (x * y + w * z);
    r.At(1, 1) = 1 - 2 * (x * x + z * z);
    r.At(1, 2) = 2 * (y * z - w * x);
    r.At(2, 0) = 2 * (x * z - w * y);
    r.At(2, 1) = 2 * (y * z + w * x);
    r.At(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    return Translate(t) * Rotate(r) * Scale(s);
}

// Clip w = view z (the camera looks along +z), and z_clip = a z + b with a and b chosen so that
// z_clip / w is -1 at the near plane and +1 at the far plane.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float focal = 1 / std::tan(fovYDegrees * kDegToRad * 0.5f);
    float depth = farPlane - nearPlane;
    Mat4 p;
    p.At(0, 0) = focal / aspect;
    p.At(1, 1) = focal;
    p.At(2, 2) = (farPlane + nearPlane) / depth;
    p.At(2, 3) = -2 * farPlane * nearPlane / depth;
    p.At(3, 2) = 1;
    p.At(3, 3) = 0;
    return p;
}

// Cofactor expansion, accumulated in double: projection matrices mix very large and very small terms.
Mat4 Mat4::Inverse() const {
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0 || !std::isfinite(det)) return Identity();
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 h = *this * Vec4{p.x, p.y, p.z, 1};
    if (h.w == 0) return {h.x, h.y, h.z};
    return Vec3{h.x, h.y, h.z} / h.w;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return MultiplyVector(p) + Vec3{At(0, 3), At(1, 3), At(2, 3)};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Vec4 Mat4::operator*(Vec4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += At(row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

Mat4 operator*(Mat4 a, Mat4 b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
            r.At(row, column) = sum;
        }
    }
    return r;
}

namespace {

Vec3 CameraToWorld(const CameraPose& c, Vec3 local) {
    return c.position + c.rotation.Normalized() * local;
}

Vec2 ScreenToNdc(const CameraPose& c, Vec2 screen) {
    return {screen.x / c.screenWidth * 2 - 1, screen.y / c.screenHeight * 2 - 1};
}

// The camera-space points seen at `ndc` on the near (z_ndc = -1) and far (z_ndc = +1) planes.
// Working from two unprojected points keeps any projection correct, not just ones whose rays meet at the eye.
struct ViewLine {
    Vec3 nearPoint, farPoint;
};

ViewLine UnprojectLine(const Mat4& projection, Vec2 ndc) {
    Mat4 inverse = projection.Inverse();
    return {inverse.MultiplyPoint({ndc.x, ndc.y, -1}), inverse.MultiplyPoint({ndc.x, ndc.y, 1})};
}

}  // namespace

Mat4 ViewMatrix(const CameraPose& c) {
    return Mat4::Rotate(c.rotation.Inverse()) * Mat4::Translate(-c.position);
}

Mat4 ProjectionMatrix(const CameraPose& c) {
    return Mat4::Perspective(c.fieldOfView, c.screenWidth / c.screenHeight, c.nearPlane, c.farPlane);
}

Vec3 WorldToScreenPoint(const CameraPose& c, const Mat4& projection, Vec3 world) {
    Vec3 local = ViewMatrix(c).MultiplyPoint3x4(world);
    Vec3 ndc = projection.MultiplyPoint(local);
    return {(ndc.x + 1) * 0.5f * c.screenWidth, (ndc.y + 1) * 0.5f * c.screenHeight, local.z};
}

Vec3 ScreenToWorldPoint(const CameraPose& c, const Mat4& projection, Vec3 screen) {
    ViewLine line = UnprojectLine(projection, ScreenToNdc(c, {screen.x, screen.y}));
    float span = line.farPoint.z - line.nearPoint.z;
    if (span == 0) return CameraToWorld(c, line.nearPoint);
    float s = (screen.z - line.nearPoint.z) / span;
    return CameraToWorld(c, LerpUnclamped(line.nearPoint, line.farPoint, s));
}

Ray ScreenPointToRay(const CameraPose& c, const Mat4& projection, Vec2 screen) {
    ViewLine line = UnprojectLine(projection, ScreenToNdc(c, screen));
    Vec3 direction = c.rotation.Normalized() * (line.farPoint - line.nearPoint);
    return {CameraToWorld(c, line.nearPoint), direction.Normalized()};
}

}  // namespace stepstone
