/*
 * Blows up through Explode by either route: a collision with the player calls it here, and a laser
 * can call it through the LaserTarget interface. Awake hides the bar, and UpdateHealth sets its
 * fill without showing it.
 */
#include "mechanics/traps/Bomb.h"

#include "audio/SoundRequest.h"
#include "mechanics/traps/FatalContact.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace stepstone {

void Bomb::Reflect(ClassBuilder<Bomb>& c) {
    c.Field("healthImage", &Bomb::healthImage);
    c.Field("canvas", &Bomb::canvas);
    c.Field("explodeEffect", &Bomb::explodeEffect);
    c.Field("bombLight", &Bomb::bombLight);
    c.Operation("Explode", &Bomb::Explode);
}

void Bomb::Awake() {
    if (canvas) canvas->SetActive(false);
}

void Bomb::LateUpdate() {
    if (canvas) PlayerHealth::PinBar(*canvas, Owner().Position() + Vec3{0, BarHeight, 0});
}

void Bomb::UpdateHealth(float currentValue, float maxValue) {
    // A current value of 1.5 out of 3 fills half the bar; a maximum of zero leaves the fill as it
    // was.
    if (healthImage && maxValue > 0) healthImage->fillAmount = currentValue / maxValue;
}

void Bomb::Explode() {
    if (explodeEffect) {
        // A child effect would go inactive with the bomb below, so it is detached before it plays.
        explodeEffect->Owner().SetParent(nullptr, true);
        explodeEffect->Play();
    }
    if (bombLight) bombLight->SetActive(true);
    PlaySound("cannon");
    Owner().SetActive(false);
}

void Bomb::OnCollisionEnter(const Collision& collision) {
    PlayerController* player = collision.other ? collision.other->GetComponent<PlayerController>() : nullptr;
    if (!player) return;
    Explode();
    player->HitBy(LossCause);
    KnockBack(collision, KnockBackFactor);
}

}  // namespace stepstone
