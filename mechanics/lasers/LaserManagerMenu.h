#pragma once
// The menu's decorative beam: its points keep their authored x and z and ride at the height of a moving
// object.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class LineRenderer;

class LaserManagerMenu final : public Behaviour {
    STEPSTONE_COMPONENT(LaserManagerMenu)
  public:
    static void Reflect(ClassBuilder<LaserManagerMenu>& c);

    static constexpr float LowestY = -15;  // at or below this the followed object is out of sight
    static constexpr float Lift = 0.5f;

    Ref<LineRenderer> mLineRenderer;
    Ref<SceneObject> parrent;
    std::vector<Vec3> positionsCount;

    void Start() override;
    void Update() override;
};

}  // namespace stepstone
