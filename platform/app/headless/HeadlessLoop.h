#pragma once
// The headless frame loop: no window, a fixed frame time, input played back from a script.
// The same world runs under it in tests, tools and `stepstone --headless`; the same input always
// gives the same frames.

#include <functional>

#include "platform/app/headless/FrameTimes.h"
#include "platform/core/Game.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"

namespace stepstone {

class HeadlessLoop {
  public:
    explicit HeadlessLoop(World& world, float frameTime = 1.0f / 60.0f, const InputScript* script = nullptr);

    // One frame: feed this frame's scripted input and then `events`, then step the world.
    void RunFrame(std::span<const InputEvent> events = {});
    // Runs until the world asks to quit or `frames` frames have run; returns the frames run.
    long RunFrames(long frames);
    // Runs until `done` holds after a frame (true), or maxFrames ran out or the world quit (false).
    bool RunUntil(const std::function<bool()>& done, long maxFrames);

    // Plays `replay` until it ends or the world quits; its status. The frames played while its level is
    // in play are timed into `inPlay` when given.
    ReplayStatus Run(LevelReplay& replay, FrameTimes* inPlay = nullptr);

    long FramesRun() const { return frames_; }
    float FrameTime() const { return frameTime_; }

  private:
    World& world_;
    float frameTime_;
    const InputScript* script_;
    long frames_ = 0;
};

// Applies input events to the world's input state (used by every backend that plays scripts).
void ApplyInputEvents(Input& input, std::span<const InputEvent> events);

}  // namespace stepstone
