/*
 * Answers the triggers the marker enters: the tag of the other object picks either a new height
 * for the marker or, for the player, an animation followed by delayed destruction.
 */
#include "player/PathIconHandler.h"

#include "flow/DataManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace stepstone {

void PathIconHandler::Reflect(ClassBuilder<PathIconHandler>&) {}

// Each surface lifts the marker by its own height rule; the last surface entered wins.
void PathIconHandler::OnTriggerEnter(SceneObject& other) {
    const std::string& tag = other.tag;
    const float y = other.Position().y;
    const float height = other.localScale.y;
    if (tag == "Player") {
        Reached();
    } else if (tag == "Ground") {
        // Without a DataManager the scale rule applies; in chapter 3 the lift is fixed, whatever
        // the ground's scale.
        const bool tallGround = DataManager::Instance && DataManager::Instance->chapterCount == 3;
        SetHeight(tallGround ? y + TallGroundHeight : y + height / 1.8f);
    } else if (tag == "MoveableGround" || tag == "Wall") {
        // With y 2 and height 1.8 the marker goes to 3, a little above half the height.
        SetHeight(y + height / 1.8f);
    } else if (tag == "ObjectChecker") {
        SetHeight(y + height / 1.5f);
    }
}

void PathIconHandler::Reached() {
    if (Animator* anim = Owner().GetComponentInChildren<Animator>()) anim->Play("Inverse");
    GetWorld().Destroy(&Owner(), FoldAwaySeconds);
}

void PathIconHandler::SetHeight(float y) {
    Vec3 p = Owner().Position();
    p.y = y;
    Owner().SetPosition(p);
}

}  // namespace stepstone
