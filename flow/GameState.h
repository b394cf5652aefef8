#pragma once
// The one switch the whole game consults: what the player may do right now.

#include <cstdint>

namespace stepstone {

enum class GameState : int32_t {
    Intro = 0,           // the level is rising into place
    CameraRotation = 1,  // the player is turning or pinching the camera
    Playing = 2,
    Paused = 3,
    Finished = 4,
    GameOver = 5,    // the scene is about to change, or the character was hit
    ObjectMove = 6,  // a movable block is being dragged
};

}  // namespace stepstone
