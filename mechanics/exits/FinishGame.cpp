/*
 * Handles the character's first touch in one of two ways: with shouldFinish set it moves the game
 * to Finished and finishes the level, otherwise it only sets the animator's flag.
 */
#include "mechanics/exits/FinishGame.h"

#include "flow/GameManager.h"
#include "platform/animation/Animator.h"

namespace stepstone {

void FinishGame::Reflect(ClassBuilder<FinishGame>& c) {
    c.Field("finishObject", &FinishGame::finishObject);
    c.Field("shouldFinish", &FinishGame::shouldFinish);
    c.Operation("AnimateCrystal", &FinishGame::AnimateCrystal);
}

void FinishGame::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isTriggered) return;
    // Set before either branch and never cleared here, so later contacts do nothing.
    isTriggered = true;
    if (!shouldFinish) {
        AnimateCrystal();
        return;
    }
    if (GameManager* game = GameManager::Instance.Get()) {
        game->ChangeState(GameState::Finished);
        game->FinishLevel();
    }
}

void FinishGame::AnimateCrystal() {
    if (finishObject) finishObject->SetBool("FINISHGAME", true);
}

}  // namespace stepstone
