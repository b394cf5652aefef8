#pragma once
// Vectors, rotations, matrices and colours for the runtime.
//
// World space is left-handed: x right, y up, z forward. Angles are degrees wherever they cross the API.
// A positive rotation about an axis turns clockwise when looking from the axis' positive end toward the
// origin, so +90 degrees about y takes forward to right.

#include <limits>

namespace stepstone {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// One more, but never past the largest int: counters read back from saved data may already stand there.
constexpr int IncrementSaturated(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
}

struct Vec2 {
    float x = 0, y = 0;

    float Length() const;
    float SqrMagnitude() const { return x * x + y * y; }
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator*(float s, Vec2 a) {
    return a * s;
}
inline Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}
inline bool operator==(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    float Length() const;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Vectors too short to carry a direction come back as zero rather than amplified noise.
    Vec3 Normalized() const;

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static Vec3 Zero() { return {0, 0, 0}; }
    static Vec3 One() { return {1, 1, 1}; }
    static Vec3 Up() { return {0, 1, 0}; }
    static Vec3 Forward() { return {0, 0, 1}; }
    static Vec3 Right() { return {1, 0, 0}; }
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
inline Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
inline Vec3& operator-=(Vec3& a, Vec3 b) {
    return a = a - b;
}
inline Vec3& operator*=(Vec3& a, float s) {
    return a = a * s;
}
inline Vec3& operator/=(Vec3& a, float s) {
    return a = a / s;
}
inline bool operator==(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(Vec3 a, Vec3 b) {
    return !(a == b);
}

float Dot(Vec3 a, Vec3 b);
// The usual component formula; in this left-handed frame Cross(Up, Forward) is Right.
Vec3 Cross(Vec3 a, Vec3 b);
float Distance(Vec3 a, Vec3 b);
// Whether two points count as the same place: squared distance below 1e-10, so the last step of an
// approach that only closes in by a fraction each frame still arrives.
inline bool SamePlace(Vec3 a, Vec3 b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);  // never overshoots the target
Vec3 Scale(Vec3 a, Vec3 b);                                   // component-wise product

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to 0..1
float MoveTowards(float current, float target, float maxDelta);
// Nearest whole number; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float v);
// Shortest signed turn from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// `t` wrapped into [0, length); 0 for a non-positive length.
float Repeat(float t, float length);

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat Identity() { return {0, 0, 0, 1}; }
    // Turns about z first, then x, then y:
    // Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z);
    static Quat AngleAxis(float degrees, Vec3 axis);  // identity for a zero axis
    // Turns (0,0,1) onto `forward` with the local up as close to `up` as possible; identity for a zero
    // forward.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);

    // Inverse of Euler(): each angle in [0, 360). At gimbal lock (x = +-90) the whole turn goes into y.
    Vec3 ToEulerDegrees() const;
    Quat Inverse() const;
    Quat Normalized() const;  // identity for a zero quaternion
};

// Hamilton product: (a * b) * v == a * (b * v).
Quat operator*(Quat a, Quat b);
Vec3 operator*(Quat q, Vec3 v);
inline bool operator==(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
float Dot(Quat a, Quat b);
float Angle(Quat a, Quat b);          // degrees between the two orientations, 0..180
Quat Slerp(Quat a, Quat b, float t);  // t clamped to 0..1; always takes the shorter way round
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Red() { return {1, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
};

inline bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
Color Lerp(Color a, Color b, float t);  // t clamped to 0..1

// 4x4 matrix for column vectors (M * v), stored column-major: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat q);
    static Mat4 Scale(Vec3 s);
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);  // scale, then rotate, then translate
    // Projection for a view space looking along +z, with OpenGL clip depth: z_ndc is -1 on the near plane
    // and +1 on the far plane. Clip w is the view-space z.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    Mat4 Inverse() const;                 // identity if singular
    Vec3 MultiplyPoint(Vec3 p) const;     // projective: divides by w unless w is 0
    Vec3 MultiplyPoint3x4(Vec3 p) const;  // affine: ignores the bottom row
    Vec3 MultiplyVector(Vec3 v) const;    // upper 3x3 only, no translation
    Vec4 operator*(Vec4 v) const;
};

Mat4 operator*(Mat4 a, Mat4 b);

struct Ray {
    Vec3 origin;
    Vec3 direction;

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Everything the screen conversions need to know about a camera.
// Screen space is in pixels with the origin at the bottom-left and y up; a screen point's z is its
// distance along the camera's forward axis in world units.
struct CameraPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    float screenWidth = 720;
    float screenHeight = 1280;
};

// World to camera space, where +z is the camera's forward, +y its up and +x its right.
Mat4 ViewMatrix(const CameraPose& c);
Mat4 ProjectionMatrix(const CameraPose& c);
// The projection is passed in rather than rebuilt so a camera's custom matrix (e.g. lens shift) is honoured.
Vec3 WorldToScreenPoint(const CameraPose& c, const Mat4& projection, Vec3 world);
Vec3 ScreenToWorldPoint(const CameraPose& c, const Mat4& projection, Vec3 screen);
// Starts on the near plane; the direction is normalized.
Ray ScreenPointToRay(const CameraPose& c, const Mat4& projection, Vec2 screen);

}  // namespace stepstone
