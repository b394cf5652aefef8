#pragma once
// The level's locked door. While locked it flies down from above its place and turns into it as the
// level builds up; once the level manager unlocks it (the last key), it flies back up, grows and
// vanishes in a burst, sooner if its picture reaches the HUD at the top of the screen. Its solid
// collider is part of the level's walkable-area build, so the character cannot walk through it; when it
// vanishes, that area is built again without it.

#include <optional>

#include "platform/core/Reflection.h"
#include "platform/ui/UI.h"

namespace stepstone {

class Door final : public Behaviour {
    STEPSTONE_COMPONENT(Door)
  public:
    static void Reflect(ClassBuilder<Door>& c);

    static constexpr float VanishScale = 5;      // local scale x at which the door is gone
    static constexpr float GrowDistance = 0.3f;  // how close to its way-out point it starts to grow

    bool isUnlocked = false;
    Vec3 currentScale;
    Vec3 currentPos;
    Vec3 currentRot;
    Vec3 moveOutScale;
    Vec3 moveOutPos;
    Vec3 moveOutRot;
    TemplateRef doorParticle;
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Update() override;

  private:
    // Position and local angles approach the goal by the factor `f`; the angles as plain numbers.
    void Approach(Vec3 position, Vec3 angles, float f);
    void Vanish();
    // Whether the door's picture has reached the HUD's top band; its flight ends there so it never
    // crosses the HUD.
    bool ReachesTheHud() const;
    std::optional<ScreenRect> Picture() const;

    // The local angles as the door turns them: read back from the rotation, 360 would become 0 and
    // the door would turn the wrong way.
    Vec3 angles_;
};

}  // namespace stepstone
