#include "mechanics/traversal/Ladder.h"

#include <algorithm>
#include <string>

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/DataManager.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "player/PlayerController.h"
#include "ui/GameplayUI.h"

namespace stepstone {

void Ladder::Reflect(ClassBuilder<Ladder>& c) {
    c.Field("targets", &Ladder::targets).Required();
    c.Field("upStartPosition", &Ladder::upStartPosition);
    c.Rule("upStartPosition", [](const Ladder& l) { return !l.isUp || l.upStartPosition ? "" : "not set"; });
    c.Field("downStartPosition", &Ladder::downStartPosition);
    c.Rule("downStartPosition",
           [](const Ladder& l) { return l.isUp || l.downStartPosition ? "" : "not set"; });
    c.Field("isUp", &Ladder::isUp);
    c.Operation("UseLadder", &Ladder::UseLadder);
    c.Operation("EnableCollider", &Ladder::EnableCollider);
}

void Ladder::Start() {
    player = PlaySceneManager<PlayerController>(*this, "PlayerController");
    dataManager = DataManager::Instance;
    col = Owner().GetComponent<Collider>();
    CheckLevelData(*this);
}

SceneObject* Ladder::StartPoint() const {
    return (isUp ? upStartPosition : downStartPosition).Get();
}

// Any ladder's climb under way: the character passes other ladders' volumes on its way.
bool Ladder::AnyClimb() const {
    for (const Ladder* ladder : GetWorld().FindObjectsOfType<Ladder>())
        if (ladder->isUsingLadder) return true;
    return false;
}

void Ladder::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player") return;
    playerInside_ = true;
    if (AnyClimb()) return;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->ClimbLadderButton(&Owner(), true);
}

void Ladder::OnTriggerExit(SceneObject& other) {
    if (other.tag != "Player") return;
    playerInside_ = false;
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->ClimbLadderButton(&Owner(), false);
}

// A ladder missing its points offers no climb rather than carrying the character off.
void Ladder::UseLadder() {
    if (!player || !targets || !StartPoint() || AnyClimb()) return;
    if (col) col->SetEnabled(false);
    Invoke("EnableCollider", ColliderOffSeconds);
    if (GameplayUI* hud = GameplayUI::Instance.Get()) hud->ClimbLadderButton(&Owner(), false);
    player->UseLadder(true);
    player->SetPosition(StartPoint());
    // Up the face first and over the edge last (the other way round going down): the climb keeps in
    // front of the rock. The character faces the rails, seen from the ladder's foot, all the way.
    const Vec3 from = StartPoint()->Position(), to = targets->Position();
    const Vec3 foot = from.y <= to.y ? from : to;
    corner_ = {foot.x, std::max(from.y, to.y), foot.z};
    cornerPassed_ = false;
    facing_ = Owner().Parent() ? Owner().Parent()->Position() - foot : Vec3::Zero();
    facing_.y = 0;
    isUsingLadder = true;
    footsteps_ = StartRoutine(Footsteps());
}

void Ladder::EnableCollider() {
    if (col) col->SetEnabled(true);
}

void Ladder::Update() {
    if (!isUsingLadder) return;
    if (!player || !targets) return EndClimb();
    SceneObject& body = player->Owner();
    const Vec3 to = targets->Position();
    float step = ClimbSpeed * GetWorld().time.deltaTime;
    if (!cornerPassed_) {
        const float left = Distance(body.Position(), corner_);
        body.SetPosition(MoveTowards(body.Position(), corner_, step));
        cornerPassed_ = left <= step;
        step = std::max(step - left, 0.0f);
    }
    if (cornerPassed_) body.SetPosition(MoveTowards(body.Position(), to, step));
    if (facing_.x * facing_.x + facing_.z * facing_.z > 1e-8f) {
        body.LookAt(body.Position() + facing_);
        body.SetEulerAngles({0, body.EulerAngles().y, 0});
    }
    if (Distance(body.Position(), to) < ArriveDistance) EndClimb();
}

// The character steps off on the target itself, so its agent starts on the walkable surface.
void Ladder::EndClimb() {
    isUsingLadder = false;
    StopRoutine(footsteps_);
    if (!player) return;
    player->SetPosition(targets.Get());
    player->UseLadder(false);
    // The way back, passed on the climb, is offered now that the character stands by it.
    GameplayUI* hud = GameplayUI::Instance.Get();
    for (Ladder* ladder : GetWorld().FindObjectsOfType<Ladder>())
        if (ladder != this && ladder->playerInside_ && hud) hud->ClimbLadderButton(&ladder->Owner(), true);
}

Routine Ladder::Footsteps() {
    while (isUsingLadder) {
        RequestHaptic(*this, HapticKind::MediumImpact);
        PlaySound("ladder" + std::to_string(GetWorld().random.Range(1, 4)));
        co_await WaitSeconds{StepSeconds};
    }
}

}  // namespace stepstone
