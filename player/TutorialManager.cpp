/*
 * Runs a configured action list when one of several enabled conditions is met: a game state seen
 * while polling, a trigger entry, or a direct call.
 */
#include "player/TutorialManager.h"

#include "flow/GameManager.h"

namespace stepstone {

void TutorialManager::Reflect(ClassBuilder<TutorialManager>& c) {
    c.Field("isOnTrigger", &TutorialManager::isOnTrigger);
    c.Field("isOnGamePlaying", &TutorialManager::isOnGamePlaying);
    c.Field("isCameraRotation", &TutorialManager::isCameraRotation);
    c.Field("nextTutorial", &TutorialManager::nextTutorial);
    c.Operation("InvokeEvenetNOW", &TutorialManager::InvokeEvenetNOW);
}

void TutorialManager::InvokeEvenetNOW() {
    nextTutorial.Run();
}

// The camera waits fire once each: their flag is cleared when they fire.
void TutorialManager::Update() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    if (isOnGamePlaying && game->gameState == GameState::CameraRotation) {
        nextTutorial.Run();
        isOnGamePlaying = false;
    }
    // Clearing the flag before running means an action that sets it again leaves this wait armed.
    if (isCameraRotation && game->gameState == GameState::Playing) {
        isCameraRotation = false;
        nextTutorial.Run();
    }
}

// Unlike the camera waits, this flag is not cleared, so a later entry by a matching object runs
// the actions again.
void TutorialManager::OnTriggerEnter(SceneObject& other) {
    if (!isOnTrigger) return;
    if (other.tag == "Player" || other.tag == "TriggerTutorial") nextTutorial.Run();
}

}  // namespace stepstone
