#pragma once
// Cannons and crossbows rest through the level's build-up, then each waits its own random while before its
// firing animation starts for good.

namespace stepstone {

class Animator;
class GameManager;

struct ShooterWarmUp {
    bool isPlaying = false;
    float randomStartTime = 0;
    float timer = 0;

    // Counts one frame; switches the animator on when the wait is over.
    void Tick(const GameManager* game, Animator* animator, float deltaTime);
};

}  // namespace stepstone
