/*
 * Turns a press, drag and release into movement along one axis. Update tints the block by whether
 * the character is on it or its partner and, once the intro is over, fixes the start position and
 * limits that snapping relies on. OnPointerDown decides whether the gesture counts, OnPointerDrag
 * eases the block toward a step kept in pos, and OnPointerUp settles it there and rebuilds the
 * navigation mesh. MoveDouble passes the movement on to a linked block, and the game state goes to
 * ObjectMove during a drag and back to Playing after it.
 */
#include "mechanics/blocks/MoveAbleGround.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/SoundRequest.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Render.h"

namespace stepstone {

namespace {

// Compared with a squared distance, so colours count as equal when they lie within 0.00001 of each
// other.
constexpr float kColorTolerance = 1e-10f;

bool SameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kColorTolerance;
}

// Things that stand in front of blocks without hiding them from the player's finger.
bool SeeThrough(const std::string& name) {
    std::string lower = name;
    // The unsigned char parameter matters because tolower is undefined for negative values other
    // than EOF; lower-casing lets "LaserBeam" match "laser".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const char* part : {"key", "platform", "laser", "triggertutorial"})
        if (lower.find(part) != std::string::npos) return true;
    return false;
}

// A trigger reaches an animator only while it runs: one left set on a picture that is away would
// fire when the picture comes back (a "Hide" from a short press would hide the next drag's preview).
void Trigger(Animator* animator, std::string_view name) {
    if (animator && animator->IsActiveAndEnabled()) animator->SetTrigger(name);
}

}  // namespace

void MoveAbleGround::Reflect(ClassBuilder<MoveAbleGround>& c) {
    c.Field("defaultColor", &MoveAbleGround::defaultColor);
    c.Field("mMoveUpAndDownOnly", &MoveAbleGround::mMoveUpAndDownOnly);
    c.Field("mMoveLeftAndRightOnly", &MoveAbleGround::mMoveLeftAndRightOnly);
    c.Field("mMoveForwardAndBackOnly", &MoveAbleGround::mMoveForwardAndBackOnly);
    c.Rule("mMoveUpAndDownOnly", [](const MoveAbleGround& block) {
        const int axes = int(block.mMoveUpAndDownOnly) + int(block.mMoveLeftAndRightOnly) +
                         int(block.mMoveForwardAndBackOnly);
        return axes == 1 ? "" : "needs exactly one axis flag";
    });
    c.Field("maxDistance", &MoveAbleGround::maxDistance);
    c.Rule("maxDistance", [](const MoveAbleGround& block) {
        const auto& limits = block.maxDistance;
        return limits.size() == 2 && limits[0] && limits[1] ? "" : "needs two limit markers";
    });
    c.Field("otherMoveable", &MoveAbleGround::otherMoveable);
    c.Rule("otherMoveable", [](const MoveAbleGround& block) {
        return block.isDouble && !block.otherMoveable ? "not set" : "";
    });
    c.Rule("defaultColor", [](const MoveAbleGround& block) {
        return block.isDouble && block.otherMoveable &&
                       !SameColor(block.defaultColor, block.otherMoveable->defaultColor)
                   ? "a tied block has its partner's colour"
                   : "";
    });
    c.Rule("tag", [](const MoveAbleGround& block) {
        return block.Owner().tag == "MoveableGround" ? "" : "a movable block is tagged 'MoveableGround'";
    });
    c.Rule("layer", [](const MoveAbleGround& block) {
        return block.Owner().layer == block.GetWorld().NameToLayer("Ground")
                   ? ""
                   : "a movable block is on the 'Ground' layer";
    });
    c.Rule("spritesParent", [](const MoveAbleGround& block) {
        const SceneObject* sprites = block.Owner().FindChild("Sprites");
        return sprites && sprites->ChildCount() > 0
                   ? ""
                   : "a movable block needs 'Sprites' with at least one sprite";
    });
    c.Field("isDouble", &MoveAbleGround::isDouble);
    c.Field("isClamped", &MoveAbleGround::isClamped);
    c.Field("isMoveAble", &MoveAbleGround::isMoveAble);
    c.Operation("ChangeState", &MoveAbleGround::ChangeState);
    c.Operation("Textures", &MoveAbleGround::Textures);
}

float MoveAbleGround::ClampLowerFirst(float v, float lo, float hi) {
    // The order shows only when lo exceeds hi: with lo 5 and hi 2, a v of 3 returns 5.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float MoveAbleGround::Step(float raw, float start, float lo, float hi) {
    // The bracket is the start's offset from the whole-unit grid. With start 2.3 and raw 4.4, the
    // raw value rounds to 4 and the offset of 0.3 makes it 4.3. The clamp comes last, so a limit
    // off the grid wins: with hi at 4 the result is 4.
    return ClampLowerFirst(RoundHalfEven(raw) + (start - RoundHalfEven(start)), lo, hi);
}

Vec3 MoveAbleGround::DragAxis() const {
    // Vertical is tested first, then forward, and right is the fallback; DragStops uses the same
    // order, so its counts belong to this axis.
    if (mMoveUpAndDownOnly) return Vec3::Up();
    if (mMoveForwardAndBackOnly) return Vec3::Forward();
    return Vec3::Right();
}

void MoveAbleGround::DragStops(int& back, int& forward) const {
    back = forward = 0;
    // Until isChecked is set the limits have not been recorded, so no stops are offered.
    if (!isMoveAble || !isChecked) return;
    const Vec3 at = Owner().Position();
    // Rounding absorbs small drift: a span of 2.9999 gives 3 stops where a plain cast would give
    // 2, and a negative span gives 0.
    const auto stops = [](float span) { return std::max(0, static_cast<int>(std::lround(span))); };
    if (mMoveUpAndDownOnly) {
        back = stops(at.y - minDistanceY);
        forward = stops(maxDistanceY - at.y);
    } else if (mMoveForwardAndBackOnly) {
        back = stops(at.z - minDistanceZ);
        forward = stops(maxDistanceZ - at.z);
    } else {
        back = stops(at.x - minDistanceX);
        forward = stops(maxDistanceX - at.x);
    }
}

// --- creation ------------------------------------------------------------------------------------------

void MoveAbleGround::Awake() {
    World& world = GetWorld();
    SceneObject& self = Owner();
    textureCamera = self.FindChild("TextureCamera");
    if (SceneObject* image = world.FindWithTag("TextureImage"))
        textureImage = image->GetComponent<Animator>();
    cam = world.MainCamera();
    thisTransform = &self;
    navMesh = world.FindObjectOfType<NavMeshSurface>();
    gameManager = GameManager::Instance;
    spritesParent = self.FindChild("Sprites");
    spriteRenderer.clear();
    if (spritesParent) {
        spritesAnimator = spritesParent->GetComponent<Animator>();
        for (SceneObject* child : spritesParent->Children())
            if (Sprite* sprite = child->GetComponent<Sprite>()) spriteRenderer.emplace_back(sprite);
    }
    playerMask_ = world.GetMask({"Player"});
}

void MoveAbleGround::Start() {
    if (!gameManager) gameManager = GameManager::Instance;  // a game manager made after the level
    // A tied pair's tops wear the pair's colour, so partners read as one piece before either is touched.
    if (SceneObject* top = Owner().FindChild("Top"); top && isDouble)
        if (MeshRenderer* looks = top->GetComponent<MeshRenderer>()) looks->color = defaultColor;
    if (textureCamera) textureCamera->SetActive(false);
    if (textureImage) textureImage->Owner().SetActive(false);
    CheckLevelData(*this);
}

// --- every frame ---------------------------------------------------------------------------------------

void MoveAbleGround::Update() {
    Tint();
    // The block may still be travelling during the intro, and limits taken then would be measured
    // from the wrong place.
    if (!isChecked && !InState(GameState::Intro)) RecordLimits();
}

void MoveAbleGround::Tint() {
    const bool onLinked = isDouble && otherMoveable && otherMoveable->IsPlayerAttached();
    // When the partner carries the character, this block's own check is skipped and
    // isPlayerAttached keeps its earlier value.
    SetColor(onLinked || IsPlayerAttached() ? Color::Red() : defaultColor);
}

void MoveAbleGround::SetColor(Color color) {
    // The first sprite stands for them all: if it already has the colour, none is written.
    if (spriteRenderer.empty() || !spriteRenderer.front() || SameColor(spriteRenderer.front()->color, color))
        return;
    for (const Ref<Sprite>& sprite : spriteRenderer)
        if (sprite) sprite->color = color;
}

// The build-up has moved the block into place: its start and its limits are fixed from now on, and the
// markers stop following it.
void MoveAbleGround::RecordLimits() {
    // Set before the markers are tested, so a block without them logs its error once and not every
    // frame.
    isChecked = true;
    startPosition = Owner().Position();
    const bool markers = maxDistance.size() >= 2 && maxDistance[0] && maxDistance[1];
    if (!markers) {
        GetWorld().LogError("MoveAbleGround on '" + Owner().name +
                            "': field 'maxDistance' needs two limit markers; the block stays where it is");
        // MoveDouble does not test isMoveAble, so the limits are closed onto the start as well: a
        // clamped block then stays put while its partner is dragged.
        maxDistanceX = minDistanceX = startPosition.x;
        maxDistanceY = minDistanceY = startPosition.y;
        maxDistanceZ = minDistanceZ = startPosition.z;
        isMoveAble = false;
        return;
    }
    for (const Ref<SceneObject>& marker : maxDistance) marker->SetParent(nullptr, true);
    const Vec3 upper = maxDistance[0]->Position(), lower = maxDistance[1]->Position();
    maxDistanceX = upper.x;
    maxDistanceY = upper.y;
    maxDistanceZ = upper.z;
    minDistanceX = lower.x;
    minDistanceY = lower.y;
    minDistanceZ = lower.z;
}

bool MoveAbleGround::IsPlayerAttached() {
    // Only whether the count is above zero matters, so three slots are enough. The answer is also
    // stored for CanInteract, which does not repeat the query.
    numColliders = GetWorld().physics.OverlapSphere(Owner().Position(), PlayerCheckRadius, playerCheck,
                                                    LayerMask{playerMask_});
    isPlayerAttached = numColliders > 0;
    return isPlayerAttached;
}

// --- the finger ----------------------------------------------------------------------------------------

bool MoveAbleGround::CanInteract() {
    // Looked up again in case there was no camera at Awake; OnPointerDown uses cam unchecked after
    // a true result.
    if (!cam) cam = GetWorld().MainCamera();
    if (!cam) return false;
    const Vec3 eye = cam->Owner().Position(), target = Owner().Position();
    const Ray ray{eye, (target - eye).Normalized()};
    RaycastHit hit;
    // The ray sees what a default query sees: every layer but "Ignore Raycast", trigger volumes included.
    const LayerMask defaultLayers{~GetWorld().GetMask({"Ignore Raycast"})};
    // The ray ends at the block's centre, so whatever lies behind it cannot hide it, and hitting
    // the block itself does not count.
    bool hidden = GetWorld().physics.Raycast(ray, hit, Distance(eye, target), defaultLayers, true) &&
                  hit.object != &Owner();
    if (hidden && hit.object && SeeThrough(hit.object->name)) hidden = false;
    // The red tint also refuses a press while the character stands on the linked block, which
    // isPlayerAttached does not record.
    if ((!spriteRenderer.empty() && spriteRenderer.front() &&
         SameColor(spriteRenderer.front()->color, Color::Red())) ||
        isPlayerAttached)
        return false;
    return !hidden && !InState(GameState::CameraRotation);
}

void MoveAbleGround::OnPointerDown() {
    pressAccepted_ = isMoveAble && CanInteract();
    if (!pressAccepted_) return;
    PlaySound();
    if (!DataManager::ReducedMotion()) Trigger(spritesAnimator.Get(), "TRIGGER");  // the arrows' pulse
    timer = PressTime;
    pressedFrom_ = Owner().Position();
    // The block's screen depth is fixed for the whole gesture and must be set before
    // PointerWorldPosition reads it. The offset keeps the grabbed point under the pointer; without
    // it the block's centre would jump there.
    mZCoord = cam->WorldToScreenPoint(Owner().Position()).z;
    mOffset = Owner().Position() - PointerWorldPosition();
}

// A press that was refused (hidden block, camera turning, character on it) drags nothing either.
void MoveAbleGround::OnPointerDrag() {
    if (!pressAccepted_ || IsPlayerAttached() || !isMoveAble) return;
    timer -= GetWorld().time.deltaTime;
    // The timer runs down from 0.2 only in these calls. With 0.04 s frames it reads 0.16, 0.12,
    // 0.08, then 0.04, so the fourth call starts the drag; until then the preview stays hidden and
    // the block does not move.
    if (timer < DragThreshold) {
        isDragging = true;
    } else if (!isDragging) {
        HidePreview();
        return;
    }
    if (textureCamera) textureCamera->SetActive(true);
    if (textureImage && !textureImage->Owner().ActiveSelf()) {
        textureImage->Owner().SetActive(true);
        Trigger(textureImage.Get(), "Show");
    }
    // Tested on each drag call, so a delayed ChangeState from the previous release cannot leave
    // the state at Playing in mid-drag.
    if (gameManager && !InState(GameState::ObjectMove)) gameManager->ChangeState(GameState::ObjectMove);

    SceneObject& self = Owner();
    const Vec3 current = self.Position();
    pos = PointerWorldPosition() + mOffset;
    if (mMoveUpAndDownOnly)
        pos = {current.x, Step(pos.y, startPosition.y, minDistanceY, maxDistanceY), current.z};
    if (mMoveLeftAndRightOnly)
        pos = {Step(pos.x, startPosition.x, minDistanceX, maxDistanceX), current.y, current.z};
    if (mMoveForwardAndBackOnly)
        pos = {current.x, current.y, Step(pos.z, startPosition.z, minDistanceZ, maxDistanceZ)};
    // The block trails behind pos: a 0.02 s frame closes a fifth of the gap, so from 2 toward 3 it
    // reaches 2.2. OnPointerUp closes what is left.
    self.SetPosition(Lerp(current, pos, FollowSpeed * GetWorld().time.deltaTime));
    if (isDouble && otherMoveable) otherMoveable->MoveDouble(self.Position(), startPosition);
}

void MoveAbleGround::OnPointerUp() {
    // The preview is put away ahead of the early return, so a short or refused press clears it
    // too.
    Trigger(textureImage.Get(), "Hide");
    if (textureCamera) textureCamera->SetActive(false);
    pressAccepted_ = false;
    if (!isMoveAble || !isDragging) return;
    isDragging = false;
    SolutionStep drag;
    drag.kind = SolutionStepKind::Drag;
    drag.from = pressedFrom_;
    drag.to = pos;
    RecordAction(GetWorld(), drag);
    // Zero or less means at least 0.2 s of dragging. The return to Playing is then delayed, and a
    // pending call is cancelled first so that one remains. A drag released with the timer between
    // 0 and 0.05 returns at once.
    if (timer <= 0) {
        CancelInvoke("ChangeState");
        Invoke("ChangeState", ChangeStateDelay);
    } else {
        ChangeState();
    }
    // The block settles on its step even if something now stands between it and the camera (that check
    // is for taking a press): left between steps with the old walkable area, it cut the character off.
    SceneObject& self = Owner();
    if (!IsPlayerAttached() && !SamePlace(self.Position(), pos)) {
        self.SetPosition(pos);
        if (isDouble && otherMoveable) otherMoveable->MoveDouble(pos, startPosition);
        PlaySound();
    }
    // Comes last, so the walkable area is built from the places both blocks have settled in; a
    // press that never became a drag has already returned without a rebuild.
    if (navMesh) navMesh->BuildNavMesh();
}

void MoveAbleGround::MoveDouble(Vec3 originalPos, Vec3 otherStartPos) {
    SceneObject& self = Owner();
    // If the dragged block started at x 2 and is now at 5, a partner that started at 10 goes to 10
    // - 3 = 7.
    const Vec3 v = startPosition - (originalPos - otherStartPos);
    Vec3 p = self.Position();
    if (mMoveForwardAndBackOnly) p.z = v.z;
    if (mMoveUpAndDownOnly) p.y = v.y;
    if (mMoveLeftAndRightOnly) p.x = v.x;
    // The clamp replaces all three coordinates, so the markers have to enclose the start on the
    // axes that do not move as well, or the block is shifted there.
    if (isClamped)
        p = {ClampLowerFirst(v.x, minDistanceX, maxDistanceX),
             ClampLowerFirst(v.y, minDistanceY, maxDistanceY),
             ClampLowerFirst(v.z, minDistanceZ, maxDistanceZ)};
    self.SetPosition(p);
}

// --- helpers -------------------------------------------------------------------------------------------

void MoveAbleGround::ChangeState() {
    if (gameManager) gameManager->ChangeState(GameState::Playing);
}

void MoveAbleGround::Textures() {
    if (textureImage) textureImage->Owner().SetActive(false);
}

void MoveAbleGround::HidePreview() {
    Textures();
    if (textureCamera) textureCamera->SetActive(false);
}

Vec3 MoveAbleGround::PointerWorldPosition() const {
    const Vec2 screen = GetWorld().input.MousePosition();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, mZCoord}) : Vec3{};
}

bool MoveAbleGround::InState(GameState state) const {
    // False without a game manager, so the intro and camera checks then hold nothing back.
    return gameManager && gameManager->gameState == state;
}

void MoveAbleGround::PlaySound() const {
    // Qualified so that the free function is called and not this method.
    stepstone::PlaySound("moveableblock");
}

}  // namespace stepstone
