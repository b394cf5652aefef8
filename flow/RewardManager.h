#pragma once
// The coin counter; kept for the save record, nothing in the game reads or changes it yet.

#include "platform/core/Reflection.h"

namespace stepstone {

class RewardManager final : public Behaviour {
    STEPSTONE_COMPONENT(RewardManager)
  public:
    static inline Ref<RewardManager> Instance;
    static void Reflect(ClassBuilder<RewardManager>& c);

    int totalCoins = 0;

    void Awake() override;
};

}  // namespace stepstone
