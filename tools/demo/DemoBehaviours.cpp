/*
 * Logs a narrator's lifecycle with frame and time stamps while a coroutine shows off the runtime.
 * Start launches Tour, which builds crates from a template, runs game time fast, stops it,
 * restores it, runs the onTourDone actions and then schedules either NextScene or Quit. The crates
 * turn on their own each frame and report their final angle when destroyed. The world's time scale
 * is shared state, so Tour has to set it back to 1 before handing on.
 */
#include "tools/demo/DemoBehaviours.h"

#include <cstdio>

#include "platform/core/World.h"

namespace stepstone {

void DemoNarrator::Reflect(ClassBuilder<DemoNarrator>& c) {
    c.Field("crate", &DemoNarrator::crate);
    c.Field("crateCount", &DemoNarrator::crateCount);
    c.Field("fastForwardSeconds", &DemoNarrator::fastForwardSeconds);
    c.Field("nextScene", &DemoNarrator::nextScene);
    c.Field("onTourDone", &DemoNarrator::onTourDone);
    c.Operation("NextScene", &DemoNarrator::NextScene);
    c.Operation("Quit", &DemoNarrator::Quit);
}

void DemoNarrator::Say(const std::string& line) const {
    const Time& t = GetWorld().time;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[frame %lld, game %.2f s, real %.2f s] ",
                  static_cast<long long>(t.frameCount), t.time, t.unscaledTime);
    GetWorld().Log(stamp + line);
}

void DemoNarrator::Awake() {
    Say("narrator: awake in scene '" + GetWorld().ActiveSceneName() + "'");
}
void DemoNarrator::OnEnable() {
    Say("narrator: enabled");
}
void DemoNarrator::OnDisable() {
    Say("narrator: disabled");
}
void DemoNarrator::OnDestroy() {
    Say("narrator: destroyed with its scene");
}

void DemoNarrator::Start() {
    Say("narrator: first frame, starting the tour");
    StartRoutine(Tour());
}

Routine DemoNarrator::Tour() {
    // Without a template the loop is skipped and the tour goes on. Three crates land at x = 0, 1.5
    // and 3, half a second apart.
    for (int i = 0; crate && i < crateCount; ++i) {
        const Vec3 at{static_cast<float>(i) * 1.5f, 0, 0};
        if (SceneObject* made = GetWorld().Instantiate(*crate.resource, at, Quat::Identity()))
            Say("narrator: built '" + made->name + "' #" + std::to_string(i + 1) + " from template '" +
                crate.path + "'");
        co_await WaitSeconds{0.5f};
    }
    GetWorld().time.timeScale = 10;
    char line[80];
    std::snprintf(line, sizeof line, "narrator: time scale 10, waiting %.1f s of game time",
                  fastForwardSeconds);
    Say(line);
    // At time scale 10 the default 2 s of game time pass in about 0.2 s of real time.
    co_await WaitSeconds{fastForwardSeconds};
    GetWorld().time.timeScale = 0;
    Say("narrator: time scale 0, game time stands still; waiting 0.5 s of real time");
    // This wait must count real time: with the scale at 0 a WaitSeconds would never end.
    co_await WaitRealSeconds{0.5f};
    GetWorld().time.timeScale = 1;
    Say("narrator: time scale 1 again");
    onTourDone.Run();
    Invoke(nextScene.empty() ? "Quit" : "NextScene", 1.0f);
}

void DemoNarrator::NextScene() {
    Say("narrator: loading scene '" + nextScene + "'");
    GetWorld().LoadScene(nextScene);
}

void DemoNarrator::Quit() {
    Say("narrator: the tour is over");
    GetWorld().Quit();
}

void DemoCrate::Reflect(ClassBuilder<DemoCrate>& c) {
    c.Field("spinDegreesPerSecond", &DemoCrate::spinDegreesPerSecond);
}

void DemoCrate::Update() {
    // Scaling by the frame's length keeps the speed independent of the frame rate: 90 degrees per
    // second over a 0.02 s frame is 1.8 degrees.
    Owner().Rotate({0, spinDegreesPerSecond * GetWorld().time.deltaTime, 0});
}

void DemoCrate::OnDestroy() {
    const Vec3 e = Owner().EulerAngles();
    char line[96];
    std::snprintf(line, sizeof line, "crate '%s': destroyed, turned to %.0f degrees", Owner().name.c_str(),
                  e.y);
    GetWorld().Log(line);
}

}  // namespace stepstone
