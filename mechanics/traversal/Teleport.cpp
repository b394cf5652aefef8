/*
 * Sends the character to a target as a travelling particle. The trigger volume only shows or hides
 * the HUD button; TeleportPlayer hides the character and sets isTeleporting, Update moves the
 * particle while that flag is set, and Arrive brings the character back at the target. What
 * TeleportPlayer switches off, Arrive has to switch on again.
 */
#include "mechanics/traversal/Teleport.h"

#include "audio/SoundRequest.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "player/PlayerController.h"
#include "services/PlayAchievements.h"
#include "ui/GameplayUI.h"

namespace stepstone {

void Teleport::Reflect(ClassBuilder<Teleport>& c) {
    c.Field("teleportParticle", &Teleport::teleportParticle).Required();
    c.Field("target", &Teleport::target).Required();
    c.Operation("TeleportPlayer", &Teleport::TeleportPlayer);
}

void Teleport::Start() {
    player = PlaySceneManager<PlayerController>(*this, "PlayerController");
    gameplayUI = PlaySceneManager<GameplayUI>(*this, "GameplayUI");
    CheckLevelData(*this);
}

void Teleport::OnTriggerEnter(SceneObject& other) {
    if (other.tag == "Player") ShowButton(true);
}

void Teleport::OnTriggerExit(SceneObject& other) {
    if (other.tag == "Player") ShowButton(false);
}

void Teleport::ShowButton(bool shown) {
    if (gameplayUI) gameplayUI->TeleportButton(&Owner(), shown);
}

// Without a target the character would stay hidden for good; such a teleport does nothing.
void Teleport::TeleportPlayer() {
    if (!player || !target || !teleportParticle || isTeleporting) return;
    // Counted after the checks above, so a refused press or one made during a journey adds
    // nothing.
    if (PlayAchievements* achievements = PlayAchievements::Instance.Get()) achievements->IncrementTeleport();
    isTeleporting = true;
    // The agent and the controller stop before the character is hidden, and stay off until Arrive.
    if (player->agent) player->agent->SetEnabled(false);
    player->SetEnabled(false);
    teleportParticle->SetActive(true);
    player->Owner().SetActive(false);
    ShowButton(false);
    PlaySound("teleportmove");
    PlaySound("teleportstart");
}

void Teleport::Update() {
    if (!isTeleporting || !target || !teleportParticle) return;
    const Vec3 to = target->Position();
    teleportParticle->SetPosition(
        MoveTowards(teleportParticle->Position(), to, TravelSpeed * GetWorld().time.deltaTime));
    if (Distance(teleportParticle->Position(), to) < ArriveDistance) Arrive();
}

void Teleport::Arrive() {
    // Cleared first, so Update stops moving the particle and a new teleport can be accepted.
    isTeleporting = false;
    if (player) {
        // The character is moved while still hidden, so it is never shown at the place it left.
        // Its controller and agent come on last, when it already stands at the target.
        player->SetPosition(target.Get());
        player->Owner().SetActive(true);
    }
    teleportParticle->SetActive(false);
    // Back to the teleport itself, so the next journey starts from here and not from the target.
    teleportParticle->SetPosition(Owner().Position());
    if (player) {
        player->SetEnabled(true);
        if (player->agent) player->agent->SetEnabled(true);
    }
    StopSound("teleportmove");
    PlaySound("teleportstart");
}

}  // namespace stepstone
