/*
 * Draws a random delay, holds the Animator off while the warm-up counts it down, and lets Shoot
 * reuse one ball for each shot. Awake turns the Animator off before Update can feed the warm-up,
 * which is what turns it on again.
 */
#include "mechanics/projectiles/Cannon.h"

#include "audio/SoundRequest.h"
#include "flow/GameManager.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/projectiles/CannonBullet.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

void Cannon::Reflect(ClassBuilder<Cannon>& c) {
    c.Field("shootParticle", &Cannon::shootParticle);
    c.Field("bullet", &Cannon::bullet).Required();
    c.Rule("thisAnim", [](const Cannon& cannon) {
        return cannon.Owner().GetComponent<Animator>() ? "" : "a cannon needs an Animator on its object";
    });
    c.Operation("Shoot", &Cannon::Shoot);
}

void Cannon::Awake() {
    thisAnim = Owner().GetComponent<Animator>();
    if (thisAnim) thisAnim->SetEnabled(false);
    warmUp.randomStartTime = GetWorld().random.Range(MinStartSeconds, MaxStartSeconds);
}

void Cannon::Start() {
    gameManager = PlaySceneManager<GameManager>(*this, "GameManager");
    CheckLevelData(*this);
}

void Cannon::Update() {
    warmUp.Tick(gameManager.Get(), thisAnim.Get(), GetWorld().time.deltaTime);
}

void Cannon::Shoot() {
    PlaySound("cannon");
    if (shootParticle) shootParticle->Play();
    if (!bullet) return;
    // The ball deactivates its own object when it resets, so it must be active again before it is
    // pushed.
    bullet->Owner().SetActive(true);
    bullet->Shoot();
}

}  // namespace stepstone
