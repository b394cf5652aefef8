#pragma once
// The main menu: Play, the settings, the info and privacy screens, the games-service views, and the
// rating prompt once. It hides itself while another screen covers it.

#include "platform/core/Reflection.h"
#include "platform/ui/Focus.h"

namespace stepstone {

class Button;
class Camera;
class ChapterMenuUI;
class DataManager;

class MenuUI final : public Behaviour {
    STEPSTONE_COMPONENT(MenuUI)
  public:
    static inline Ref<MenuUI> Instance;
    static void Reflect(ClassBuilder<MenuUI>& c);

    static constexpr float LandscapeFieldOfView = 60;
    static constexpr float PortraitFieldOfView = 80;
    static constexpr int RatingPromptLevel = 4;  // the prompt comes once the level number exceeds this

    Ref<SceneObject> achievementsObj;
    Ref<SceneObject> leaderBoardObj;
    Ref<Button> playButton;
    Ref<Button> settingsButton;
    Ref<Button> settingsButtonInfo1;
    Ref<Button> settingsButtonInfo2;
    Ref<Button> privacyBackButton;
    Ref<Button> privacyButton;
    Ref<Button> infoButton;
    Ref<Button> achievementsButton;
    Ref<Button> leaderboardButton;
    Ref<Button> quitButton;      // desktop only: closes the game
    Ref<SceneObject> quitPanel;  // desktop only: Esc at the top of the menus asks before closing
    Ref<Button> quitConfirmButton;
    Ref<Button> quitCancelButton;
    Ref<SceneObject> menuUIPanel;
    Ref<SceneObject> settingsPanel_portrait;
    Ref<SceneObject> settingsPanel_landscape;
    Ref<SceneObject> enjoyGamePanel;
    Ref<SceneObject> privacyPanel;
    Ref<SceneObject> infoPanel_portrait;
    Ref<SceneObject> infoPanel_landscape;
    Ref<ChapterMenuUI> chapterMenu;  // its swipes stop while the menu is covered
    Ref<DataManager> dataManager;
    Ref<Camera> cam;
    KeyboardFocus focus;

    void PlayClick();
    void UIVisibility(bool _isVisible);
    void InfoClick(bool isActive);
    void UpdateCamera(int orientation);

    void Awake() override;
    void Start() override;
    // Desktop: Tab and Return move the focus and press, Esc closes the open screen or leaves the level
    // grid, and at the top asks whether to quit; the menu lets an idle window rest.
    void Update() override;

  private:
    void SettingsClick();
    void PrivacyClick();
    void PrivacyBackClick();
    void OpenLeaderboard();
    void OpenAchievement();
    void ClickSound();
    void QuitClick();
    void AskToQuit();
    void CancelQuit();
    int ShownOrientation() const;
};

}  // namespace stepstone
