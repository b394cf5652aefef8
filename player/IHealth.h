#pragma once
// Anything that shows a progress bar of its remaining health (the character under a laser, a bomb).

namespace stepstone {

class IHealth {
  public:
    virtual ~IHealth() = default;
    // The bar's fill becomes currentValue / maxValue.
    virtual void UpdateHealth(float currentValue, float maxValue) = 0;
};

}  // namespace stepstone
