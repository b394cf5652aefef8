#include "player/PlayerController.h"

#include <cmath>

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "player/PlayerCheckGround.h"

namespace stepstone {

void PlayerController::Reflect(ClassBuilder<PlayerController>& c) {
    c.Field("headLight", &PlayerController::headLight);
    c.Field("groundLayer", &PlayerController::groundLayer);
    c.Field("playerSpeed", &PlayerController::playerSpeed);
    c.Field("thisAnim", &PlayerController::thisAnim);
    c.Field("pathParticleEffect", &PlayerController::pathParticleEffect);
    c.Field("errorParticleEffect", &PlayerController::errorParticleEffect);
    c.Field("rightHandPos", &PlayerController::rightHandPos);
    c.Field("jumpAngle", &PlayerController::jumpAngle);
    c.Operation("UseLadder", &PlayerController::UseLadder);
    c.Operation("HitByCannon", &PlayerController::HitByCannon);
    c.Operation("PlayerGrabChain", &PlayerController::PlayerGrabChain);
    c.Operation("PlayerUnGrabChain", &PlayerController::PlayerUnGrabChain);
    // SetAnimPos, JumpingBool and EnableAgentAfterChain are also named as strings in this class's
    // timed calls, so a rename has to change both places.
    c.Operation("SetAnimPos", &PlayerController::SetAnimPos);
    c.Operation("JumpingBool", &PlayerController::JumpingBool);
    c.Operation("EnableAgentAfterChain", &PlayerController::EnableAgentAfterChain);
}

// --- lifecycle ---------------------------------------------------------------------------------------

void PlayerController::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    rb = Owner().GetComponent<Rigidbody>();
    if (thisAnim) thisAnim->SetFloat("Speed", 0);
    agent = Owner().GetComponent<NavMeshAgent>();
    thisTransform = &Owner();
    mainCamera = GetWorld().MainCamera();
    playerGrabPos = GetWorld().Find("PlayerGrabPos");
}

// The animated model drifts; putting it back twice a second is enough. Scheduled on every activation:
// the build-up hides the character, and hiding an object cancels its timed calls.
void PlayerController::OnEnable() {
    // Cancelled first so that a second activation does not leave two repeating calls running.
    CancelInvoke("SetAnimPos");
    InvokeRepeating("SetAnimPos", 0, 0.5f);
}

void PlayerController::Start() {
    playerCheckGround = PlayerCheckGround::Instance;
    gameManager = GameManager::Instance;
    dataManager = DataManager::Instance;
    LevelManager* level = LevelManager::Instance.Get();
    if (!level) return;
    auto place = [this, built = Ref<LevelManager>(level)] {
        if (built) SetPosition(built->playerTarget.Get());
    };
    level->levelBuilt.Subscribe(*this, place);
    if (level->currentLevel) place();  // the character sleeps through the build-up and wakes after it
}

void PlayerController::Update() {
    Grounded();
    BridgeWalk();
    WallWalk();
    RotatePlayer();
    DropStaleErrorMarker();
    KnockDownOnLoss();
    if (gameManager && gameManager->gameState == GameState::Playing) {
        MovePlayer();
        WalkOnToLastTap();
    }
}

// --- per frame ------------------------------------------------------------------------------------------

float PlayerController::FreeSpeed() const {
    return isHoldingObject ? CarrySpeed : playerSpeed;
}

void PlayerController::SetAgentEnabled(bool enabled) {
    if (agent) agent->SetEnabled(enabled);
}

void PlayerController::Grounded() {
    // JumpingBool sets isJumping one second after take-off. Until then ground contact is ignored,
    // so the floor the character is leaving does not count as a landing.
    if (!isJumping || !playerCheckGround || !playerCheckGround->IsGrounded()) return;
    if (thisAnim) thisAnim->SetBool("IsGrounded", true);
    isJumping = false;
    SetAgentEnabled(true);
    if (rb) {
        rb->mass = 2;
        // Free to turn about the vertical only, so the character cannot topple.
        rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    }
}

void PlayerController::BridgeWalk() {
    if (!playerCheckGround || !agent) return;
    if (playerCheckGround->IsOnBridge()) {
        if (agent->Velocity().SqrMagnitude() < 1e-10f) {
            StopSound("bridge");
            isPlayingBridgeSound = false;
        } else if (!isPlayingBridgeSound) {
            PlaySound("bridge");
            isPlayingBridgeSound = true;
        }
        agent->speed = BridgeSpeed;
    } else {
        if (isPlayingBridgeSound) {
            StopSound("bridge");
            isPlayingBridgeSound = false;
        }
        agent->speed = FreeSpeed();
    }
}

// Chapter 4's walls slow the character; the rule follows the progress chapter, not the level on show.
void PlayerController::WallWalk() {
    if (!dataManager || dataManager->chapterCount != 4 || !playerCheckGround || !agent) return;
    agent->speed = playerCheckGround->IsOnWall() ? WallSpeed : FreeSpeed();
}

void PlayerController::RotatePlayer() {
    if (!agent) return;
    const bool paused = gameManager && gameManager->gameState == GameState::Paused;
    const Vec3 velocity = agent->Velocity();
    if (velocity.Length() > 0.1f) {
        if (!isPlayingFootStep && !isPlayingBridgeSound && !paused) {
            PlaySound("footstep");
            isPlayingFootStep = true;
        }
        if (isPlayingBridgeSound || paused) {
            StopSound("footstep");
            isPlayingFootStep = false;
        }
        if (thisAnim) thisAnim->SetFloat("Speed", agent->speed);
        Owner().SetRotation(Quat::LookRotation(velocity, Vec3::Up()));
    } else {
        if (isPlayingFootStep) {
            StopSound("footstep");
            isPlayingFootStep = false;
        }
        if (thisAnim) thisAnim->SetFloat("Speed", 0);
    }
    Vec3 angles = Owner().EulerAngles();
    angles.x = 0;
    Owner().SetEulerAngles(angles);
}

// --- tap to walk --------------------------------------------------------------------------------------

void PlayerController::MovePlayer() {
    World& world = GetWorld();
    const Input& input = world.input;
    // A camera that woke after the character is picked up here.
    if (!mainCamera) mainCamera = world.MainCamera();
    if (!input.GetMouseButtonUp(0) || input.IsPointerOverUI() || !agent || !agent->IsEnabled() || !mainCamera)
        return;
    RaycastHit hit;
    const Ray ray = mainCamera->ScreenPointToRay(input.MousePosition());
    if (!PickGround(ray, hit)) return;
    RemoveMarkers();
    lastTap_ = TopBehind(ray.direction, hit);
    lastTapMesh_ = world.navigation.Version();
    // A piece standing on a cell stands for the cell's top where that is in reach, else for the nearest
    // point to the piece itself.
    Vec3 point;
    const bool onTop = CalculatePathToNearestValidPoint(lastTap_, point) && OnTappedCell(point, lastTap_);
    if (onTop || CalculatePathToNearestValidPoint(hit.point, point)) {
        agent->SetDestination(point);
        SolutionStep tap;
        tap.kind = SolutionStepKind::Tap;
        tap.from = hit.point;
        RecordAction(world, tap);
        agent->updateRotation = false;  // facing follows the velocity, see RotatePlayer
        tempParticle = ShowMarker(pathParticleEffect, onTop ? lastTap_ : hit.point);
        lastTapPending_ = !onTop;
    } else {
        errorTempParticle = ShowMarker(errorParticleEffect, hit.point);
        errorMarkerMesh_ = world.navigation.Version();
        lastTapPending_ = true;
    }
    lastTapActions_ = world.UndoableActions();
}

// Blocks stand on whole coordinates, one unit wide.
bool PlayerController::OnTappedCell(Vec3 point, Vec3 tapped) {
    return std::round(point.x) == std::round(tapped.x) && std::round(point.z) == std::round(tapped.z);
}

// A tap that could only bring the character near its target (a shut door, a gap a block will fill)
// is finished once the walkable area opens the way: the character, standing idle, walks on, once.
// Anything else the player does in between cancels it.
void PlayerController::WalkOnToLastTap() {
    World& world = GetWorld();
    if (!lastTapPending_ || !agent || !agent->IsEnabled()) return;
    if (world.UndoableActions() != lastTapActions_) {
        lastTapPending_ = false;
        return;
    }
    const bool idle = agent->Velocity().SqrMagnitude() < 1e-6f && agent->RemainingDistance() < 0.05f;
    if (!idle || world.navigation.Version() == lastTapMesh_) return;
    lastTapMesh_ = world.navigation.Version();
    NavMeshHit nearest;
    NavMeshPath path;
    if (!world.navigation.SamplePosition(lastTap_, nearest, NearestPointRadius) ||
        !OnTappedCell(nearest.position, lastTap_) || !agent->CalculatePath(nearest.position, path) ||
        path.status != NavMeshPathStatus::PathComplete)
        return;
    lastTapPending_ = false;
    RemoveMarkers();
    agent->SetDestination(nearest.position);
    agent->updateRotation = false;
    tempParticle = ShowMarker(pathParticleEffect, lastTap_);
}

// A tap on a piece standing too high above the walkable area to be sampled (the top of a door, the
// rim of a block seen past it) looks on behind it, so the block the player sees there takes the tap.
bool PlayerController::PickGround(Ray ray, RaycastHit& hit) {
    // Up to three pieces along the ray are considered. The third is returned without being sampled
    // here, and the caller's own path test then decides.
    constexpr int piecesLookedPast = 2;
    World& world = GetWorld();
    if (!world.physics.Raycast(ray, hit, Physics::kNoLimit, groundLayer)) return false;
    for (int looked = 0; looked < piecesLookedPast; ++looked) {
        NavMeshHit nearest;
        if (world.navigation.SamplePosition(hit.point, nearest, NearestPointRadius)) return true;
        // Starting just inside the piece, the ray does not hit it again.
        const Ray past{hit.point + ray.direction.Normalized() * 0.01f, ray.direction};
        RaycastHit behind;
        // With nothing behind it, the unreachable piece itself is the answer, so the player gets
        // the error marker there.
        if (!world.physics.Raycast(past, behind, Physics::kNoLimit, groundLayer)) return true;
        hit = behind;
        ray = past;
    }
    return true;
}

// A tap on the side of a standing piece (a shut door) means the block top seen past it, if any.
Vec3 PlayerController::TopBehind(Vec3 direction, RaycastHit hit) {
    constexpr int piecesLookedPast = 2;
    constexpr float facingUp = 0.7f;
    const Vec3 step = direction.Normalized() * 0.01f;
    for (int looked = 0; looked < piecesLookedPast && hit.normal.y < facingUp; ++looked) {
        RaycastHit behind;
        if (!GetWorld().physics.Raycast({hit.point + step, direction}, behind, Physics::kNoLimit,
                                        groundLayer))
            break;
        if (behind.normal.y >= facingUp) return behind.point;
        hit = behind;
    }
    return hit.point;
}

// Whatever hazard ended the level, the model falls over and stays down.
void PlayerController::KnockDownOnLoss() {
    const bool lost =
        gameManager && gameManager->gameState == GameState::GameOver && !gameManager->lossCause.empty();
    if (lost != knockedDown_ && thisAnim) thisAnim->SetBool("Hit", lost);
    knockedDown_ = lost;
}

// "Cannot go there" no longer holds once the level has changed under the marker.
void PlayerController::DropStaleErrorMarker() {
    if (!errorTempParticle || GetWorld().navigation.Version() == errorMarkerMesh_) return;
    GetWorld().Destroy(errorTempParticle.Get());
    errorTempParticle.Reset();
}

// Expects agent to be set, which MovePlayer has checked. On failure validPoint is left untouched.
bool PlayerController::CalculatePathToNearestValidPoint(Vec3 hitPoint, Vec3& validPoint) const {
    NavMeshHit nearest;
    if (!GetWorld().navigation.SamplePosition(hitPoint, nearest, NearestPointRadius)) return false;
    NavMeshPath path;
    if (!agent->CalculatePath(nearest.position, path) || path.status != NavMeshPathStatus::PathComplete)
        return false;
    validPoint = nearest.position;
    return true;
}

// The marker stands on the tapped spot, raised by a third of its own height, turned as its template is.
SceneObject* PlayerController::ShowMarker(const TemplateRef& marker, Vec3 at) {
    // With no template the result is null and the tap simply shows no marker.
    if (!marker) return nullptr;
    SceneObject* shown = GetWorld().Instantiate(*marker.resource);
    if (shown) shown->SetPosition(at + Vec3::Up() * (shown->localScale.y / 3));
    return shown;
}

void PlayerController::RemoveMarkers() {
    GetWorld().Destroy(tempParticle.Get());
    GetWorld().Destroy(errorTempParticle.Get());
    tempParticle.Reset();
    errorTempParticle.Reset();
}

// --- actions for the mechanisms ---------------------------------------------------------------------------

void PlayerController::SetPosition(SceneObject* target) {
    if (target) Owner().SetPosition(target->Position());
}

void PlayerController::UseLadder(bool isUsing) {
    // A kinematic body is not pulled by gravity, so the character can hang on the ladder. Passing
    // false undoes all three changes.
    if (rb) rb->isKinematic = isUsing;
    SetAgentEnabled(!isUsing);
    if (thisAnim) thisAnim->SetBool("Ladder", isUsing);
}

void PlayerController::Teleport(bool isFinished, SceneObject* target) {
    // With isFinished false the agent is off before the position is written, so it cannot steer
    // against the move.
    SetAgentEnabled(isFinished);
    SetPosition(target);
}

void PlayerController::HitByCannon() {
    HitBy("a hit");
}

// The fall is not started here: KnockDownOnLoss plays it once the game manager shows a game over
// with a cause.
void PlayerController::HitBy(const std::string& cause) {
    RequestHaptic(*this, HapticKind::Failure);
    if (headLight) headLight->SetActive(false);
    if (gameManager) gameManager->LoseLevel(cause);
    StartRoutine(HitRoutine());
}

Routine PlayerController::HitRoutine() {
    SetAgentEnabled(false);
    co_await WaitSeconds{3};
    // The instance is looked up after the three seconds rather than before, so the manager present
    // at that moment is used.
    if (GameManager* game = GameManager::Instance.Get()) game->ChangeLevel("PlayScene");
}

void PlayerController::PlayerGrabChain() {
    if (rb) rb->isKinematic = true;
    if (agent) agent->speed = 0;
    SetAgentEnabled(false);
    if (thisAnim) {
        thisAnim->SetBool("Grab", true);
        thisAnim->Owner().SetLocalEulerAngles({0, 0, 0});
    }
    Owner().SetLocalEulerAngles({-90, 0, 0});
}

void PlayerController::PlayerUnGrabChain() {
    if (rb) rb->isKinematic = false;
    if (agent) agent->speed = playerSpeed;
    Owner().SetParent(nullptr, true);
    if (thisAnim) {
        thisAnim->SetBool("Grab", false);
        thisAnim->Owner().SetRotation(Quat::Identity());
    }
    // For these 0.2 seconds the body is under physics alone, before the agent takes over again.
    Invoke("EnableAgentAfterChain", 0.2f);
}

void PlayerController::EnableAgentAfterChain() {
    SetAgentEnabled(true);
}

// Solves the throw for its speed at a fixed launch angle. With gravity 10, an angle of 45 and a
// target 10 away at equal height, line is 10 and v is 1.414 * sqrt(50) = 10, giving about 7.07 up
// and 7.07 forward. The velocity is written only when the result is true.
bool PlayerController::JumpVelocity(Vec3 from, Vec3 to, float gravity, float angleDegrees, Vec3& velocity) {
    const float theta = angleDegrees * kDegToRad;
    const Vec3 offset{to.x - from.x, 0, to.z - from.z};
    const float d = offset.Length();
    const float h = from.y - to.y;
    const float line = d * std::tan(theta) + h;
    // A target 10 away and 12 higher at 45 degrees gives 10 - 12 = -2, so there is no solution.
    // Written as a negation, the test also rejects a value that is not a number.
    if (!(line > 0)) return false;
    const float v = (1 / std::cos(theta)) * std::sqrt((0.5f * gravity * d * d) / line);
    const Vec3 launch{0, v * std::sin(theta), v * std::cos(theta)};
    // Turned about the vertical only, so that forward points at the target on either side.
    if (d < 1e-15f)
        velocity = launch;
    else
        velocity = Quat::AngleAxis(std::atan2(offset.x, offset.z) * kRadToDeg, Vec3::Up()) * launch;
    return true;
}

// A target above the launch line has no ballistic solution; the character then stays where it is
// instead of being thrown with an undefined velocity.
void PlayerController::PlayerJump(SceneObject* target) {
    Vec3 velocity;
    if (!target || !JumpVelocity(Owner().Position(), target->Position(), GetWorld().physics.gravity.Length(),
                                 jumpAngle, velocity))
        return;
    if (thisAnim) thisAnim->SetBool("IsGrounded", false);
    // The agent goes off before the velocity is set, otherwise it would keep moving the character
    // along the mesh.
    SetAgentEnabled(false);
    if (thisAnim) thisAnim->SetTrigger("Jump");
    if (rb) {
        // Mass and rotation lock hold for the flight, and Grounded puts the walking values back.
        // The velocity is set directly, so the mass does not alter the arc.
        rb->mass = 1;
        rb->SetFreezeRotation(true);
        rb->SetVelocity(velocity);
    }
    Invoke("JumpingBool", 1);
}

void PlayerController::JumpingBool() {
    isJumping = true;
    SetAgentEnabled(true);
}

// The speed set here acts at once; isHoldingObject then makes FreeSpeed keep it in later frames.
// Without a hand position the object stays where it is but still counts as held.
void PlayerController::PlayerHoldObject(SceneObject* objectToHold) {
    if (!objectToHold) return;
    if (agent) agent->speed = CarrySpeed;
    if (rightHandPos) {
        objectToHold->SetParent(rightHandPos.Get());
        objectToHold->SetPosition(rightHandPos->Position());
    }
    isHoldingObject = true;
    if (thisAnim) thisAnim->SetBool(CarryParameter, true);
}

// A null object still ends carrying, so the speed and the animation recover even if the object has
// gone.
void PlayerController::PlayerDropObject(SceneObject* objectToHold, Vec3 pos) {
    if (agent) agent->speed = playerSpeed;
    if (objectToHold) {
        objectToHold->SetParent(nullptr);
        objectToHold->SetPosition(pos);
    }
    isHoldingObject = false;
    if (thisAnim) thisAnim->SetBool(CarryParameter, false);
}

void PlayerController::SetAnimPos() {
    if (!thisAnim) return;
    SceneObject& model = thisAnim->Owner();
    // Position and rotation are both copied from the character, which stays the authority; the
    // model's own drift is discarded.
    model.SetPosition(Owner().Position());
    model.SetRotation(Owner().Rotation());
}

}  // namespace stepstone
