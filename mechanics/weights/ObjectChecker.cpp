/*
 * Moves a linked object from its starting pose to a raised one once hasItem turns true. Awake
 * fixes both poses; Update then eases towards one of them through Approach and rebuilds the
 * walkable area a single time on arrival. ObjectGrabber::ReleaseObject is what sets hasItem.
 */
#include "mechanics/weights/ObjectChecker.h"

#include "flow/GameManager.h"
#include "flow/PlaySceneManager.h"
#include "mechanics/common/LevelDataError.h"
#include "mechanics/weights/ObjectGrabber.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"

namespace stepstone {

void ObjectChecker::Reflect(ClassBuilder<ObjectChecker>& c) {
    c.Field("objectType", &ObjectChecker::objectType, {"GREEN", "BLUE"});
    c.Field("objectToRaiseUp", &ObjectChecker::objectToRaiseUp).Required();
    c.Rule("objectType", [](const ObjectChecker& receptacle) {
        for (const ObjectGrabber* piece : receptacle.GetWorld().FindObjectsOfType<ObjectGrabber>())
            if (static_cast<int>(piece->objectType) == static_cast<int>(receptacle.objectType)) return "";
        return "no piece of this colour in the level";
    });
}

void ObjectChecker::Awake() {
    if (!objectToRaiseUp) return;
    currentPos = objectToRaiseUp->Position();
    currentRot = angles_ = objectToRaiseUp->LocalEulerAngles();
    targetPos = currentPos + Rise;
    targetRot = currentRot + Turn;
}

void ObjectChecker::Start() {
    gameManager = PlaySceneManager<GameManager>(*this, "GameManager");
    CheckLevelData(*this);
}

void ObjectChecker::Update() {
    if (!objectToRaiseUp || (gameManager && gameManager->gameState == GameState::Intro)) return;
    if (!hasItem) {
        Approach(currentPos, currentRot, HoldFactor);
        return;
    }
    Approach(targetPos, targetRot, 1);
    // Easing covers a share of the remaining way each frame, so arrival needs a tolerance: from
    // five units off, the object comes within 0.05 after about 4.6 seconds.
    if (arrived_ || Distance(objectToRaiseUp->Position(), targetPos) > ArrivalDistance) return;
    arrived_ = true;
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void ObjectChecker::Approach(Vec3 pos, Vec3 rot, float factor) {
    // The clamp keeps a long frame from overshooting: at factor 10, a 0.2 s frame gives 2, cut to
    // 1, which lands on the pose.
    const float f = Clamp01(factor * GetWorld().time.deltaTime);
    objectToRaiseUp->SetPosition(Lerp(objectToRaiseUp->Position(), pos, f));
    angles_ = Lerp(angles_, rot, f);
    objectToRaiseUp->SetLocalEulerAngles(angles_);
}

}  // namespace stepstone
