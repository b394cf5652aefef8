/*
 * Slides a list of steps into place one by one, then rebuilds the walkable area. The first entry
 * by the character sets hasTriggerd, turns the collider off and starts the routine, which spreads
 * the motion over frames.
 */
#include "mechanics/traversal/StairsChapter4.h"

#include <string>

#include "audio/SoundRequest.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

void StairsChapter4::Reflect(ClassBuilder<StairsChapter4>& c) {
    c.Field("steps", &StairsChapter4::steps);
}

void StairsChapter4::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || hasTriggerd) return;
    hasTriggerd = true;
    if (Collider* col = Owner().GetComponent<Collider>()) col->SetEnabled(false);
    StartRoutine(SlideSteps());
}

// Each step slides in along its local z, to z = 0.
Routine StairsChapter4::SlideSteps() {
    for (const Ref<SceneObject>& step : steps) {
        // An empty entry is skipped without a sound or a wait.
        if (!step) continue;
        PlaySound("stair" + std::to_string(GetWorld().random.Range(1, 6)));
        targetPosition = {step->localPosition.x, step->localPosition.y, 0};
        step->SetActive(true);
        // At 0.02 s a frame each pass covers 40% of the distance left: from z = 1 to 0.6, 0.36 and
        // so on, under 0.05 after six passes. The step is tested again each time because it may be
        // gone after a wait.
        while (step && Distance(step->localPosition, targetPosition) > InPlaceDistance) {
            step->SetLocalPosition(
                Lerp(step->localPosition, targetPosition, Clamp01(SlideRate * GetWorld().time.deltaTime)));
            co_await NextFrame{};
        }
    }
    // The flight is in place: the character may walk up it now.
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
    co_await NextFrame{};
}

}  // namespace stepstone
