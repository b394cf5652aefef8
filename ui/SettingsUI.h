#pragma once
// The settings screen, opened from the main menu and from the HUD: it edits pending copies of the
// switches, the orientation and the camera values, and Save makes them the stored settings. In a
// desktop window two tabs take the title's place, the second page holding the window's switches.

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace stepstone {

class Animator;
class Button;
class DataManager;
class Dropdown;
class Image;
class Slider;
class Text;

class SettingsUI final : public Behaviour {
    STEPSTONE_COMPONENT(SettingsUI)
  public:
    static void Reflect(ClassBuilder<SettingsUI>& c);

    static constexpr float DefaultRotationSensitivity = 0.4f;
    static constexpr float DefaultZoomSpeed = 0.3f;
    static constexpr Color ChosenMark{0.2f, 0.3f, 0.5f, 1};
    static constexpr Color OtherMark{0.7f, 0.7f, 0.7f, 1};
    static constexpr Color PortraitWhenLandscapeMark{0.4f, 0.4f, 0.4f, 1};

    Ref<Button> saveButton, resetButton, musicButton, soundSFXButton, vibrationButton, portraitButton,
        landscapeButton;
    // The language button names the language shown; a press moves to the next table's language.
    Ref<Button> languageButton, textSizeButton, reducedMotionButton;
    Ref<Slider> cameraZoomSlider;
    Ref<Slider> cameraRotationSlider;
    Ref<Dropdown> qualityDropDown;
    Ref<Text> cameraZoomText, cameraRotationText;
    Ref<Animator> musicAnimator, soundSFXAnimator, vibrationAnimator;  // "ON"
    Ref<Image> portraitImage, landscapeImage;
    Ref<DataManager> dataManager;
    Ref<Text> versionText;  // the game's version, for a player's report
    // The desktop's second page: its tabs (over the title), and what each page shows.
    Ref<SceneObject> tabs, title, windowPage;
    std::vector<Ref<SceneObject>> generalPage;
    Ref<Button> generalTab, windowTab;
    Ref<Button> vSyncButton, fullScreenButton, pauseAwayButton;
    Ref<Animator> vSyncAnimator, fullScreenAnimator, pauseAwayAnimator;  // "ON"
    int orientation = 0;
    bool musicVolume = true;
    bool soundSFXVolume = true;
    bool vibration = true;
    // Language and text size show at once while chosen; Save keeps them.
    std::string language;
    bool largeText = false;
    bool reducedMotion = false;
    DesktopSettings desktop;  // read from the window's settings each time the screen opens

    void UpdateMusicAnimations();
    // Esc on the screen: the way out is Save, the screen's only close.
    void Close() { SaveClick(); }
    void ChangeQualityLevel(int value);

    // 0 the general settings, 1 the window's (a desktop window only).
    void ShowPage(int page);
    int Page() const { return page_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

  private:
    void AssignButtons();
    void SaveClick();
    void ResetClick();
    void MusicClick();
    void SoundSFXClick();
    void VibrationClick();
    void LanguageClick();
    void TextSizeClick();
    void ReducedMotionClick();
    void ShowTextSettings();
    void ChangeOrientation(int value);
    void UpdateText(float value);
    void ClickSound();
    int page_ = 0;
};

}  // namespace stepstone
