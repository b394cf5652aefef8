/*
 * Edits a working copy of the settings and hands it over only when SaveClick runs. Start fills the
 * copy from the DataManager, OnEnable refreshes the window settings, and the click handlers change
 * the copy and redraw their own switch, label or tint. SaveClick writes everything back, applies
 * it to the world, shows the covered screen again and closes the panel. Text language, text size
 * and the quality level are exceptions that take effect as soon as they are chosen.
 */
#include "ui/SettingsUI.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "ui/FPSManager.h"
#include "ui/GameplayUI.h"
#include "ui/MenuUI.h"

namespace stepstone {
namespace {

// One decimal, as the sliders' texts show them ("1.0", "0.4").
std::string OneDecimal(float value) {
    // snprintf cuts the text to the buffer and ends it with a null, so even a huge float cannot
    // overrun it. A value of 0.26 reads "0.3".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

void SetOn(const Ref<Animator>& animator, bool on) {
    if (animator) animator->SetBool("ON", on);
}

void Tint(const Ref<Image>& image, Color color) {
    if (image) image->color = color;
}

void Show(const Ref<SceneObject>& object, bool shown) {
    // Compares the object's own flag first, so showing a page that is already up does not switch
    // its parts again.
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

constexpr Color kTabChosen{0.18f, 0.42f, 0.72f, 1};
constexpr Color kTabOther{0.42f, 0.45f, 0.5f, 1};

}  // namespace

void SettingsUI::Reflect(ClassBuilder<SettingsUI>& c) {
    c.Field("saveButton", &SettingsUI::saveButton);
    c.Field("resetButton", &SettingsUI::resetButton);
    c.Field("musicButton", &SettingsUI::musicButton);
    c.Field("soundSFXButton", &SettingsUI::soundSFXButton);
    c.Field("vibrationButton", &SettingsUI::vibrationButton);
    c.Field("portraitButton", &SettingsUI::portraitButton);
    c.Field("landscapeButton", &SettingsUI::landscapeButton);
    c.Field("cameraZoomSlider", &SettingsUI::cameraZoomSlider);
    c.Field("cameraRotationSlider", &SettingsUI::cameraRotationSlider);
    c.Field("qualityDropDown", &SettingsUI::qualityDropDown);
    c.Field("cameraZoomText", &SettingsUI::cameraZoomText);
    c.Field("cameraRotationText", &SettingsUI::cameraRotationText);
    c.Field("musicAnimator", &SettingsUI::musicAnimator);
    c.Field("soundSFXAnimator", &SettingsUI::soundSFXAnimator);
    c.Field("vibrationAnimator", &SettingsUI::vibrationAnimator);
    c.Field("portraitImage", &SettingsUI::portraitImage);
    c.Field("landscapeImage", &SettingsUI::landscapeImage);
    c.Field("versionText", &SettingsUI::versionText);
    c.Field("languageButton", &SettingsUI::languageButton);
    c.Field("textSizeButton", &SettingsUI::textSizeButton);
    c.Field("reducedMotionButton", &SettingsUI::reducedMotionButton);
    c.Field("tabs", &SettingsUI::tabs);
    c.Field("title", &SettingsUI::title);
    c.Field("generalTab", &SettingsUI::generalTab);
    c.Field("windowTab", &SettingsUI::windowTab);
    c.Field("generalPage", &SettingsUI::generalPage);
    c.Field("windowPage", &SettingsUI::windowPage);
    c.Field("vSyncButton", &SettingsUI::vSyncButton);
    c.Field("fullScreenButton", &SettingsUI::fullScreenButton);
    c.Field("pauseAwayButton", &SettingsUI::pauseAwayButton);
    c.Field("vSyncAnimator", &SettingsUI::vSyncAnimator);
    c.Field("fullScreenAnimator", &SettingsUI::fullScreenAnimator);
    c.Field("pauseAwayAnimator", &SettingsUI::pauseAwayAnimator);
    c.Operation("UpdateMusicAnimations", &SettingsUI::UpdateMusicAnimations);
    c.Operation("ChangeQualityLevel", &SettingsUI::ChangeQualityLevel);
}

void SettingsUI::Awake() {
    AssignButtons();
}

void SettingsUI::AssignButtons() {
    // Set before this method adds its listener to the drop-down, so filling in the stored choice
    // does not pass through that listener as if the player had made it.
    if (qualityDropDown) qualityDropDown->SetValue(FPSManager::StoredQuality(GetWorld()));
    Ref<SettingsUI> self(this);
    // Handlers receive the screen as an argument instead of capturing it; the listener tests the
    // Ref once and then passes the live object on.
    auto bind = [self](const Ref<Button>& button, auto handler) {
        if (!button) return;
        button->onPress.RemoveAllListeners();
        button->onPress.AddListener([self, handler] {
            if (self) handler(*self.Get());
        });
    };
    bind(saveButton, [](SettingsUI& s) { s.SaveClick(); });
    bind(resetButton, [](SettingsUI& s) { s.ResetClick(); });
    bind(musicButton, [](SettingsUI& s) { s.MusicClick(); });
    bind(soundSFXButton, [](SettingsUI& s) { s.SoundSFXClick(); });
    bind(portraitButton, [](SettingsUI& s) { s.ChangeOrientation(0); });
    bind(landscapeButton, [](SettingsUI& s) { s.ChangeOrientation(1); });
    bind(vibrationButton, [](SettingsUI& s) { s.VibrationClick(); });
    bind(languageButton, [](SettingsUI& s) { s.LanguageClick(); });
    bind(textSizeButton, [](SettingsUI& s) { s.TextSizeClick(); });
    bind(reducedMotionButton, [](SettingsUI& s) { s.ReducedMotionClick(); });
    bind(generalTab, [](SettingsUI& s) { s.ShowPage(0); });
    bind(windowTab, [](SettingsUI& s) { s.ShowPage(1); });
    // One handler serves three switches by taking a pointer to the member to flip. It changes only
    // this screen's copy; the window follows when SaveClick assigns it to the world.
    const auto flip = [](SettingsUI& s, bool DesktopSettings::*setting) {
        s.ClickSound();
        s.desktop.*setting = !(s.desktop.*setting);
        s.UpdateMusicAnimations();
    };
    bind(vSyncButton, [flip](SettingsUI& s) { flip(s, &DesktopSettings::vSync); });
    bind(fullScreenButton, [flip](SettingsUI& s) { flip(s, &DesktopSettings::fullScreen); });
    bind(pauseAwayButton, [flip](SettingsUI& s) { flip(s, &DesktopSettings::pauseOnFocusLoss); });
    // The loop goes over pointers to the fields, so the references are not copied, and each one is
    // tested because a layout may lack a slider.
    for (const Ref<Slider>* slider : {&cameraZoomSlider, &cameraRotationSlider})
        if (*slider)
            (*slider)->onValueChanged.AddListener([self](float value) {
                if (self) self->UpdateText(value);
            });
    // The drop-down's entries are the quality choice; the watchdog applies it.
    if (qualityDropDown)
        qualityDropDown->onValueChanged.AddListener([self](int value) {
            if (self) self->ChangeQualityLevel(value);
        });
}

void SettingsUI::Start() {
    // Without a DataManager the members keep their initial values, and the screen still draws
    // itself from them.
    dataManager = DataManager::Instance;
    if (DataManager* stored = dataManager.Get()) {
        musicVolume = stored->musicVolume;
        soundSFXVolume = stored->soundSFXVolume;
        if (cameraRotationSlider) cameraRotationSlider->SetValue(stored->cameraRotationSensivity);
        if (cameraZoomSlider) cameraZoomSlider->SetValue(stored->cameraZoomSpeed);
        // Read from the screen and not from the stored choice, so the mark agrees with what the
        // player sees.
        orientation = DataManager::Landscape(GetWorld()) ? 1 : 0;  // the shape on screen
        vibration = stored->vibration;
        language = stored->language;
        largeText = stored->largeText;
        reducedMotion = stored->reducedMotion;
    }
    // An empty stored language means none has been chosen yet; taking the one in use keeps
    // ShowTextSettings from selecting an empty name.
    if (language.empty()) language = GetWorld().strings.Language();
    ShowTextSettings();
    UpdateText(0);  // also when the sliders already held the stored values
    UpdateMusicAnimations();
    if (versionText) versionText->text = "@ui.version|" + GetWorld().Version();
    Tint(orientation != 0 ? landscapeImage : portraitImage, ChosenMark);
    Tint(orientation != 0 ? portraitImage : landscapeImage, OtherMark);
}

// The window's settings as they stand now (F11 may have changed them since), on the first page.
void SettingsUI::OnEnable() {
    // Taking a fresh copy also drops window changes that were made here earlier but not saved.
    desktop = GetWorld().desktop;
    ShowPage(0);
    UpdateMusicAnimations();
}

void SettingsUI::ShowPage(int page) {
    const bool windowed = GetWorld().screen.quitAllowed;
    // Compares with the page still on show, so pressing the tab that is already open makes no
    // sound. It has to run before page_ changes.
    if (page != page_ && windowed) ClickSound();
    // The second page exists only where quitting is allowed; elsewhere a request for page 1 ends
    // on page 0. Any other number also gives page 0.
    page_ = windowed && page == 1 ? 1 : 0;
    // The tabs and the plain title stand in for each other, so exactly one of them is asked to
    // show.
    Show(tabs, windowed);
    Show(title, !windowed);
    for (const Ref<SceneObject>& part : generalPage) Show(part, page_ == 0);
    Show(windowPage, page_ == 1);
    if (generalTab) generalTab->color = page_ == 0 ? kTabChosen : kTabOther;
    if (windowTab) windowTab->color = page_ == 1 ? kTabChosen : kTabOther;
}

void SettingsUI::ClickSound() {
    ClickFeedback(*this);
}

// Redraws all six switches from the working copy. The menu also calls it after opening the panel.
void SettingsUI::UpdateMusicAnimations() {
    SetOn(musicAnimator, musicVolume);
    SetOn(soundSFXAnimator, soundSFXVolume);
    SetOn(vibrationAnimator, vibration);
    SetOn(vSyncAnimator, desktop.vSync);
    SetOn(fullScreenAnimator, desktop.fullScreen);
    SetOn(pauseAwayAnimator, desktop.pauseOnFocusLoss);
}

void SettingsUI::MusicClick() {
    ClickSound();
    // Only the copy and its switch change here; the music itself follows at CheckMusic in
    // SaveClick. The sound and vibration switches work the same way.
    musicVolume = !musicVolume;
    SetOn(musicAnimator, musicVolume);
}

void SettingsUI::SoundSFXClick() {
    ClickSound();
    soundSFXVolume = !soundSFXVolume;
    SetOn(soundSFXAnimator, soundSFXVolume);
}

void SettingsUI::VibrationClick() {
    ClickSound();
    vibration = !vibration;
    SetOn(vibrationAnimator, vibration);
}

void SettingsUI::LanguageClick() {
    ClickSound();
    const std::vector<std::string>& languages = GetWorld().strings.Languages();
    // With no languages the handler stops here, since front() on an empty list is undefined.
    if (languages.empty()) return;
    const auto at = std::find(languages.begin(), languages.end(), language);
    // Steps to the next language and wraps round: of three, the first leads to the second and the
    // third back to the first. A language that is not in the list also leads to the first.
    language = at == languages.end() || at + 1 == languages.end() ? languages.front() : *(at + 1);
    ShowTextSettings();
}

void SettingsUI::TextSizeClick() {
    ClickSound();
    largeText = !largeText;
    ShowTextSettings();
}

void SettingsUI::ReducedMotionClick() {
    ClickSound();
    // Unlike the text size, this changes only the button's label until SaveClick stores it.
    reducedMotion = !reducedMotion;
    ShowTextSettings();
}

// The chosen language and size show on every screen at once, before they are saved.
void SettingsUI::ShowTextSettings() {
    World& world = GetWorld();
    // Select and the text scale act on the whole world, while the stored values stay as they were
    // until SaveClick.
    world.strings.Select(language);
    world.screen.textScale = largeText ? DataManager::LargeTextScale : 1.0f;
    if (textSizeButton) textSizeButton->label = largeText ? "@ui.text_large" : "@ui.text_normal";
    if (reducedMotionButton)
        reducedMotionButton->label = reducedMotion ? "@ui.motion_reduced" : "@ui.motion_full";
}

// Moves the marks and remembers the choice; the screen itself turns only in SaveClick.
void SettingsUI::ChangeOrientation(int value) {
    ClickSound();
    orientation = value;
    if (value != 0) {
        Tint(landscapeImage, ChosenMark);
        Tint(portraitImage, PortraitWhenLandscapeMark);
    } else {
        Tint(portraitImage, ChosenMark);
        Tint(landscapeImage, OtherMark);
    }
}

// Both texts follow both sliders, whichever moved.
void SettingsUI::UpdateText(float) {
    if (cameraRotationText && cameraRotationSlider)
        cameraRotationText->text = OneDecimal(cameraRotationSlider->value);
    if (cameraZoomText && cameraZoomSlider) cameraZoomText->text = OneDecimal(cameraZoomSlider->value);
}

// Puts the defaults into the working copy, and nothing is stored until SaveClick. The language and
// the quality level are left as they are. The text size is the one part that shows on other
// screens at once, through ShowTextSettings.
void SettingsUI::ResetClick() {
    ClickSound();
    musicVolume = soundSFXVolume = true;
    if (cameraRotationSlider) cameraRotationSlider->SetValue(DefaultRotationSensitivity);
    if (cameraZoomSlider) cameraZoomSlider->SetValue(DefaultZoomSpeed);
    orientation = 0;
    vibration = true;
    largeText = reducedMotion = false;
    // Restores the default member values of DesktopSettings; the window itself keeps its state
    // until a save.
    desktop = {};
    ShowTextSettings();
    // Called directly as well, so the texts are right even if a slider already stood at its
    // default.
    UpdateText(0);
    UpdateMusicAnimations();
    ChangeOrientation(0);
}

void SettingsUI::SaveClick() {
    ClickSound();  // still by the settings stored before this save
    World& world = GetWorld();
    // Copies the choices before SaveSettingsData and CheckMusic below, which then work from the
    // new values. A slider missing from this layout leaves its stored value untouched.
    if (DataManager* stored = DataManager::Instance.Get()) {
        stored->musicVolume = musicVolume;
        stored->soundSFXVolume = soundSFXVolume;
        if (cameraRotationSlider) stored->cameraRotationSensivity = cameraRotationSlider->value;
        if (cameraZoomSlider) stored->cameraZoomSpeed = cameraZoomSlider->value;
        stored->orientation = orientation;
        stored->vibration = vibration;
        stored->language = language;
        stored->largeText = largeText;
        stored->reducedMotion = reducedMotion;
        stored->ApplyTextSettings();
    }
    world.screen.orientation =
        orientation != 0 ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    // Where quitting is not allowed the window page cannot be opened, so the world's window
    // settings are left alone.
    if (world.screen.quitAllowed) world.desktop = desktop;
    UpdateText(0);
    if (DataManager::Instance) DataManager::Instance->SaveSettingsData();
    if (MenuUI::Instance) {
        MenuUI::Instance->UIVisibility(true);
        // Passes the orientation chosen here, so the camera's field of view matches the new choice
        // without asking the screen for its shape.
        MenuUI::Instance->UpdateCamera(orientation);
    }
    // The screen serves both the menu and a running level, so whichever of the two exists is shown
    // again.
    if (GameplayUI::Instance) GameplayUI::Instance->UIVisibility(true);
    if (AudioManager::Instance) AudioManager::Instance->CheckMusic();
    // Closing comes last, after the covered screen is back and the music has been checked.
    Owner().SetActive(false);
}

// Goes straight to the FPSManager, so a new quality level does not wait for SaveClick; without
// that manager the choice is ignored.
void SettingsUI::ChangeQualityLevel(int value) {
    if (FPSManager::Instance) FPSManager::Instance->ChangeQualityLevel(value);
}

}  // namespace stepstone
