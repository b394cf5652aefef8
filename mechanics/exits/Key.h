#pragma once
// A key of the level: the character picks it up by walking into it. The level manager counts it (and
// unlocks the door on the last one); the key also keeps the all-time count that earns the key
// achievements.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;

class Key final : public Behaviour {
    STEPSTONE_COMPONENT(Key)
  public:
    static void Reflect(ClassBuilder<Key>& c);

    static constexpr const char* CollectedPreference = "KeysCollected";

    TemplateRef keyParticle;  // the burst shown where the character took the key

    void OnTriggerEnter(SceneObject& other) override;

  private:
    void ReportAchievement(int keysBefore) const;
};

}  // namespace stepstone
