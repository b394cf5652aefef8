#include "mechanics/exits/Finish.h"

#include <cmath>

#include "audio/SoundRequest.h"
#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"

namespace stepstone {

void Finish::Reflect(ClassBuilder<Finish>&) {}

void Finish::Awake() {
    SceneObject& exit = Owner();
    exit.SetLocalScale({StartScale, StartScale, StartScale});
    currentPos = exit.Position();
    finishingPos = currentPos + Vec3{0, Height, 0};
    col = exit.GetComponent<Collider>();
    SetColliderEnabled(false);
    exit.SetPosition(finishingPos);
}

void Finish::Start() {
    StartRoutine(Arrive());
}

void Finish::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isFinished) return;
    GameManager* game = GameManager::Instance.Get();
    // A character killed on the threshold does not finish the level.
    if (game && game->gameState == GameState::GameOver) return;
    isFinished = true;
    SetColliderEnabled(false);
    StartRoutine(Depart());
    PlaySound("finish");
    if (game) game->FinishLevel();
}

Routine Finish::Arrive() {
    SceneObject& exit = Owner();
    while (!SamePlace(exit.Position(), currentPos)) {
        const float dt = GetWorld().time.deltaTime;
        if (exit.localScale.x > 1) exit.SetLocalScale(exit.localScale - Vec3::One() * (20 * dt));
        if (exit.localScale.x <= DescentScale) exit.SetPosition(Lerp(exit.Position(), currentPos, 5 * dt));
        co_await NextFrame{};
    }
    // The last shrinking step may have gone below the exit's own size.
    if (exit.localScale.x < 1) exit.SetLocalScale(Vec3::One());
    co_await WaitSeconds{EnterDelay};
    SetColliderEnabled(true);
}

// Runs until the scene changes. The exit keeps its own size beside the level: a short pop, then it turns
// and lifts away unhurried, so the moment reads as a departure rather than a pile of pieces flung at the
// lens. The y angle is kept here: read back from the rotation, 360 would come back as 0 and the exit
// would spin round again.
Routine Finish::Depart() {
    SceneObject& exit = Owner();
    Vec3 angles = exit.LocalEulerAngles();
    float elapsed = 0;
    while (isFinished) {
        const float dt = GetWorld().time.deltaTime;
        elapsed += dt;
        const float pop = elapsed < PopSeconds ? std::sin(elapsed / PopSeconds * kPi) * PopGrowth : 0;
        exit.SetLocalScale(Vec3::One() * (1 + pop));
        exit.SetPosition(exit.Position() + Vec3{0, RiseSpeed * dt, 0});
        angles.y = Lerp(angles.y, 360, 3 * dt);
        exit.SetLocalEulerAngles(angles);
        co_await NextFrame{};
    }
}

void Finish::SetColliderEnabled(bool enabled) {
    if (col) col->SetEnabled(enabled);
}

}  // namespace stepstone
