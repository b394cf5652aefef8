#pragma once
// The heads-up display of the play scene: pause and its three ways out, the build-up speed-up, the camera
// toggle, undo, the key counter, the context buttons that mechanisms show while the character is within
// their reach, the mirror control and the image of the carried object.

#include <optional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/Focus.h"
#include "platform/ui/UI.h"

namespace stepstone {

class Animator;
class Button;
class Image;
class Slider;
class Text;

// The screen box of the character (the object tagged "Player"): its feet up to the top of its head bar,
// seen through the main camera. None without a character or a camera, or when it is behind the camera.
inline constexpr float CharacterHalfWidth = 0.3f, CharacterHeight = 1.5f;  // world units
std::optional<ScreenRect> CharacterOnScreen(const World& world);

class GameplayUI final : public Behaviour {
    STEPSTONE_COMPONENT(GameplayUI)
  public:
    static inline Ref<GameplayUI> Instance;
    static void Reflect(ClassBuilder<GameplayUI>& c);

    static constexpr float SpeedUpDelay = 2;     // game seconds after creation
    static constexpr float SpikeLockOut = 5.5f;  // game seconds
    // A beam meets the grid's pieces only when it leaves a mirror along a grid line, which takes a mirror
    // angle in whole eighths of a turn: the control snaps to them.
    static constexpr float MirrorStep = 45;  // degrees
    // Where the mirror control goes when the character stands behind its place in the bottom band: just
    // below the top band's buttons, in reference pixels from the top.
    static constexpr float MirrorControlTopInset = 144;

    Ref<Button> pauseButton;
    Ref<Button> speedUpButton;
    Ref<Button> undoButton;  // takes back the last action; shown in play once there is one
    Ref<Button> resumeButton;
    Ref<Button> menuButton;
    Ref<Button> retryButton;
    Ref<Button> hintButton;  // resumes play with the level's hint shown
    Ref<Button> settingsButton;
    Ref<Button> cameraButton;
    Ref<Button> zoomButton;  // toggles the level view's zoom; shown with the camera button, its parent
    Ref<Button> releaseObjectButton;
    Ref<Button> grabObjectButton;
    Ref<Button> climbLadderButton;
    Ref<Button> teleportButton;
    Ref<Button> spikesButton;
    // Drawn over the lever button while it is locked out, filling from the left as the lock-out runs.
    Ref<Image> spikesLockOutFill;
    Ref<Button> grabStoneButton;
    Ref<Slider> laserReflectSlider;
    Ref<SceneObject> mirrorControl;  // the slider, its label and the two turn buttons, shown together
    Ref<Button> mirrorLeftButton;    // a step of MirrorStep anticlockwise (seen from above)
    Ref<Button> mirrorRightButton;
    Ref<Button> detonatorButton;
    Ref<SceneObject> gameplayPanel;
    Ref<Animator> pausePanel;  // "PAUSE" and "RESUME"
    Ref<SceneObject> settingsPanel_portrait;
    Ref<SceneObject> settingsPanel_landscape;
    Ref<Animator> keyImageAnim;  // "KEY"
    Ref<Image> objectHoldImage;
    Ref<Text> keyText;
    Ref<Text> laserReflectText;
    Ref<SceneObject> laserReflectObject;  // the mirror the slider turns; set by the mirror's trigger

    void UpdateKey(int totalKeys, int collectedKeys);
    void EnableGameplayCanvas(bool isEnabled);
    void DisableSpeedUpButton();
    void UIVisibility(bool _isVisible);
    void CameraClick();
    void ZoomClick();
    void ChangeImageColor(Color color);
    // The held-object picture's shape and mark: a banded disc for the round (green) piece, a square with
    // a cross for the square (blue) one.
    void ChangeImageShape(bool isRound);
    void AssignLaserReflectObject(SceneObject* obj, bool isSliderActive);
    // Turns the assigned mirror one step either way (+1 clockwise seen from above), round past 180.
    void TurnMirror(int steps);

    // Context buttons: shown or hidden for the mechanism `obj`, their press bound to its action.
    void ClimbLadderButton(SceneObject* obj, bool isButtonActive);
    void TeleportButton(SceneObject* obj, bool isButtonActive);
    void SpikeButton(SceneObject* obj, bool isButtonActive);
    void DetonatorButton(SceneObject* obj, bool isButtonActive);
    void GrabObjectButton(SceneObject* obj, bool isButtonActive);
    void ReleaseObjectButton(SceneObject* obj, bool isButtonActive);
    void GrabStoneButton(SceneObject* obj, bool isButtonActive);
    // How far the lever button's lock-out has run, 0 just after a pull up to 1 when it can be pulled again.
    float SpikeLockOutProgress() const;
    // Presses the context button on offer, if one is; true when it did.
    bool PressContextButton();

    void Awake() override;
    void Start() override;
    // Desktop: Esc pauses and resumes, Tab and Return work the pause panel's buttons, Backspace or Z
    // undoes, and play pauses while the window is in the background.
    void Update() override;

  private:
    void AddButtonListeners();
    void SettingsClick();
    void PauseClick();
    void ResumeClick();
    void RetryClick();
    void HintClick();
    void MenuClick();
    void SpeedUpClick();
    void UndoClick();
    void ShowUndo();
    void EnableSpeedUpButton();
    void LaserReflect(float value);
    void DisableSpikeButton();
    void EnableSpikesButton();
    void SetObjectImageActive(bool isActive);
    void PlaceMirrorControl();
    void ClickSound();
    void LeavePausePanel();
    Routine ResumeRoutine(std::string _type);
    bool pausedByFocus_ = false;
    std::optional<double> spikeLockedAt_;  // game time of the pull that locked the lever button out
    struct Place {
        Vec2 anchorMin, anchorMax, pivot, position;
    };
    std::optional<Place> mirrorPlace_;  // the mirror control's place as laid out, in the bottom band
    KeyboardFocus focus_;               // over the pause panel while it is shown
    // The shared shape of the seven context buttons; `afterPress` runs on the HUD after the action.
    void BindContextButton(const Ref<Button>& button, SceneObject* obj, bool isButtonActive,
                           const char* action, void (*afterPress)(GameplayUI&));
};

}  // namespace stepstone
