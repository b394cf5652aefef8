/*
 * Runs one ball through a repeating cycle: an impulse sends it off, a collision hides it and
 * schedules the reset, and the reset puts it back, inactive, ready for the next shot. Awake
 * records the rest position and the components that the cycle switches off and on.
 */
#include "mechanics/projectiles/CannonBullet.h"

#include "audio/SoundRequest.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/PlayerController.h"
#include "services/PlayAchievements.h"

namespace stepstone {

void CannonBullet::Reflect(ClassBuilder<CannonBullet>& c) {
    c.Field("shootForce", &CannonBullet::shootForce);
    c.Field("collisionParticle", &CannonBullet::collisionParticle);
    c.Operation("Shoot", &CannonBullet::Shoot);
    c.Operation("ResetObject", &CannonBullet::ResetObject);
}

void CannonBullet::Awake() {
    thisRB = Owner().GetComponent<Rigidbody>();
    thisMesh = Owner().GetComponentInChildren<MeshRenderer>(true);
    thisCollider = Owner().GetComponent<Collider>();
    startPos = Owner().localPosition;
}

void CannonBullet::Shoot() {
    if (thisRB) thisRB->AddForce(-Owner().Forward() * shootForce, ForceMode::Impulse);
}

void CannonBullet::OnCollisionEnter(const Collision& collision) {
    SceneObject* other = collision.other;
    if (!other) return;
    if (PlayerController* player = other->GetComponent<PlayerController>()) {
        player->HitBy(LossCause);
        if (PlayAchievements* achievements = PlayAchievements::Instance.Get()) achievements->HitBycannon();
    }
    if (collisionParticle) {
        collisionParticle->Owner().SetPosition(other->Position());
        collisionParticle->Play();
        // Detached so that the effect stays at the impact when the ball is deactivated and moved
        // back; ResetObject attaches it again.
        collisionParticle->Owner().SetParent(nullptr, true);
    }
    PlaySound("bullet");
    if (thisMesh) thisMesh->SetEnabled(false);
    // With its collider off, the hidden ball makes no further contacts while it waits for the
    // reset.
    if (thisCollider) thisCollider->SetEnabled(false);
    Invoke("ResetObject", ResetSeconds);
}

void CannonBullet::ResetObject() {
    SceneObject& ball = Owner();
    ball.SetLocalEulerAngles({0, 0, 0});
    // The next shot's impulse adds to whatever velocity is left, so the ball has to start from
    // rest.
    if (thisRB) thisRB->SetVelocity({});
    ball.SetActive(false);
    ball.SetLocalPosition(startPos);
    if (collisionParticle) collisionParticle->Owner().SetParent(&ball, true);
    if (thisMesh) thisMesh->SetEnabled(true);
    if (thisCollider) thisCollider->SetEnabled(true);
}

}  // namespace stepstone
