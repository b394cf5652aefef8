/*
 * Steps the world at a fixed frame time, with input events taking the place of devices. RunFrame
 * does the work for the longer runs, which ask about quitting before each frame, so a world that
 * has already quit runs none. A replay supplies a frame's events beforehand, and its status
 * afterwards decides whether to go on.
 */
#include "platform/app/headless/HeadlessLoop.h"

#include <chrono>

namespace stepstone {

HeadlessLoop::HeadlessLoop(World& world, float frameTime, const InputScript* script)
    : world_(world), frameTime_(frameTime), script_(script) {}

void ApplyInputEvents(Input& input, std::span<const InputEvent> events) {
    for (const InputEvent& e : events) {
        const Vec2 at{e.x, e.y};
        switch (e.kind) {
            case InputEventKind::PointerDown:
                input.PointerDown(e.pointerId, at);
                break;
            case InputEventKind::PointerMove:
                input.PointerMove(e.pointerId, at);
                break;
            case InputEventKind::PointerUp:
                input.PointerUp(e.pointerId, at);
                break;
            case InputEventKind::KeyDown:
                input.KeyDown(e.key);
                break;
            case InputEventKind::KeyUp:
                input.KeyUp(e.key);
                break;
        }
    }
}

void HeadlessLoop::RunFrame(std::span<const InputEvent> events) {
    world_.input.BeginFrame();
    // Script frames count from 1, like the world's frame counter.
    if (script_)
        ApplyInputEvents(world_.input, script_->EventsAt(static_cast<int>(world_.time.frameCount + 1)));
    ApplyInputEvents(world_.input, events);
    world_.Step(frameTime_);
    ++frames_;
}

long HeadlessLoop::RunFrames(long frames) {
    long ran = 0;
    while (ran < frames && !world_.QuitRequested()) {
        RunFrame();
        ++ran;
    }
    return ran;
}

bool HeadlessLoop::RunUntil(const std::function<bool()>& done, long maxFrames) {
    // `done` is first asked after a frame, so a condition that already holds still costs one, and
    // a maxFrames of 0 gives false.
    for (long i = 0; i < maxFrames && !world_.QuitRequested(); ++i) {
        RunFrame();
        if (done()) return true;
    }
    return false;
}

ReplayStatus HeadlessLoop::Run(LevelReplay& replay, FrameTimes* inPlay) {
    using Clock = std::chrono::steady_clock;
    ReplayStatus status = ReplayStatus::Running;
    while (status == ReplayStatus::Running && !world_.QuitRequested()) {
        // Settled before the frame: one during which play begins is not timed, one during which it
        // ends is.
        const bool timed = inPlay && replay.InPlay();
        std::vector<InputEvent> input = replay.NextFrameInput();
        // Started once the replay has made its input, so that work stays out of the time.
        const Clock::time_point start = Clock::now();
        RunFrame(input);
        if (timed) inPlay->Add(std::chrono::duration<double>(Clock::now() - start).count());
        status = replay.AfterFrame();
    }
    // Still Running if the world quit before the replay ended.
    return status;
}

}  // namespace stepstone
