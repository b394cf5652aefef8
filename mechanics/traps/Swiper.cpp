/*
 * Reports a loss when the Player object collides with the blade, then knocks it back; collisions
 * without an object or with anything else are ignored.
 */
#include "mechanics/traps/Swiper.h"

#include "mechanics/traps/FatalContact.h"

namespace stepstone {

void Swiper::Reflect(ClassBuilder<Swiper>& c) {
    c.Operation("GameOver", &Swiper::GameOver);
}

void Swiper::OnCollisionEnter(const Collision& collision) {
    if (!collision.other || collision.other->tag != "Player") return;
    FatalContact(*this, LossCause, HapticKind::HeavyImpact);
    KnockBack(collision, KnockBackFactor);
}

void Swiper::GameOver() {
    ReloadLevel();
}

}  // namespace stepstone
