#pragma once
// A receptacle for a coloured object. Once an object of its colour is put in, its linked object (a
// bridge piece, a step) rises five units while turning a full turn, and the walkable area takes it in.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class GameManager;

class ObjectChecker final : public Behaviour {
    STEPSTONE_COMPONENT(ObjectChecker)
  public:
    enum class ObjectType { GREEN = 0, BLUE = 1 };
    static void Reflect(ClassBuilder<ObjectChecker>& c);

    static constexpr Vec3 Rise{0, 5, 0};
    static constexpr Vec3 Turn{0, 360, 0};
    static constexpr float HoldFactor = 10;          // per second, while empty
    static constexpr float ArrivalDistance = 0.05f;  // close enough to walk on

    ObjectType objectType = ObjectType::GREEN;
    Ref<SceneObject> objectToRaiseUp;
    bool hasItem = false;
    Vec3 currentPos, currentRot;
    Vec3 targetPos, targetRot;
    Ref<GameManager> gameManager;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Approach(Vec3 pos, Vec3 rot, float factor);

    Vec3 angles_;           // the linked object's turn so far: read-back angles would wrap at 360
    bool arrived_ = false;  // the walkable area has taken the risen object in
};

}  // namespace stepstone
