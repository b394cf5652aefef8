/*
 * Drives the play scene's controls and turns presses into state changes, mechanism actions and
 * recorded steps. Awake hides the buttons that must wait and binds the fixed ones; Start
 * subscribes to the managers, whose events then show or hide parts and update the key count.
 * Mechanisms hand themselves in through the context button methods and AssignLaserReflectObject,
 * and a later press or slide acts on the object handed in last. Pausing freezes game time, and the
 * ways out of the pause panel all end in ResumeRoutine, which starts time again. Update runs each
 * frame for placement, the undo button, the lock-out fill, window focus and keys.
 */
#include "ui/GameplayUI.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "audio/ClickFeedback.h"
#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelAnimations.h"
#include "flow/LevelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "ui/CallByName.h"
#include "ui/LevelHint.h"
#include "ui/SettingsUI.h"

namespace stepstone {
namespace {

// Both Show overloads skip an unset reference, so callers can pass optional parts of the layout
// without testing them.
void Show(const Ref<Button>& button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The shortest text that reads back as the value: 45 as "45", 12.5 as "12.5".
std::string DefaultNumber(float value) {
    // The shortest form of a float is well under 32 characters, so the buffer cannot run out.
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// An angle about the vertical as the mirror control shows it: above -180, up to 180.
float MirrorAngle(float degrees) {
    const float angle = DeltaAngle(0, degrees);
    // A half turn gets one value, 180, whichever sign it arrives with. So 225 becomes -135, and
    // -180 becomes 180.
    return angle <= -180 ? angle + 360 : angle;
}

std::string MirrorLabel(float angle) {
    return "@ui.mirror_angle|" + DefaultNumber(angle);
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::optional<ScreenRect> CharacterOnScreen(const World& world) {
    const SceneObject* hero = world.FindWithTag("Player");
    const Camera* camera = world.MainCamera();
    if (!hero || !camera) return std::nullopt;
    const Vec3 feet = hero->Position();
    // The bounds start inside out, so the first corner projected replaces all four.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick the side: bit 0 for x, bit 1 for height, bit 2 for z. Corner 5
        // (binary 101) is the +x, +z corner at the feet; corner 7 is the one above it.
        const Vec3 at = feet + Vec3{corner & 1 ? CharacterHalfWidth : -CharacterHalfWidth,
                                    corner & 2 ? CharacterHeight : 0,
                                    corner & 4 ? CharacterHalfWidth : -CharacterHalfWidth};
        const Vec3 s = camera->WorldToScreenPoint(at);
        // A point at or behind the camera has no usable screen position, so a single such corner
        // gives up the whole box.
        if (s.z <= 0) return std::nullopt;
        left = std::min(left, s.x), right = std::max(right, s.x);
        bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
    return ScreenRect{left, bottom, right - left, top - bottom};
}

void GameplayUI::Reflect(ClassBuilder<GameplayUI>& c) {
    c.Field("pauseButton", &GameplayUI::pauseButton);
    c.Field("speedUpButton", &GameplayUI::speedUpButton);
    c.Field("undoButton", &GameplayUI::undoButton);
    c.Field("resumeButton", &GameplayUI::resumeButton);
    c.Field("menuButton", &GameplayUI::menuButton);
    c.Field("retryButton", &GameplayUI::retryButton);
    c.Field("hintButton", &GameplayUI::hintButton);
    c.Field("settingsButton", &GameplayUI::settingsButton);
    c.Field("cameraButton", &GameplayUI::cameraButton);
    c.Field("zoomButton", &GameplayUI::zoomButton);
    c.Field("releaseObjectButton", &GameplayUI::releaseObjectButton);
    c.Field("grabObjectButton", &GameplayUI::grabObjectButton);
    c.Field("climbLadderButton", &GameplayUI::climbLadderButton);
    c.Field("teleportButton", &GameplayUI::teleportButton);
    c.Field("spikesButton", &GameplayUI::spikesButton);
    c.Field("spikesLockOutFill", &GameplayUI::spikesLockOutFill);
    c.Field("grabStoneButton", &GameplayUI::grabStoneButton);
    c.Field("laserReflectSlider", &GameplayUI::laserReflectSlider);
    c.Field("mirrorControl", &GameplayUI::mirrorControl);
    c.Field("mirrorLeftButton", &GameplayUI::mirrorLeftButton);
    c.Field("mirrorRightButton", &GameplayUI::mirrorRightButton);
    c.Field("detonatorButton", &GameplayUI::detonatorButton);
    c.Field("gameplayPanel", &GameplayUI::gameplayPanel);
    c.Field("pausePanel", &GameplayUI::pausePanel);
    c.Field("settingsPanel_portrait", &GameplayUI::settingsPanel_portrait);
    c.Field("settingsPanel_landscape", &GameplayUI::settingsPanel_landscape);
    c.Field("keyImageAnim", &GameplayUI::keyImageAnim);
    c.Field("objectHoldImage", &GameplayUI::objectHoldImage);
    c.Field("keyText", &GameplayUI::keyText);
    c.Field("laserReflectText", &GameplayUI::laserReflectText);
    c.Operation("EnableGameplayCanvas", &GameplayUI::EnableGameplayCanvas);
    c.Operation("DisableSpeedUpButton", &GameplayUI::DisableSpeedUpButton);
    c.Operation("UIVisibility", &GameplayUI::UIVisibility);
    c.Operation("CameraClick", &GameplayUI::CameraClick);
    // Invoke names this operation and EnableSpikesButton by string, so renaming either means
    // changing the string passed to Invoke as well.
    c.Operation("EnableSpeedUpButton", &GameplayUI::EnableSpeedUpButton);
    c.Operation("EnableSpikesButton", &GameplayUI::EnableSpikesButton);
}

void GameplayUI::Awake() {
    Claim(Instance, InstanceRule::AlwaysClaim);
    Show(speedUpButton, false);
    Show(cameraButton, false);
    Show(pauseButton, false);
    Show(undoButton, false);
    AddButtonListeners();
    // The button stays hidden for the first SpeedUpDelay seconds; levelStarted hides it again
    // through the subscription made in Start.
    Invoke("EnableSpeedUpButton", SpeedUpDelay);
}

void GameplayUI::Start() {
    if (GameManager* game = GameManager::Instance.Get()) {
        game->screensHidden.Subscribe(*this, [this] { UIVisibility(false); });
        // A sped-up build hides the pause and camera buttons; the report that it is no longer fast
        // brings them back.
        game->levelBuildSpedUp.Subscribe(*this, [this](bool fast) { EnableGameplayCanvas(!fast); });
    }
    if (LevelManager* level = LevelManager::Instance.Get())
        level->keysChanged.Subscribe(*this,
                                     [this](int total, int collected) { UpdateKey(total, collected); });
    if (LevelAnimations* build = LevelAnimations::Instance.Get())
        build->levelStarted.Subscribe(*this, [this] { DisableSpeedUpButton(); });
}

void GameplayUI::AddButtonListeners() {
    auto bind = [this](const Ref<Button>& button, void (GameplayUI::*handler)()) {
        if (!button) return;
        // The listener holds a Ref and tests it on each press, so a button that outlives this HUD
        // does nothing instead of calling into a destroyed object.
        button->onPress.AddListener([self = Ref<GameplayUI>(this), handler] {
            if (self) (self.Get()->*handler)();
        });
    };
    bind(speedUpButton, &GameplayUI::SpeedUpClick);
    bind(undoButton, &GameplayUI::UndoClick);
    bind(pauseButton, &GameplayUI::PauseClick);
    bind(resumeButton, &GameplayUI::ResumeClick);
    bind(retryButton, &GameplayUI::RetryClick);
    bind(hintButton, &GameplayUI::HintClick);
    bind(menuButton, &GameplayUI::MenuClick);
    bind(settingsButton, &GameplayUI::SettingsClick);
    bind(cameraButton, &GameplayUI::CameraClick);
    bind(zoomButton, &GameplayUI::ZoomClick);
    for (auto [button, steps] : {std::pair(mirrorLeftButton, -1), std::pair(mirrorRightButton, 1)})
        if (button)
            button->onPress.AddListener([self = Ref<GameplayUI>(this), steps = steps] {
                if (self) self->TurnMirror(steps);
            });
    if (laserReflectSlider)
        laserReflectSlider->onValueChanged.AddListener([self = Ref<GameplayUI>(this)](float value) {
            if (self) self->LaserReflect(value);
        });
}

void GameplayUI::ClickSound() {
    ClickFeedback(*this);
}

// --- build-up and play ------------------------------------------------------------------------------

void GameplayUI::SpeedUpClick() {
    ClickSound();
    // Hidden before the build is sped up, so the request cannot be pressed a second time.
    DisableSpeedUpButton();
    if (GameManager::Instance) GameManager::Instance->SpeedUpLevelBuild(true);
}

// The level is built again and played, unseen, up to the last action; no retry is counted.
void GameplayUI::UndoClick() {
    // The state is tested here as well as in ShowUndo, because the button's visibility is
    // refreshed only once a frame and the state may have changed since.
    if (!GameManager::Instance || GameManager::Instance->gameState != GameState::Playing) return;
    ClickSound();
    GetWorld().RequestUndo();
}

// Offered in play only: not while the level rises, a block moves, or once it is lost or finished.
void GameplayUI::ShowUndo() {
    const bool playing = GameManager::Instance && GameManager::Instance->gameState == GameState::Playing;
    Show(undoButton, playing && GetWorld().UndoableActions() > 0);
}

void GameplayUI::EnableSpeedUpButton() {
    Show(speedUpButton, true);
}

void GameplayUI::DisableSpeedUpButton() {
    Show(speedUpButton, false);
}

void GameplayUI::EnableGameplayCanvas(bool isEnabled) {
    Show(pauseButton, isEnabled);
    Show(cameraButton, isEnabled);
}

void GameplayUI::UIVisibility(bool _isVisible) {
    Show(gameplayPanel, _isVisible);
}

// The camera button names the view it leads to: close to the character, or the whole level again.
void GameplayUI::CameraClick() {
    // The call comes first in the condition, so the view changes even without a camera button, and
    // the button is relabelled only when a controller took the call.
    if (!CallOnFirstOfType(GetWorld(), "CameraController", "ChangePerspective") || !cameraButton) return;
    // From "overview" a press gives "closeup" with the label "@ui.close_up"; the next press gives
    // "overview" again. An icon with neither name counts as "overview".
    const bool closeUpNext = cameraButton->icon != "closeup";
    cameraButton->icon = closeUpNext ? "closeup" : "overview";
    cameraButton->label = closeUpNext ? "@ui.close_up" : "@ui.overview";
}

void GameplayUI::ZoomClick() {
    CallOnFirstOfType(GetWorld(), "CameraController", "ToggleZoom");
}

// --- pause --------------------------------------------------------------------------------------------

void GameplayUI::PauseClick() {
    ClickSound();
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::Paused);
    // Game time stops here and stays stopped until ResumeRoutine sets the scale back to 1, after
    // the panel has animated out.
    GetWorld().time.timeScale = 0;
    Show(gameplayPanel, false);
    if (pausePanel) {
        pausePanel->Owner().SetActive(true);
        // The old flag is cleared before the new one is set, here and in LeavePausePanel, so the
        // animator is never given "PAUSE" and "RESUME" together.
        pausePanel->SetBool("RESUME", false);
        pausePanel->SetBool("PAUSE", true);
    }
}

void GameplayUI::Update() {
    World& world = GetWorld();
    PlaceMirrorControl();
    ShowUndo();
    if (spikesLockOutFill) {
        spikesLockOutFill->Owner().SetActive(spikeLockedAt_.has_value());
        spikesLockOutFill->fillAmount = SpikeLockOutProgress();
    }
    // The flag is tested besides the panel's visibility because LeavePausePanel clears it at once
    // while the panel is still animating out. From then on the pause counts as over for the keys
    // below.
    const bool pauseShown =
        pausePanel && pausePanel->Owner().ActiveInHierarchy() && pausePanel->GetBool("PAUSE");
    // The pause button has to be on screen too, so neither Escape nor a loss of focus can pause
    // while EnableGameplayCanvas keeps it hidden during the build.
    const bool canPause = GameManager::Instance && GameManager::Instance->gameState == GameState::Playing &&
                          pauseButton && pauseButton->Owner().ActiveInHierarchy();
    if (pauseShown) world.time.restful = true;
    if (!world.input.HasFocus()) {
        if (canPause && !pauseShown && world.desktop.pauseOnFocusLoss) {
            PauseClick();
            // Marks a pause made by losing focus, so that only this kind ends by itself when the
            // window comes back; one the player asked for stays.
            pausedByFocus_ = true;
        }
        // Keys are not looked at while the window is in the background.
        return;
    }
    // The mark is cleared on the first focused frame whatever happens next, so it cannot end a
    // later pause. The game resumes only if the panel is still up.
    if (std::exchange(pausedByFocus_, false) && pauseShown) {
        ResumeClick();
        return;
    }
    if (!pauseShown)
        focus_.Clear();
    else if (focus_.Update(world, &pausePanel->Owner()))
        return;
    // Backspace, or Z (as in Ctrl+Z), takes the last action back as the Undo button does.
    if (!pauseShown && undoButton && (world.input.GetKeyDown("Backspace") || world.input.GetKeyDown("Z")))
        undoButton->Press();
    if (!world.input.GetKeyDown("Escape")) return;
    if (pauseShown)
        ResumeClick();
    else if (canPause)
        PauseClick();
}

void GameplayUI::LeavePausePanel() {
    if (!pausePanel) return;
    pausePanel->SetBool("PAUSE", false);
    pausePanel->SetBool("RESUME", true);
}

void GameplayUI::ResumeClick() {
    ClickSound();
    LeavePausePanel();
    // Play does not start here; the routine changes the state back to Playing once the panel is
    // gone.
    StartRoutine(ResumeRoutine("Resume"));
}

void GameplayUI::RetryClick() {
    ClickSound();
    // The state leaves Paused at once, while loading the scene waits in ResumeRoutine until the
    // panel has animated out.
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::GameOver);
    LeavePausePanel();
    StartRoutine(ResumeRoutine("Retry"));
}

void GameplayUI::HintClick() {
    // This is a full resume, click sound and routine included; the hint is shown right away, while
    // the panel is still on its way out.
    ResumeClick();
    if (LevelHint* hint = GetWorld().FindObjectOfType<LevelHint>()) hint->Show();
}

void GameplayUI::MenuClick() {
    if (DataManager::Instance) DataManager::Instance->isPlayingAgain = false;
    ClickSound();
    LeavePausePanel();
    StartRoutine(ResumeRoutine("Menu"));
}

// The panel animates out in real time while the game stays frozen; only then does time run again.
Routine GameplayUI::ResumeRoutine(std::string _type) {
    co_await WaitRealSeconds{pausePanel ? pausePanel->CurrentStateLength() : 0};
    if (pausePanel) pausePanel->Owner().SetActive(false);
    // Shared by the three ways out and done before any scene change, so that neither scene is
    // entered with time still stopped.
    GetWorld().time.timeScale = 1;
    GameManager* game = GameManager::Instance.Get();
    if (_type == "Retry") {
        if (game) game->ChangeLevel("PlayScene");
        Show(gameplayPanel, false);
    } else if (_type == "Resume") {
        Show(gameplayPanel, true);
        // Playing is what Update and ShowUndo test, so pausing and undo become available again
        // from here.
        if (game) game->ChangeState(GameState::Playing);
    } else if (_type == "Menu") {
        if (game) game->ChangeLevel("MenuScene");
        Show(gameplayPanel, false);
    }
}

void GameplayUI::SettingsClick() {
    const bool landscape = DataManager::Landscape(GetWorld());
    // The two orientations have separate panels; the choice is made at each press, so it follows
    // the layout of that moment.
    const Ref<SceneObject>& panel = landscape ? settingsPanel_landscape : settingsPanel_portrait;
    if (panel) {
        panel->SetActive(true);
        if (SettingsUI* settings = panel->GetComponent<SettingsUI>()) settings->UpdateMusicAnimations();
    }
    Show(gameplayPanel, false);
}

// --- context buttons ------------------------------------------------------------------------------------

void GameplayUI::BindContextButton(const Ref<Button>& button, SceneObject* obj, bool isButtonActive,
                                   const char* action, void (*afterPress)(GameplayUI&)) {
    // The click is heard when a mechanism offers or withdraws its button; the press itself plays
    // none here.
    ClickSound();
    if (!button) return;
    // The old listener goes first. Otherwise each approach to a mechanism would add another one,
    // and a single press would act on several mechanisms and be recorded several times.
    button->onPress.RemoveAllListeners();
    Show(button, isButtonActive);
    button->onPress.AddListener(
        [self = Ref<GameplayUI>(this), mechanism = Ref<SceneObject>(obj), action, afterPress, button] {
            if (mechanism) CallOperation(*mechanism, action);
            // Tested after the action, because the action runs first and may have removed either
            // of them.
            if (!self || !button) return;
            SolutionStep press;
            press.kind = SolutionStepKind::Press;
            // The step is recorded under the name of the button's object, so renaming that object
            // changes what is recorded.
            press.control = button->Owner().name;
            RecordAction(self->GetWorld(), press);
            if (self && afterPress) afterPress(*self);
        });
}

bool GameplayUI::PressContextButton() {
    // The order is the priority when several buttons are on offer: the ladder comes first and the
    // stone last. The first button that accepts the press ends the search, so one call works at
    // most one mechanism.
    for (const Ref<Button>& button : {climbLadderButton, teleportButton, spikesButton, detonatorButton,
                                      grabObjectButton, releaseObjectButton, grabStoneButton})
        if (button && button->Press()) return true;
    return false;
}

void GameplayUI::ClimbLadderButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(climbLadderButton, obj, isButtonActive, "UseLadder", nullptr);
}

void GameplayUI::TeleportButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(teleportButton, obj, isButtonActive, "TeleportPlayer", nullptr);
}

void GameplayUI::SpikeButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(spikesButton, obj, isButtonActive, "TriggerSpike",
                      [](GameplayUI& hud) { hud.DisableSpikeButton(); });
}

void GameplayUI::DetonatorButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(detonatorButton, obj, isButtonActive, "Detonate", nullptr);
}

void GameplayUI::GrabObjectButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(grabObjectButton, obj, isButtonActive, "GrabObject",
                      [](GameplayUI& hud) { hud.SetObjectImageActive(true); });
}

void GameplayUI::ReleaseObjectButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(releaseObjectButton, obj, isButtonActive, "ReleaseObject",
                      [](GameplayUI& hud) { hud.SetObjectImageActive(false); });
}

void GameplayUI::GrabStoneButton(SceneObject* obj, bool isButtonActive) {
    BindContextButton(grabStoneButton, obj, isButtonActive, "GrabObject", nullptr);
}

void GameplayUI::DisableSpikeButton() {
    if (spikesButton) spikesButton->interactable = false;
    // The start time has two uses: while it is set the fill is shown, and its age gives the fill
    // amount. EnableSpikesButton clears it when the button unlocks.
    spikeLockedAt_ = GetWorld().time.time;
    Invoke("EnableSpikesButton", SpikeLockOut);
}

void GameplayUI::EnableSpikesButton() {
    if (spikesButton) spikesButton->interactable = true;
    spikeLockedAt_.reset();
}

float GameplayUI::SpikeLockOutProgress() const {
    // No lock-out running counts as complete.
    if (!spikeLockedAt_) return 1;
    // With a lock-out of 5.5 seconds, 2.75 seconds after the pull gives 0.5. The times are
    // subtracted as doubles before narrowing, so a long session does not coarsen the result, and
    // the clamp holds it at 1 if the unlocking comes a little late.
    return std::clamp(static_cast<float>(GetWorld().time.time - *spikeLockedAt_) / SpikeLockOut, 0.0f, 1.0f);
}

// --- mirror slider, key counter, held object
// ----------------------------------------------------------------

void GameplayUI::AssignLaserReflectObject(SceneObject* obj, bool isSliderActive) {
    ClickSound();
    if (laserReflectText) laserReflectText->text.clear();
    // The whole control is switched when the layout has one; otherwise the slider is switched
    // alone.
    if (mirrorControl)
        mirrorControl->SetActive(isSliderActive);
    else if (laserReflectSlider)
        laserReflectSlider->Owner().SetActive(isSliderActive);
    // Set before the early return, so the call that hides the control also replaces the mirror
    // held until then.
    laserReflectObject = obj;
    if (!isSliderActive || !obj || !laserReflectSlider) return;
    // The control starts from the way this mirror faces now, so a first turn is one step from there.
    laserReflectSlider->SetValueWithoutNotify(MirrorAngle(obj->LocalEulerAngles().y));
    if (laserReflectText) laserReflectText->text = MirrorLabel(laserReflectSlider->value);
    // Placed at once, so the control does not wait for the next Update to move clear of the
    // character.
    PlaceMirrorControl();
}

void GameplayUI::TurnMirror(int steps) {
    if (laserReflectSlider)
        laserReflectSlider->SetValue(
            MirrorAngle(laserReflectSlider->value + static_cast<float>(steps) * MirrorStep));
}

void GameplayUI::LaserReflect(float value) {
    PlaySound("laseui");
    if (!laserReflectSlider) return;
    // Snapping reports a change of its own, which runs this once more on the snapped value.
    laserReflectSlider->SetValue(RoundHalfEven(value / MirrorStep) * MirrorStep);
    SolutionStep slide;
    slide.kind = SolutionStepKind::Slide;
    slide.control = laserReflectSlider->Owner().name;
    // Read back from the slider, so the recorded step holds the snapped angle and not the raw one
    // passed in.
    slide.value = laserReflectSlider->value;
    RecordAction(GetWorld(), slide);
    const float angle = laserReflectSlider->value;
    if (laserReflectObject) {
        const Vec3 now = laserReflectObject->LocalEulerAngles();
        // The tilt about x is kept, the turn about y is replaced and the roll about z is set to 0.
        laserReflectObject->SetLocalEulerAngles({now.x, angle, 0});
    }
    if (laserReflectText) laserReflectText->text = MirrorLabel(angle);
}

// The control sits in the bottom band; while the character stands behind that place on screen, it moves
// up below the top band, so it never hides the character it serves.
void GameplayUI::PlaceMirrorControl() {
    if (!mirrorControl || !mirrorControl->ActiveInHierarchy()) return;
    UIRect* rect = mirrorControl->GetComponent<UIRect>();
    if (!rect) return;
    // The laid-out place is stored once, before the first move; taken later, it could be the
    // raised place, and the control would never return to the bottom.
    if (!mirrorPlace_) mirrorPlace_ = Place{rect->anchorMin, rect->anchorMax, rect->pivot, rect->position};
    const Place& low = *mirrorPlace_;
    // The low place is restored before each test, so the overlap is measured there and not where
    // the control was last put. Testing the raised place would find no overlap and drop the
    // control back onto the character, making it jump between the two.
    rect->anchorMin = low.anchorMin, rect->anchorMax = low.anchorMax;
    rect->pivot = low.pivot, rect->position = low.position;
    const std::optional<ScreenRect> hero = CharacterOnScreen(GetWorld());
    if (!hero || !Overlap(*hero, ScreenRectOf(*mirrorControl))) return;
    // Anchors and pivot at 1 hang the control from the top edge, and a negative y moves it down:
    // its top lies 144 reference pixels below. The horizontal placement stays as laid out.
    rect->anchorMin.y = rect->anchorMax.y = rect->pivot.y = 1;
    rect->position.y = -MirrorControlTopInset;
}

void GameplayUI::UpdateKey(int totalKeys, int collectedKeys) {
    RequestHaptic(*this, HapticKind::MediumImpact);
    if (keyImageAnim) keyImageAnim->SetTrigger("KEY");
    // The total comes first in the parameters but last in the text: UpdateKey(3, 1) shows "1 / 3".
    if (keyText) keyText->text = std::to_string(collectedKeys) + " / " + std::to_string(totalKeys);
}

void GameplayUI::SetObjectImageActive(bool isActive) {
    if (objectHoldImage) objectHoldImage->Owner().SetActive(isActive);
}

void GameplayUI::ChangeImageColor(Color color) {
    if (objectHoldImage) objectHoldImage->color = color;
}

// The pieces' own marks: a band round the green ball, a cross on the blue cube; the picture's hands
// hold either.
void GameplayUI::ChangeImageShape(bool isRound) {
    if (!objectHoldImage) return;
    const UIRect* rect = objectHoldImage->Owner().GetComponent<UIRect>();
    const float side = rect ? std::min(rect->size.x, rect->size.y) : 0;
    // Half the shorter side rounds the corners fully: an 80 by 60 picture gets a radius of 30, and
    // a square one becomes a disc. Without a UIRect the side is 0 and the corners stay square.
    objectHoldImage->cornerRadius = isRound ? side / 2 : 0;
    if (SceneObject* upright = objectHoldImage->Owner().FindChild("Upright")) upright->SetActive(!isRound);
}

}  // namespace stepstone
