/*
 * Holds a shooter's animator off until enough frame time has built up outside the intro, then
 * enables it once and ignores later calls.
 */
#include "mechanics/projectiles/ShooterWarmUp.h"

#include "flow/GameManager.h"
#include "platform/animation/Animator.h"

namespace stepstone {

void ShooterWarmUp::Tick(const GameManager* game, Animator* animator, float deltaTime) {
    if (isPlaying || (game && game->gameState == GameState::Intro)) return;
    timer += deltaTime;
    if (timer < randomStartTime) return;
    isPlaying = true;
    if (animator) animator->SetEnabled(true);
}

}  // namespace stepstone
