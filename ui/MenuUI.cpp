/*
 * Drives the main menu by switching scene panels on and off, with UIVisibility as the shared step
 * that hides the menu and marks the carousel and the level grid busy. Awake claims the single
 * instance and wires the buttons, then Start opens the one-time prompts and sets the camera.
 * Update handles the keyboard, closing at most one screen for each Escape press. Panels that come
 * in two layouts are picked by the shape of the screen at the moment of the call.
 */
#include "ui/MenuUI.h"

#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "ui/CallByName.h"
#include "ui/ChapterMenuUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/SettingsUI.h"

namespace stepstone {
namespace {

// An unset reference is skipped, so a scene may leave out panels it does not use.
void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// Scene data reaches fields and operations through these strings, so a renamed member must keep
// its string or the scene data must change with it.
void MenuUI::Reflect(ClassBuilder<MenuUI>& c) {
    c.Field("achievementsObj", &MenuUI::achievementsObj);
    c.Field("leaderBoardObj", &MenuUI::leaderBoardObj);
    c.Field("playButton", &MenuUI::playButton);
    c.Field("quitButton", &MenuUI::quitButton);
    c.Field("quitPanel", &MenuUI::quitPanel);
    c.Field("quitConfirmButton", &MenuUI::quitConfirmButton);
    c.Field("quitCancelButton", &MenuUI::quitCancelButton);
    c.Field("settingsButton", &MenuUI::settingsButton);
    c.Field("settingsButtonInfo1", &MenuUI::settingsButtonInfo1);
    c.Field("settingsButtonInfo2", &MenuUI::settingsButtonInfo2);
    c.Field("privacyBackButton", &MenuUI::privacyBackButton);
    c.Field("privacyButton", &MenuUI::privacyButton);
    c.Field("infoButton", &MenuUI::infoButton);
    c.Field("achievementsButton", &MenuUI::achievementsButton);
    c.Field("leaderboardButton", &MenuUI::leaderboardButton);
    c.Field("menuUIPanel", &MenuUI::menuUIPanel);
    c.Field("settingsPanel_portrait", &MenuUI::settingsPanel_portrait);
    c.Field("settingsPanel_landscape", &MenuUI::settingsPanel_landscape);
    c.Field("enjoyGamePanel", &MenuUI::enjoyGamePanel);
    c.Field("privacyPanel", &MenuUI::privacyPanel);
    c.Field("infoPanel_portrait", &MenuUI::infoPanel_portrait);
    c.Field("infoPanel_landscape", &MenuUI::infoPanel_landscape);
    c.Field("chapterMenu", &MenuUI::chapterMenu);
    c.Operation("PlayClick", &MenuUI::PlayClick);
    c.Operation("UIVisibility", &MenuUI::UIVisibility);
    c.Operation("InfoClick", &MenuUI::InfoClick);
    c.Operation("UpdateCamera", &MenuUI::UpdateCamera);
    // `privacyButton` is one layout's button; the other layout's calls this from the scene data.
    c.Operation("PrivacyClick", &MenuUI::PrivacyClick);
}

void MenuUI::Awake() {
    // A second menu that does not win the claim stops here, before it can rebind buttons or look
    // for a camera.
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    Ref<MenuUI> self(this);
    auto bind = [self](const Ref<Button>& button, void (MenuUI::*handler)()) {
        if (!button) return;
        // Clearing first leaves exactly one handler on the button, so one press never runs the
        // action twice.
        button->onPress.RemoveAllListeners();
        button->onPress.AddListener([self, handler] {
            // The listener holds a Ref and tests it on each press, so a press that comes after the
            // menu has gone does nothing.
            if (self) (self.Get()->*handler)();
        });
    };
    bind(playButton, &MenuUI::PlayClick);
    bind(settingsButton, &MenuUI::SettingsClick);
    bind(settingsButtonInfo1, &MenuUI::SettingsClick);
    bind(settingsButtonInfo2, &MenuUI::SettingsClick);
    bind(privacyButton, &MenuUI::PrivacyClick);
    bind(privacyBackButton, &MenuUI::PrivacyBackClick);
    // InfoClick takes an argument and so does not fit bind's handler type; this repeats the same
    // steps with `true` for opening.
    if (infoButton) {
        infoButton->onPress.RemoveAllListeners();
        infoButton->onPress.AddListener([self] {
            if (self) self->InfoClick(true);
        });
    }
    bind(leaderboardButton, &MenuUI::OpenLeaderboard);
    bind(achievementsButton, &MenuUI::OpenAchievement);
    // The quit button and the confirm button share QuitClick, so the quit button closes the game
    // without the question; only Escape leads to AskToQuit.
    bind(quitButton, &MenuUI::QuitClick);
    bind(quitConfirmButton, &MenuUI::QuitClick);
    bind(quitCancelButton, &MenuUI::CancelQuit);
    cam = GetWorld().MainCamera();
}

void MenuUI::Start() {
    World& world = GetWorld();
    if (!cam) cam = world.MainCamera();  // the camera may wake after the menu
    Show(leaderBoardObj, true);
    Show(achievementsObj, true);
    if (quitButton) quitButton->Owner().SetActive(world.screen.quitAllowed);
    dataManager = DataManager::Instance;
    // Lets the game manager hide the menu through the same path as the menu's own screens, busy
    // flags included.
    if (GameManager* game = GameManager::Instance.Get())
        game->screensHidden.Subscribe(*this, [this] { UIVisibility(false); });
    UpdateCamera(ShownOrientation());
    // With a limit of 4, a level count of 4 shows nothing and 5 opens the prompt. The preference
    // is set as the prompt opens, not when it is answered, so leaving it unanswered does not bring
    // it back.
    if (dataManager && dataManager->levelCount > RatingPromptLevel && world.prefs.GetInt("RATE") == 0) {
        Show(enjoyGamePanel, true);
        UIVisibility(false);
        world.prefs.SetInt("RATE", 1);
    }
    // On the first run the info screen opens by itself, by the same call as its button. It comes
    // after the rating prompt, and both calls leave the menu hidden.
    if (world.prefs.GetInt("PRIVACY") == 0) {
        InfoClick(true);
        world.prefs.SetInt("PRIVACY", 1);
    }
}

// The coding shared with UpdateCamera and the settings screen: 1 is landscape, 0 is portrait.
int MenuUI::ShownOrientation() const {
    return DataManager::Landscape(GetWorld()) ? 1 : 0;
}

void MenuUI::Update() {
    World& world = GetWorld();
    // Tests the whole chain of parents, so a panel left switched on under a hidden parent does not
    // take the Escape key.
    const auto shown = [](const Ref<SceneObject>& panel) { return panel && panel->ActiveInHierarchy(); };
    world.time.restful = true;  // the menus move only after an input, and briefly
    // The question comes before everything else: focus is kept to its panel, and the return stops
    // Escape from also closing something behind it.
    if (shown(quitPanel)) {
        if (!focus.Update(world, quitPanel.Get()) && world.input.GetKeyDown("Escape")) CancelQuit();
        return;
    }
    // When the focus reports that it handled this frame, the Escape checks below are skipped.
    if (focus.Update(world)) return;
    if (!world.input.GetKeyDown("Escape")) return;
    // From here the order decides what one press closes: settings, then privacy, then info, then
    // the level grid, and the quit question only when none of them took it. Each branch returns,
    // so a press never falls through to the next.
    for (const Ref<SceneObject>* panel : {&settingsPanel_portrait, &settingsPanel_landscape})
        if (shown(*panel)) {
            if (SettingsUI* settings = (*panel)->GetComponent<SettingsUI>()) settings->Close();
            return;
        }
    if (shown(privacyPanel)) return PrivacyBackClick();
    if (shown(infoPanel_portrait) || shown(infoPanel_landscape)) return InfoClick(false);
    LevelMenuUI* grid = chapterMenu ? chapterMenu->levelMenuUI.Get() : nullptr;
    if (grid && grid->isInLevelUI) {
        // While the grid is busy the press is swallowed: it neither closes the grid nor goes on to
        // the quit question.
        if (!grid->isBusy) grid->CloseUI();
        return;
    }
    // The rating prompt has to be answered by its own buttons; Escape does not put the quit
    // question over it.
    if (world.screen.quitAllowed && shown(menuUIPanel) && !shown(enjoyGamePanel)) AskToQuit();
}

// The carousel behind the question stays still, and the focus starts afresh inside it.
void MenuUI::AskToQuit() {
    ClickSound();
    focus.Clear();
    Show(quitPanel, true);
    // Only the carousel needs stopping, since Update reaches this call only when the level grid is
    // not open.
    if (chapterMenu) chapterMenu->isBusy = true;
}

// Undoes AskToQuit step by step. The focus is cleared again so that it does not stay on a button
// of the hidden panel.
void MenuUI::CancelQuit() {
    ClickSound();
    focus.Clear();
    Show(quitPanel, false);
    if (chapterMenu) chapterMenu->isBusy = false;
}

void MenuUI::QuitClick() {
    ClickSound();
    GetWorld().Quit();
}

void MenuUI::ClickSound() {
    ClickFeedback(*this);
}

void MenuUI::PlayClick() {
    ClickSound();
    // Blocks a second press while the scene change is under way; nothing in this class turns the
    // button on again.
    if (playButton) playButton->interactable = false;
    Show(menuUIPanel, false);
    // The achievement is reached by class and method name, so this file needs no header for it,
    // but the strings must match the registered names.
    CallOnFirstOfType(GetWorld(), "PlayAchievements", "UnlockFirstPlay");
    if (GameManager::Instance) GameManager::Instance->ChangeLevel("PlayScene");
}

void MenuUI::UIVisibility(bool _isVisible) {
    // Both the carousel and the level grid ignore swipes while another screen covers the menu, so a
    // slider dragged on the settings screen never turns them.
    if (chapterMenu) {
        // The busy flags are overwritten, not counted: showing the menu frees both, whatever had
        // set them before.
        chapterMenu->isBusy = !_isVisible;
        if (chapterMenu->levelMenuUI) chapterMenu->levelMenuUI->isBusy = !_isVisible;
    }
    Show(menuUIPanel, _isVisible);
}

void MenuUI::SettingsClick() {
    ClickSound();
    const bool landscape = ShownOrientation() != 0;
    // The settings can also be opened from the info screen, so that layout's info panel is closed
    // first; otherwise both would be up together.
    Show(landscape ? infoPanel_landscape : infoPanel_portrait, false);
    const Ref<SceneObject>& panel = landscape ? settingsPanel_landscape : settingsPanel_portrait;
    if (panel) {
        panel->SetActive(true);
        // Comes after the panel is switched on, so the switches are set on an active panel.
        if (SettingsUI* settings = panel->GetComponent<SettingsUI>()) settings->UpdateMusicAnimations();
    }
    UIVisibility(false);
}

// Opening and closing are one path: the menu's visibility is always the opposite of the info
// panel's.
void MenuUI::InfoClick(bool isActive) {
    ClickSound();
    Show(ShownOrientation() != 0 ? infoPanel_landscape : infoPanel_portrait, isActive);
    UIVisibility(!isActive);
}

// The page is the services file's `privacyPage`. A build without one (or a device that cannot open it)
// shows the scene's privacy panel instead, so the button never does nothing.
void MenuUI::PrivacyClick() {
    World& world = GetWorld();
    const Online& online = world.online;
    const std::string& page = online.config.privacyPage;
    if (!page.empty() && online.device) {
        // Once the page opens in the browser no panel changes, so the player returns to the screen
        // they left. A failed attempt is logged and goes on to the scene's panel.
        if (online.device->OpenUrl(page)) return;
        world.LogError(online.config.file + ": field 'privacyPage': the browser did not open " + Shown(page));
    }
    Show(ShownOrientation() != 0 ? infoPanel_landscape : infoPanel_portrait, false);
    Show(privacyPanel, true);
}

// The privacy panel is reached from the info screen, so going back reopens that screen and not the
// menu. The click sound comes from InfoClick.
void MenuUI::PrivacyBackClick() {
    Show(privacyPanel, false);
    InfoClick(true);
}

void MenuUI::OpenLeaderboard() {
    ClickSound();
    CallOnFirstOfType(GetWorld(), "PlayLeaderboard", "ShowLeaderboard");
}

void MenuUI::OpenAchievement() {
    ClickSound();
    CallOnFirstOfType(GetWorld(), "PlayAchievements", "ShowAchievements");
}

// Takes the orientation as an argument because the settings screen passes the one just chosen,
// while Start passes the one on screen.
void MenuUI::UpdateCamera(int orientation) {
    if (cam) cam->fieldOfView = orientation != 0 ? LandscapeFieldOfView : PortraitFieldOfView;
}

}  // namespace stepstone
