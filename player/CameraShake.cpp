/*
 * Shakes a local position, a local rotation or a camera's projection with noise scaled by a fading
 * amplitude. Update turns a request flag into a routine that advances once a frame and puts the
 * resting state back at its end. Position and rotation shakes build on the pose stored in
 * OnEnable, so a move made while the component is enabled is overwritten by the next such shake.
 */
#include "player/CameraShake.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

void CameraShake::Reflect(ClassBuilder<CameraShake>& c) {
    c.Field("duration", &CameraShake::duration);
    c.Field("speed", &CameraShake::speed);
    c.Field("magnitude", &CameraShake::magnitude);
    c.Field("damper", &CameraShake::damper);
    c.Field("testPosition", &CameraShake::testPosition);
    c.Field("testRotation", &CameraShake::testRotation);
    c.Field("testProjection", &CameraShake::testProjection);
}

Curve CameraShake::DefaultDamper() {
    Curve curve;
    curve.AddKey({0, 1, 0, 0});
    curve.AddKey({0.9f, 0.33f, -2, -2});
    curve.AddKey({1, 0, -5.65f, -5.65f});
    return curve;
}

namespace {

// A fixed shuffle of 0..255, so the noise is the same on every run and every machine.
std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    uint32_t state = 0x2545F491u;
    // Swapping each entry with one at or below it keeps every value exactly once.
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the higher ones are
        // used.
        const auto j = static_cast<std::size_t>((state >> 8) % static_cast<uint32_t>(i + 1));
        std::swap(p[static_cast<std::size_t>(i)], p[j]);
    }
    // The second half repeats the first, so a lookup of up to 255 + 255 + 1 = 511 needs no
    // wrapping.
    for (std::size_t i = 0; i < 256; ++i) p[i + 256] = p[i];
    return p;
}

float Fade(float t) {
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring noise cells join without a
    // kink; 0.5 stays 0.5.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Dot product of the offset with one of eight gradient directions.
float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

float CameraShake::PerlinNoise(float x, float y) {
    static const std::array<uint8_t, 512> p = MakePermutation();
    const float fx = std::floor(x), fy = std::floor(y);
    // Cells wrap every 256 units, negative ones too: -1 becomes 255.
    const auto xi = static_cast<std::size_t>(static_cast<int64_t>(fx) & 255);
    const auto yi = static_cast<std::size_t>(static_cast<int64_t>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    // Hashes the corner's own grid position, so cells that share a corner get the same gradient
    // there.
    const auto corner = [&](std::size_t cx, std::size_t cy) { return p[p[xi + cx] + yi + cy]; };
    const float bottom = Lerp(Gradient(corner(0, 0), dx, dy), Gradient(corner(1, 0), dx - 1, dy), u);
    const float top = Lerp(Gradient(corner(0, 1), dx, dy - 1), Gradient(corner(1, 1), dx - 1, dy - 1), u);
    // The raw noise lies within about -1..1; shift it to about 0..1.
    return Clamp01((Lerp(bottom, top, v) + 1) * 0.5f);
}

float CameraShake::Amplitude(float elapsed, float shakeDuration) const {
    // Also keeps the division below from a zero duration.
    if (damper.keys.empty() || shakeDuration <= 0) return magnitude;
    // With the defaults, 1.8 s into 2 s is 0.9 of the curve, so the amplitude is 2 * 0.33 = 0.66.
    return magnitude * damper.Evaluate(elapsed / shakeDuration);
}

void CameraShake::OnEnable() {
    originalPos = Owner().localPosition;
    originalRot = Owner().localRotation;
}

void CameraShake::Update() {
    // Test keys for the developer only: a player pressing Space must not see the level jump.
    const World& world = GetWorld();
    if (world.devKeys) {
        if (world.input.GetKeyDown("P")) testPosition = true;
        if (world.input.GetKeyDown("R")) testRotation = true;
        if (world.input.GetKeyDown("Space")) testProjection = true;
    }
    // With reduced motion on, a requested shake is dropped.
    if (DataManager::ReducedMotion()) testPosition = testRotation = testProjection = false;
    // At most one shake starts per frame; a new one cuts the running one short where it is.
    if (testPosition) {
        // Only the flag acted on is cleared. If two are set together, the second starts on the
        // next frame and replaces the first.
        testPosition = false;
        StopAllRoutines();
        StartRoutine(ShakePosition());
    } else if (testRotation) {
        testRotation = false;
        StopAllRoutines();
        StartRoutine(ShakeRotation());
    } else if (testProjection) {
        testProjection = false;
        StopAllRoutines();
        StartRoutine(ShakeProjection(GetWorld().MainCamera()));
    }
}

Routine CameraShake::ShakePosition() {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += GetWorld().time.deltaTime;
        const float m = Amplitude(elapsed, duration);
        // The clock walks through the noise along two different lines, so x and y move
        // independently. Subtracting m / 2 centres the result: with m at 2 the offset stays within
        // -1 to 1.
        const auto t = static_cast<float>(GetWorld().time.time) * speed;
        Owner().SetLocalPosition({originalPos.x + m * PerlinNoise(t, 0) - m / 2,
                                  originalPos.y + m * PerlinNoise(0, t) - m / 2, originalPos.z});
        co_await NextFrame{};
    }
    Owner().SetLocalPosition(originalPos);
}

Routine CameraShake::ShakeRotation() {
    const Vec3 angles = originalRot.ToEulerDegrees();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += GetWorld().time.deltaTime;
        const float m = Amplitude(elapsed, duration);
        const auto t = static_cast<float>(GetWorld().time.time) * speed;
        // The third angle follows another line through the noise at half the pace.
        Owner().SetLocalRotation(Quat::Euler(angles.x + m * PerlinNoise(t, 0) - m / 2,
                                             angles.y + m * PerlinNoise(0, t) - m / 2,
                                             angles.z + m * PerlinNoise(0.5f, t * 0.5f) - m / 2));
        co_await NextFrame{};
    }
    // Restores the stored quaternion itself, not one rebuilt from Euler angles.
    Owner().SetLocalRotation(originalRot);
}

// Shifts the image by editing the lens-shift terms of the projection, in units of the near plane's size.
Routine CameraShake::ShakeProjection(Ref<Camera> camera) {
    float elapsed = 0;
    while (elapsed < duration && camera) {
        elapsed += GetWorld().time.deltaTime;
        const float m = Amplitude(elapsed, duration);
        const auto t = static_cast<float>(GetWorld().time.time) * speed;
        // The near plane's height, which turns a shift into clip units that span 2. With a near
        // clip of 0.3 and a 60-degree view it is about 0.346, so a shift of 0.1 gives about 0.58.
        const float h = 2 * camera->nearClip * std::tan(camera->fieldOfView * 0.5f * kDegToRad);
        Mat4 projection = camera->ProjectionMatrix();
        // The terms are assigned, not added to, so the last frame's shift does not pile up.
        projection.At(0, 2) = (m * PerlinNoise(t, 0) - m / 2) * 2 / (h * camera->Aspect());
        projection.At(1, 2) = (m * PerlinNoise(0, t) - m / 2) * 2 / h;
        camera->SetProjectionMatrix(projection);
        co_await NextFrame{};
    }
    // The camera may have gone while the routine waited, so it is tested again.
    if (camera) camera->ResetProjectionMatrix();
}

}  // namespace stepstone
