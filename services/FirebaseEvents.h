#pragma once
// Logs one analytics event per finished level: "journey" + chapter, with the level as "level".

#include "platform/core/Reflection.h"

namespace stepstone {

class FirebaseEvents final : public Behaviour {
    STEPSTONE_COMPONENT(FirebaseEvents)
  public:
    static inline Ref<FirebaseEvents> Instance;
    static void Reflect(ClassBuilder<FirebaseEvents>& c);

    void LevelEvent(int journey, int level);

    void Awake() override;
};

}  // namespace stepstone
