/*
 * Spawns an arrow for each shot and hides the resting arrow until the reload call shows it again.
 * Awake draws the random delay and turns the Animator off; Update then feeds the shared warm-up,
 * which enables it once the delay has passed.
 */
#include "mechanics/projectiles/Crossbow.h"

#include "audio/SoundRequest.h"
#include "flow/GameManager.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/projectiles/CrossbowArrow.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

void Crossbow::Reflect(ClassBuilder<Crossbow>& c) {
    c.Field("shootParticle", &Crossbow::shootParticle);
    c.Field("bulletObject", &Crossbow::bulletObject);
    c.Field("bulletPrefab", &Crossbow::bulletPrefab).Required();
    c.Field("shootPoint", &Crossbow::shootPoint).Required();
    c.Rule("thisAnim", [](const Crossbow& bow) {
        return bow.Owner().GetComponent<Animator>() ? "" : "a crossbow needs an Animator on its object";
    });
    c.Operation("Shoot", &Crossbow::Shoot);
    c.Operation("EnableBullet", &Crossbow::EnableBullet);
}

void Crossbow::Awake() {
    thisAnim = Owner().GetComponent<Animator>();
    if (thisAnim) thisAnim->SetEnabled(false);
    warmUp.randomStartTime = GetWorld().random.Range(MinStartSeconds, MaxStartSeconds);
}

void Crossbow::Start() {
    gameManager = PlaySceneManager<GameManager>(*this, "GameManager");
    CheckLevelData(*this);
}

void Crossbow::Update() {
    warmUp.Tick(gameManager.Get(), thisAnim.Get(), GetWorld().time.deltaTime);
}

void Crossbow::Shoot() {
    if (bulletObject) bulletObject->SetActive(false);
    if (bulletPrefab) {
        // Without a shoot point the arrow starts at the bow's own position.
        const Vec3 at = (shootPoint ? *shootPoint.Get() : Owner()).Position();
        // The bow is passed as parent because the arrow takes its flight direction from its
        // parent's forward axis.
        if (SceneObject* arrow =
                GetWorld().Instantiate(*bulletPrefab.resource, at, Quat::Identity(), &Owner()))
            bullet = arrow->GetComponent<CrossbowArrow>();
    }
    PlaySound("crossbow");
    if (shootParticle) shootParticle->Play();
    if (bullet) bullet->Shoot(nullptr);
    // Forgetting the arrow keeps a later shot whose spawn fails from pushing this one a second
    // time.
    bullet.Reset();
    Invoke("EnableBullet", ReloadSeconds);
}

void Crossbow::EnableBullet() {
    if (bulletObject) bulletObject->SetActive(true);
}

}  // namespace stepstone
