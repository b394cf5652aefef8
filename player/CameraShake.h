#pragma once
// Camera shakes for testing and tuning: of the local position, the local rotation, or the projection
// (a lens shift that moves the image without moving the camera). Smooth noise drives each shake and a
// damping curve fades it over its duration. Keys P, R and Space, or the three test flags, start one.

#include "platform/core/Curve.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Camera;

class CameraShake final : public Behaviour {
    STEPSTONE_COMPONENT(CameraShake)
  public:
    static void Reflect(ClassBuilder<CameraShake>& c);

    float duration = 2;
    float speed = 20;
    float magnitude = 2;
    // Full strength at the start, a third at 90 % of the duration, nothing at the end. An empty curve
    // keeps the full strength throughout.
    Curve damper = DefaultDamper();
    bool testPosition = false;
    bool testRotation = false;
    bool testProjection = false;
    Vec3 originalPos;
    Quat originalRot;

    static Curve DefaultDamper();
    // Smooth 2D gradient noise, about 0 to 1, the same for the same point.
    static float PerlinNoise(float x, float y);
    // The amplitude after `elapsed` seconds of a shake of `shakeDuration`.
    float Amplitude(float elapsed, float shakeDuration) const;

    void OnEnable() override;
    void Update() override;

  private:
    Routine ShakePosition();
    Routine ShakeRotation();
    Routine ShakeProjection(Ref<Camera> camera);
};

}  // namespace stepstone
