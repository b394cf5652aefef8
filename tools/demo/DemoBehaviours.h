#pragma once
// A small show of the runtime for the first run of `stepstone`: it narrates its own lifecycle,
// builds objects from a template, waits in scaled and real time, and moves between scenes.

#include "platform/core/Reflection.h"

namespace stepstone {

class DemoNarrator final : public Behaviour {
    STEPSTONE_COMPONENT(DemoNarrator)
  public:
    static void Reflect(ClassBuilder<DemoNarrator>& c);

    TemplateRef crate;  // what to build
    int crateCount = 3;
    float fastForwardSeconds = 2;  // scaled seconds waited at time scale 10
    std::string nextScene;         // empty: quit at the end of the tour
    ActionList onTourDone;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void NextScene();
    void Quit();

  private:
    Routine Tour();
    void Say(const std::string& line) const;
};

class DemoCrate final : public Behaviour {
    STEPSTONE_COMPONENT(DemoCrate)
  public:
    static void Reflect(ClassBuilder<DemoCrate>& c);

    float spinDegreesPerSecond = 90;

    void Update() override;
    void OnDestroy() override;
};

}  // namespace stepstone
