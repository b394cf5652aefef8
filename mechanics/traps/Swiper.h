#pragma once
// A swiping blade: deadly at every moment of its sweep, and it throws the character away.

#include <cmath>

#include "platform/core/Reflection.h"

namespace stepstone {

// How far into its loop a blade turning `degreesPerSecond` about the vertical is when its rotor stands
// turned by `rotation`: the loop begins as the rotor's x axis lies along the world's, and a watcher
// (a replay, the level solver) times a walk past it by this clock.
inline float SweepSeconds(const Quat& rotation, float degreesPerSecond) {
    const Vec3 blade = rotation * Vec3{1, 0, 0}, ahead = Quat::AngleAxis(90, Vec3::Up()) * Vec3{1, 0, 0};
    const float degrees = std::atan2(Dot(blade, ahead), blade.x) / kDegToRad;
    const float length = 360 / std::abs(degreesPerSecond);
    return std::fmod(std::fmod(degrees / degreesPerSecond, length) + length, length);
}

class Swiper final : public Behaviour {
    STEPSTONE_COMPONENT(Swiper)
  public:
    static void Reflect(ClassBuilder<Swiper>& c);

    static constexpr const char* LossCause = "a swiper";
    static constexpr float KnockBackFactor = -15;

    void GameOver();

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace stepstone
