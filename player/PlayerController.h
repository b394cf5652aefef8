#pragma once
// The character: tap-to-walk over the navigation mesh, walking speeds per surface, footsteps and facing,
// and the actions mechanisms ask of it (ladder, chain, jump, carrying, teleport placement, being hit).

#include <string>

#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

namespace stepstone {

class Animator;
class Camera;
class DataManager;
class GameManager;
class NavMeshAgent;
class PlayerCheckGround;
class Rigidbody;

class PlayerController final : public Behaviour {
    STEPSTONE_COMPONENT(PlayerController)
  public:
    static inline Ref<PlayerController> Instance;
    static void Reflect(ClassBuilder<PlayerController>& c);

    static constexpr float NearestPointRadius = 1.3f;  // how far off the mesh a tap may land
    static constexpr float BridgeSpeed = 1.8f;
    static constexpr float WallSpeed = 1.5f;
    static constexpr float CarrySpeed = 3;
    static constexpr const char* CarryParameter = "Carry";  // the model's carrying pose

    Ref<SceneObject> headLight;
    LayerMask groundLayer;
    float playerSpeed = 4;
    Ref<Animator> thisAnim;
    TemplateRef pathParticleEffect;
    TemplateRef errorParticleEffect;
    Ref<Rigidbody> rb;
    Ref<NavMeshAgent> agent;
    Ref<SceneObject> thisTransform;
    Ref<SceneObject> playerGrabPos;
    Ref<SceneObject> rightHandPos;
    Ref<SceneObject> tempParticle;
    Ref<SceneObject> errorTempParticle;
    bool isJumping = false;
    bool isHoldingObject = false;
    float jumpAngle = 60;
    Ref<Camera> mainCamera;
    bool isPlayingBridgeSound = false;
    bool isPlayingFootStep = false;
    Ref<PlayerCheckGround> playerCheckGround;
    Ref<GameManager> gameManager;
    Ref<DataManager> dataManager;

    // --- what the level and its mechanisms call -------------------------------------------------
    void SetPosition(SceneObject* target);
    void UseLadder(bool isUsing);
    void Teleport(bool isFinished, SceneObject* target);
    void HitByCannon();
    // The same death, reported with what caused it ("a hit" for a cannon ball).
    void HitBy(const std::string& cause);
    void PlayerGrabChain();
    void PlayerUnGrabChain();
    void PlayerJump(SceneObject* target);
    void PlayerHoldObject(SceneObject* objectToHold);
    void PlayerDropObject(SceneObject* objectToHold, Vec3 pos);

    // The launch velocity that lands a jump from `from` on `to`; false when the target lies above the
    // launch line and no such jump exists.
    static bool JumpVelocity(Vec3 from, Vec3 to, float gravity, float angleDegrees, Vec3& velocity);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    void Grounded();
    void BridgeWalk();
    void WallWalk();
    void RotatePlayer();
    void MovePlayer();
    bool CalculatePathToNearestValidPoint(Vec3 hitPoint, Vec3& validPoint) const;
    bool PickGround(Ray ray, RaycastHit& hit);
    Vec3 TopBehind(Vec3 direction, RaycastHit hit);
    static bool OnTappedCell(Vec3 point, Vec3 tapped);
    void WalkOnToLastTap();
    void DropStaleErrorMarker();
    void KnockDownOnLoss();
    SceneObject* ShowMarker(const TemplateRef& marker, Vec3 at);
    void RemoveMarkers();
    float FreeSpeed() const;
    void SetAgentEnabled(bool enabled);
    void SetAnimPos();
    void JumpingBool();
    void EnableAgentAfterChain();
    Routine HitRoutine();

    uint64_t errorMarkerMesh_ = 0;
    // The last tap, while it has not brought the character onto the tapped cell.
    Vec3 lastTap_;
    bool lastTapPending_ = false;
    uint64_t lastTapMesh_ = 0;
    int lastTapActions_ = 0;
    bool knockedDown_ = false;  // the walkable mesh's version when the error marker was shown
};

}  // namespace stepstone
