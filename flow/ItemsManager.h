#pragma once
// The count of hidden items found; it shares the save record with the progress.

#include "platform/core/Reflection.h"

namespace stepstone {

class ItemsManager final : public Behaviour {
    STEPSTONE_COMPONENT(ItemsManager)
  public:
    static inline Ref<ItemsManager> Instance;
    static void Reflect(ClassBuilder<ItemsManager>& c);

    int totalItemsFound = 0;

    void CheckItems() {}

    void Awake() override;
    void Start() override;
};

}  // namespace stepstone
