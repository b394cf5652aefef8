#include "player/PlayerHealth.h"

namespace stepstone {

void PlayerHealth::Reflect(ClassBuilder<PlayerHealth>& c) {
    c.Field("healthImage", &PlayerHealth::healthImage);
    c.Field("canvas", &PlayerHealth::canvas);
}

void PlayerHealth::Awake() {
    Claim(Instance, InstanceRule::AlwaysClaim);
    if (canvas) canvas->SetActive(false);
}

void PlayerHealth::UpdateHealth(float currentValue, float maxValue) {
    fill = currentValue / maxValue;
}

}  // namespace stepstone
