/*
 * Offers a HUD button while the player is near and, once fired, plays the whole blast as one
 * coroutine. Start copies the wire's points, which give the spark its path and the explosion its
 * place. Fire moves the spark along them, then waits 0.3, 0.7 and 2 s before the blast, the
 * level's reactions and the clean-up, so the clean-up comes 3 s after the spark arrives.
 * isTriggered turns away later attempts, and isFizzing lets OnDestroy stop the sound if the run is
 * cut short.
 */
#include "mechanics/traps/Detonator.h"

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Render.h"
#include "ui/GameplayUI.h"

namespace stepstone {
namespace {

// Squared distance below which a point counts as reached, which is 0.00001 units.
constexpr float ReachedSquared = 1e-10f;

}  // namespace

void Detonator::Reflect(ClassBuilder<Detonator>& c) {
    c.Field("electricityParticle", &Detonator::electricityParticle).Required();
    c.Field("lr", &Detonator::lr);
    c.Rule("lr",
           [](const Detonator& d) { return d.lr && !d.lr->positions.empty() ? "" : "a wire needs a point"; });
    c.Field("explodeParticle", &Detonator::explodeParticle);
    c.Field("dynamite", &Detonator::dynamite).Required();
    c.Field("OnExplodeEvent", &Detonator::OnExplodeEvent);
    c.Field("OnAfterExplodeEvent", &Detonator::OnAfterExplodeEvent);
    c.Operation("Detonate", &Detonator::Detonate);
    c.Operation("DisableExplosion", &Detonator::DisableExplosion);
}

void Detonator::Start() {
    thisAnim = Owner().GetComponent<Animator>();
    if (lr) poss = lr->positions;
    CheckLevelData(*this);
    // Needs the copy of the points made above. Wire points serve as local positions here and for
    // the spark, so both need parents that share the wire's space.
    if (explodeParticle && !poss.empty()) explodeParticle->Owner().SetLocalPosition(poss.back());
}

void Detonator::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isTriggered) return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->DetonatorButton(&Owner(), true);
}

void Detonator::OnTriggerExit(SceneObject& other) {
    if (other.tag != "Player") return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->DetonatorButton(&Owner(), false);
}

void Detonator::Detonate() {
    if (isTriggered) return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->DetonatorButton(&Owner(), false);
    StartRoutine(Fire());
}

void Detonator::DisableExplosion() {
    if (explodeParticle) explodeParticle->Owner().SetActive(false);
}

// A level reloaded while the spark runs takes the detonator with it; its fuse must not hiss on.
void Detonator::OnDestroy() {
    if (isFizzing) StopSound("dynamitestart");
}

Routine Detonator::Fire() {
    isTriggered = true;
    if (thisAnim) thisAnim->SetTrigger("Trigger");
    PlaySound("dynamitestart");
    isFizzing = true;
    SceneObject* spark = electricityParticle.Get();
    if (spark) spark->SetActive(true);
    co_await WaitSeconds{SparkDelay};

    // A steady pace along the wire; a point reached hands over to the next within the same frame.
    for (std::size_t next = 0; spark && next < poss.size();) {
        float step = SparkSpeed * GetWorld().time.deltaTime;
        while (next < poss.size()) {
            const Vec3 toPoint = poss[next] - spark->localPosition;
            const float distance = toPoint.Length();
            if (distance * distance < ReachedSquared) {
                ++next;
                continue;
            }
            // With 0.1 left to travel and a point 0.04 away, the spark lands on the point and
            // spends the other 0.06 towards the next one, so corners cost no speed.
            if (distance <= step) {
                spark->SetLocalPosition(poss[next]);
                step -= distance;
                ++next;
                continue;
            }
            spark->SetLocalPosition(spark->localPosition + toPoint * (step / distance));
            break;
        }
        // Reaching the last point goes straight on to the fuse without waiting another frame.
        if (next < poss.size()) co_await NextFrame{};
    }
    StopSound("dynamitestart");
    isFizzing = false;
    co_await WaitSeconds{FuseSeconds};

    RequestHaptic(*this, HapticKind::SoftImpact);
    if (explodeParticle) {
        explodeParticle->Stop();
        explodeParticle->Play();
    }
    if (dynamite) dynamite->SetActive(false);
    if (spark) spark->SetActive(false);
    PlaySound("cannon");
    co_await WaitSeconds{ExplodeEventSeconds};

    PlaySound("door");
    RequestHaptic(*this, HapticKind::SoftImpact);
    OnExplodeEvent.Run();
    co_await WaitSeconds{AfterExplodeSeconds};

    DisableExplosion();
    // The reactions started 2 s earlier, so what they have moved by now counts in the new walkable
    // area. The actions that follow come after the rebuild call.
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
    OnAfterExplodeEvent.Run();
    co_await NextFrame{};
}

}  // namespace stepstone
