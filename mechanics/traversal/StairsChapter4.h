#pragma once
// Stairs whose steps slide into place one after another the first time the character walks in.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class StairsChapter4 final : public Behaviour {
    STEPSTONE_COMPONENT(StairsChapter4)
  public:
    static void Reflect(ClassBuilder<StairsChapter4>& c);

    static constexpr float InPlaceDistance = 0.05f;
    static constexpr float SlideRate = 20;

    std::vector<Ref<SceneObject>> steps;
    Vec3 targetPosition;
    bool hasTriggerd = false;

    void OnTriggerEnter(SceneObject& other) override;

  private:
    Routine SlideSteps();
};

}  // namespace stepstone
