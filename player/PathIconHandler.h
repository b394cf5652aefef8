#pragma once
// The walk-target marker: it settles on top of the surface it is dropped onto, and folds away once the
// character reaches it.

#include "platform/core/Reflection.h"

namespace stepstone {

class PathIconHandler final : public Behaviour {
    STEPSTONE_COMPONENT(PathIconHandler)
  public:
    static void Reflect(ClassBuilder<PathIconHandler>& c);

    static constexpr float FoldAwaySeconds = 3;
    static constexpr float TallGroundHeight = 1.2f;  // chapter 3's ground is taller than a block

    void OnTriggerEnter(SceneObject& other) override;

  private:
    void Reached();
    void SetHeight(float y);
};

}  // namespace stepstone
