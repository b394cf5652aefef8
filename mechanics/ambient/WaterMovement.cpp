#include "mechanics/ambient/WaterMovement.h"

#include <cmath>

#include "flow/GameManager.h"
#include "platform/core/World.h"

namespace stepstone {

void WaterMovement::Reflect(ClassBuilder<WaterMovement>& c) {
    c.Field("speed", &WaterMovement::speed);
    c.Field("distance", &WaterMovement::distance);
}

void WaterMovement::Awake() {
    thisTransform = &Owner();
    startPosition = Owner().Position().y;
}

void WaterMovement::Update() {
    // The level's water is created after the scene's game manager, so the slot is read late.
    if (!gameManager) gameManager = GameManager::Instance;
    if (!thisTransform || (gameManager && gameManager->gameState == GameState::Intro)) return;
    // Wrapped in double precision: the clock keeps growing for as long as the game runs.
    const double travelled = GetWorld().time.time * speed;
    const double period = 2.0 * distance;
    const double phase = period > 0 ? travelled - std::floor(travelled / period) * period : 0;
    Vec3 p = thisTransform->Position();
    p.y = startPosition + static_cast<float>(distance - std::fabs(phase - distance));
    thisTransform->SetPosition(p);
}

}  // namespace stepstone
