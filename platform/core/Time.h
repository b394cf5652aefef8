#pragma once
// Frame timing. The world advances it once per frame; game code reads it through `World::time`.

#include <cstdint>

namespace stepstone {

struct Time {
    float deltaTime = 0;          // scaled seconds since the previous frame (0 while paused)
    float unscaledDeltaTime = 0;  // real seconds since the previous frame
    float timeScale = 1;          // 0 pauses scaled time, 10 runs it ten times as fast
    double time = 0;              // scaled game clock, seconds since the world started
    double unscaledTime = 0;      // real clock, seconds since the world started
    int64_t frameCount = 0;       // frames completed so far
    int targetFrameRate = -1;     // frames per second the windowed loop aims for; -1 = platform default
    int vSyncCount = 1;           // 0 = no vertical sync, n = wait for every n-th vertical blank
    // Set by the game, for this frame only, while what it shows stands still but for small ambient motion
    // (a menu, the pause panel): the window then redraws slowly until the next input.
    bool restful = false;
};

}  // namespace stepstone
