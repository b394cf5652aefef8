#pragma once
// A ground block the player drags along one axis. It settles on whole-unit steps counted from where
// it stood when the level finished building, stays between two limit markers, refuses to move while
// the character stands on it, and rebuilds the navigation mesh when it is let go. A linked block
// ("double") slides the opposite way at the same time.

#include <array>
#include <vector>

#include "flow/GameState.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"
#include "player/IDragAlongAxis.h"

namespace stepstone {

class Animator;
class Camera;
class Collider;
class GameManager;
class NavMeshSurface;
class Sprite;

class MoveAbleGround final : public Behaviour, public IDragAlongAxis {
    STEPSTONE_COMPONENT(MoveAbleGround)
  public:
    static void Reflect(ClassBuilder<MoveAbleGround>& c);

    static constexpr float PlayerCheckRadius = 0.7f;
    static constexpr float PressTime = 0.2f;       // the timer an accepted press starts from
    static constexpr float DragThreshold = 0.05f;  // the timer value below which a held press drags
    static constexpr float FollowSpeed = 10;       // approach factor per second toward the step
    static constexpr float ChangeStateDelay = 0.2f;

    Color defaultColor = Color::White();
    Ref<NavMeshSurface> navMesh;
    Ref<Camera> cam;
    Ref<SceneObject> textureCamera;
    Ref<Animator> textureImage;
    std::vector<Ref<Sprite>> spriteRenderer;
    Ref<SceneObject> spritesParent;
    Ref<Animator> spritesAnimator;
    Ref<GameManager> gameManager;
    Ref<SceneObject> thisTransform;
    Vec3 mOffset;
    float mZCoord = 0;
    bool mMoveUpAndDownOnly = false;
    bool mMoveLeftAndRightOnly = false;
    bool mMoveForwardAndBackOnly = false;
    std::vector<Ref<SceneObject>> maxDistance;  // [0] the upper limits, [1] the lower ones
    float maxDistanceX = 0, minDistanceX = 0;
    float maxDistanceY = 0, minDistanceY = 0;
    float maxDistanceZ = 0, minDistanceZ = 0;
    bool isChecked = false;
    bool isPlayerAttached = false;
    float timer = 0.3f;
    bool isDragging = false;
    Vec3 startPosition;
    Vec3 pos;
    int numColliders = 0;
    std::array<Collider*, 3> playerCheck{};  // allocated once: the test runs every frame
    Ref<MoveAbleGround> otherMoveable;
    bool isDouble = false;
    bool isClamped = true;
    bool isMoveAble = true;

    // Moves this block as the linked block of one being dragged: by the same distance the other block
    // has moved from its start, the opposite way.
    void MoveDouble(Vec3 originalPos, Vec3 otherStartPos);
    void ChangeState();
    void Textures();
    bool IsPlayerAttached();
    bool CanInteract();

    Vec3 DragAxis() const override;
    void DragStops(int& back, int& forward) const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    // v held within lo..hi; the lower limit is tested first.
    static float ClampLowerFirst(float v, float lo, float hi);
    // The nearest whole step from `start` along one axis: whole units that keep start's fraction.
    static float Step(float raw, float start, float lo, float hi);

  private:
    void Tint();
    void SetColor(Color color);
    void RecordLimits();
    Vec3 PointerWorldPosition() const;
    bool InState(GameState state) const;
    void HidePreview();
    void PlaySound() const;

    uint32_t playerMask_ = 0;
    bool pressAccepted_ = false;  // the gesture under way began with an accepted press
    Vec3 pressedFrom_;            // where the block stood when the press began
};

}  // namespace stepstone
