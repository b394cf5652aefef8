/*
 * Kills the player on contact, but just while canHit is set; EnableHit and DisableHit switch that
 * flag and the collider together. The loss goes through FatalContact, whose delayed GameOver call
 * comes back to this object to reload the level.
 */
#include "mechanics/traps/Hammer.h"

#include "audio/SoundRequest.h"
#include "flow/GameManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/traps/FatalContact.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"

namespace stepstone {

void Hammer::Reflect(ClassBuilder<Hammer>& c) {
    c.Field("hitParticleEffect", &Hammer::hitParticleEffect);
    c.Rule("thisAnim", [](const Hammer& hammer) {
        return hammer.Owner().GetComponent<Animator>() ? "" : "a hammer needs an Animator on its object";
    });
    c.Operation("HammerDrop", &Hammer::HammerDrop);
    c.Operation("EnableHit", &Hammer::EnableHit);
    c.Operation("DisableHit", &Hammer::DisableHit);
    c.Operation("GameOver", &Hammer::GameOver);
}

void Hammer::Awake() {
    thisCollider = Owner().GetComponent<Collider>();
}

void Hammer::Start() {
    CheckLevelData(*this);
}

void Hammer::EnableHit() {
    canHit = true;
    if (thisCollider) thisCollider->SetEnabled(true);
}

void Hammer::DisableHit() {
    canHit = false;
    if (thisCollider) thisCollider->SetEnabled(false);
}

// The level's build-up swings the hammer silently.
void Hammer::HammerDrop() {
    const GameManager* game = GameManager::Instance.Get();
    // Without a game manager the drop still sounds.
    if (game && game->gameState == GameState::Intro) return;
    PlaySound("hammer");
    if (hitParticleEffect) hitParticleEffect->Play();
}

void Hammer::OnCollisionEnter(const Collision& collision) {
    // Testing the flag as well refuses a contact that is delivered after DisableHit.
    if (!canHit || !collision.other || collision.other->tag != "Player") return;
    FatalContact(*this, LossCause, HapticKind::Failure);
    // Comes after FatalContact has disabled the agent, which could otherwise steer the body
    // against the push.
    KnockBack(collision, KnockBackFactor);
}

void Hammer::GameOver() {
    ReloadLevel();
}

}  // namespace stepstone
