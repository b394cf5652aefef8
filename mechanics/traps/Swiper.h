#pragma once
// A swiping blade: deadly at every moment of its sweep, and it throws the character away.

#include "platform/core/Reflection.h"

namespace stepstone {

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
