/*
 * Pushes an arrow along its parent's forward axis and, on the first contact, fixes it to the
 * object hit until a delayed destroy removes it. The collider's enabled state doubles as the mark
 * that the arrow has already struck.
 */
#include "mechanics/projectiles/CrossbowArrow.h"

#include <string>

#include "audio/SoundRequest.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/PlayerController.h"

namespace stepstone {

void CrossbowArrow::Reflect(ClassBuilder<CrossbowArrow>& c) {
    c.Field("shootForce", &CrossbowArrow::shootForce);
    c.Field("collisionParticle", &CrossbowArrow::collisionParticle);
}

void CrossbowArrow::Awake() {
    thisTransform = &Owner();
    thisRB = Owner().GetComponent<Rigidbody>();
    thisCol = Owner().GetComponent<Collider>();
}

void CrossbowArrow::Shoot(SceneObject* /*target*/) {
    PlaySound("arrow" + std::to_string(GetWorld().random.Range(0, 5)));
    const SceneObject* bow = Owner().Parent();
    if (thisRB) thisRB->AddForce((bow ? bow->Forward() : Owner().Forward()) * shootForce, ForceMode::Impulse);
    // The bow spawns the arrow with the identity rotation; zero local angles line it up with its
    // parent.
    Owner().SetLocalEulerAngles({0, 0, 0});
}

void CrossbowArrow::OnCollisionEnter(const Collision& collision) {
    SceneObject* other = collision.other;
    // A second contact reported after the first finds the collider off and is dropped, so the
    // arrow hits once.
    if (!other || (thisCol && !thisCol->IsEnabled())) return;
    if (thisCol) thisCol->SetEnabled(false);
    if (PlayerController* player = other->GetComponent<PlayerController>()) {
        player->HitBy(LossCause);
        PlaySound("arrowhitflesh");
    } else {
        PlaySound("arrowhitwood");
    }
    Owner().SetParent(other, true);
    // A kinematic body no longer answers to forces, so the arrow can stay with its new parent.
    if (thisRB) thisRB->isKinematic = true;
    if (collisionParticle) {
        collisionParticle->Owner().SetPosition(other->Position());
        collisionParticle->Play();
    }
    GetWorld().Destroy(&Owner(), StuckSeconds);
}

}  // namespace stepstone
