/*
 * Ends the level for a caught player: switches off the agent, reports the loss and its cause, and
 * schedules the reload on the trap. A missing player or game manager skips just its own step.
 */
#include "mechanics/traps/FatalContact.h"

#include "audio/HapticFeedback.h"
#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

namespace stepstone {

void FatalContact(Behaviour& trap, const std::string& cause, HapticKind haptic) {
    if (PlayerController* player = PlayerController::Instance.Get())
        if (player->agent) player->agent->SetEnabled(false);
    if (GameManager* game = GameManager::Instance.Get()) game->LoseLevel(cause);
    RequestHaptic(trap, haptic);
    // The delayed call goes by name, so the trap has to offer a GameOver operation that ends in
    // ReloadLevel.
    trap.Invoke("GameOver", GameOverSeconds);
}

void KnockBack(const Collision& collision, float factor) {
    if (PlayerController* player = PlayerController::Instance.Get())
        if (player->rb) player->rb->AddForce(collision.impulse * factor, ForceMode::Impulse);
}

void ReloadLevel() {
    if (GameManager* game = GameManager::Instance.Get()) game->ChangeLevel("PlayScene");
}

}  // namespace stepstone
