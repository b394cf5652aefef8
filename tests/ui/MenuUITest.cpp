// The main menu and the settings screen of the shipped menu scene, pressed by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/SaveSystem.h"
#include "platform/animation/Animator.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/online/Online.h"
#include "platform/online/headless/HeadlessDevice.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/ui/imgui/UILayer.h"
#include "tests/GameFixture.h"
#include "tests/UIDrawing.h"
#include "ui/MenuUI.h"
#include "ui/SettingsUI.h"

namespace stepstone::test {
namespace {

// Ends in a slash, so a child's path is appended directly. It names the portrait layout, which is
// what opens when a test leaves the window's size alone; tests that widen the window spell out the
// landscape paths themselves.
constexpr const char* kSettings = "MenuUI/SettingsPortrait/";

// Each test calls Launch, adjusts the new world or the progress data, and then calls OpenMenu.
// Calling Launch again plays a restart: the world is new but the folder is the same, so only what
// was written to disk carries over.
class MenuUITest : public ::testing::Test {
  protected:
    // The folder is made once per test rather than once per launch; the restart tests depend on
    // that to find what an earlier launch saved.
    MenuUITest() : folder(FreshFolder("data")) {}

    // A run of the game over the test's data folder, with the progress manager of the boot scene.
    void Launch(bool firstVisit = false) {
        // The old world has to be gone before the next one opens the same folder. With the
        // assignment alone, the new world would be built while the old one still existed. Every
        // pointer and reference into the old world ends here.
        game.reset();
        game = std::make_unique<GameWorld>(GameAssets(), folder);
        // Marks the info screen as already seen. Without it the menu opens on that screen and
        // MenuPanel is hidden, so a test that presses the menu's buttons would not find them.
        if (!firstVisit) world().prefs.SetInt("PRIVACY", 1);
        SceneObject* managers = world().CreateObject("DataManager");
        // The world owns the manager, and this pointer is replaced at each launch. Values meant
        // for the menu to start with are therefore set between Launch and OpenMenu.
        data = managers->AddComponent<DataManager>();
        managers->AddComponent<SaveSystem>();
    }
    // Loads the scene and runs one frame so that the menu has started before anything is checked.
    // It may be called again in the same world: the menu is then built anew while the prefs and
    // the progress manager stay. A failed assertion leaves only this function, not the test that
    // called it.
    void OpenMenu() {
        ASSERT_TRUE(world().LoadSceneNow("MenuScene")) << world().LastError();
        game->Frames(1);
    }

    World& world() { return game->world; }
    // Counts on Find passing over inactive objects: a closed panel still belongs to the scene but
    // is not found.
    bool Shown(const std::string& path) { return world().Find(path) != nullptr; }
    // Works the button by its path, without a pointer or a drawn UI, and gives false when there is
    // no such button on show. Tests that care about where a tap lands use Tap instead.
    bool Press(const std::string& path) { return PressButton(world(), path); }
    // The path must lead to an object on show that carries a T. The reference points into the
    // current scene, so fetch it again after OpenMenu or Launch.
    template <class T>
    T& Control(const std::string& path) {
        SceneObject* object = world().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    // A tap where the pointer goes down in one frame and up in the next, through the installed UI layer.
    void Tap(Vec2 at) {
        // Each half of the tap gets its own BeginFrame and its own game frame, so press and
        // release are seen one after the other. The point is in the same screen pixels as
        // ScreenRectOf.
        world().input.BeginFrame();
        world().input.PointerDown(0, at);
        game->Frames(1);
        world().input.BeginFrame();
        world().input.PointerUp(0, at);
        game->Frames(1);
    }
    // For a rectangle at 10, 20 of size 100x40 this gives 60, 40.
    static Vec2 Centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // Reads the state the switch displays, which is the pending choice and not the stored setting.
    // It knows only the rows of the portrait layout.
    bool SwitchOn(const std::string& row) {
        return Control<Animator>(std::string(kSettings) + "Rows/" + row + "/Switch").GetBool("ON");
    }

    std::filesystem::path folder;
    std::unique_ptr<GameWorld> game;
    DataManager* data = nullptr;
};

TEST_F(MenuUITest, FirstVisitOpensTheInfoScreenOnce) {
    // Leaves the privacy mark unset, as on a new installation.
    Launch(true);
    OpenMenu();
    EXPECT_TRUE(Shown("MenuUI/InfoPortrait"));
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    EXPECT_TRUE(Press("MenuUI/InfoPortrait/Box/CloseButton"));
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel/Achievements")) << "shown when the menu starts";

    // The same world opens the menu a second time. The fixture has not set the mark here, so the
    // first visit itself must have left it.
    OpenMenu();
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
}

TEST_F(MenuUITest, RatingPromptComesOnceFromLevelFive) {
    // The order of the visits matters, because each one inherits what the earlier ones saved:
    // level 4 is too early, the first visit at level 5 prompts, and after that neither level 5 nor
    // level 7 prompts again.
    struct Visit {
        int level;
        bool prompt;
    } visits[] = {{4, false}, {5, true}, {5, false}, {7, false}};
    for (const Visit& v : visits) {
        // A full restart for each visit, so the prompt's memory has to come from disk and not from
        // the running game.
        Launch();
        // Set after Launch, which makes a new progress manager, and before the menu decides what
        // to show.
        data->levelCount = v.level;
        OpenMenu();
        EXPECT_EQ(Shown("MenuUI/EnjoyGamePanel"), v.prompt) << "level " << v.level;
        EXPECT_EQ(Shown("MenuUI/MenuPanel"), !v.prompt) << "level " << v.level;
    }
}

// A tap where the Play button is drawn, through the same UI layer the window uses.
TEST_F(MenuUITest, TappingPlayStartsTheCurrentLevel) {
    Launch();
    // Bound to this launch's world. As a local of the test it is destroyed before the fixture's
    // world, which it refers to.
    UILayer layer(world());
    layer.Install();
    OpenMenu();
    game->Frames(1);
    Button& play = Control<Button>("MenuUI/MenuPanel/PlayButton");
    const ScreenRect r = ScreenRectOf(play.Owner());
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    world().input.BeginFrame();
    world().input.PointerDown(0, centre);
    game->Frames(1);
    world().input.BeginFrame();
    world().input.PointerUp(0, centre);
    game->Frames(1);
    // The button turns itself off at the press, so a second tap during the wait cannot start the
    // level again. It belongs to the menu scene and is checked before that scene is replaced.
    EXPECT_FALSE(play.interactable);
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver);
    // The scene does not change at once; the wait covers the delay between the tap and the play
    // scene.
    game->Seconds(2.1f);
    EXPECT_EQ(world().ActiveSceneName(), "PlayScene");
}

TEST_F(MenuUITest, SaveStoresAndAppliesThePendingSettings) {
    Launch();
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    EXPECT_TRUE(Shown("MenuUI/SettingsPortrait"));
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    game->Frames(1);  // the screen reads the stored settings on its first frame
    EXPECT_EQ(Control<Text>(std::string(kSettings) + "Rows/Rotation/Value").text, "0.4");
    EXPECT_TRUE(SwitchOn("Music"));

    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Music/Switch"));
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Orientation/Landscape"));
    // Moving the slider also rewrites the number beside it, which is checked below as 0.7 while
    // the stored value is still the old one.
    Control<Slider>(std::string(kSettings) + "Rows/Rotation/Slider").SetValue(0.7f);
    EXPECT_FALSE(SwitchOn("Music"));
    EXPECT_EQ(Control<Text>(std::string(kSettings) + "Rows/Rotation/Value").text, "0.7");
    EXPECT_TRUE(data->musicVolume) << "nothing applies before Save";
    EXPECT_EQ(data->orientation, 0);

    ASSERT_TRUE(Press(std::string(kSettings) + "Save"));
    EXPECT_FALSE(data->musicVolume);
    // Sound effects and the zoom speed were not touched, so Save must write them back with the
    // values they had.
    EXPECT_TRUE(data->soundSFXVolume);
    EXPECT_FALSE(data->vibration);
    EXPECT_EQ(data->orientation, 1);
    EXPECT_FLOAT_EQ(data->cameraRotationSensivity, 0.7f);
    EXPECT_FLOAT_EQ(data->cameraZoomSpeed, 0.3f);
    // Save does more than store the choice: orientation 1 turns the screen to landscape and gives
    // the menu's camera its landscape field of view.
    EXPECT_EQ(world().screen.orientation, ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(world().MainCamera()->fieldOfView, MenuUI::LandscapeFieldOfView);
    EXPECT_FALSE(Shown("MenuUI/SettingsPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));

    Launch();  // the next start reads them back from the settings file
    // The managers load the settings file during this frame; no menu is needed for that.
    game->Frames(1);
    EXPECT_FALSE(data->musicVolume);
    EXPECT_FALSE(data->vibration);
    EXPECT_EQ(data->orientation, 1);
    EXPECT_FLOAT_EQ(data->cameraRotationSensivity, 0.7f);
}

// Desktop: Esc closes the open screen (the settings through Save, their only way out) and leaves the
// main menu itself alone. The settings screen shows the game's version.
TEST_F(MenuUITest, EscapeClosesTheSettingsAndTheInfoScreen) {
    Launch();
    OpenMenu();
    // Press and release each take a frame, so that the next call counts as a new key press and not
    // as a key still held.
    const auto escape = [this] {
        world().input.BeginFrame();
        world().input.KeyDown("Escape");
        game->Frames(1);
        world().input.BeginFrame();
        world().input.KeyUp("Escape");
        game->Frames(1);
    };
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    // The label may hold a key into the string table, so it is resolved before it is compared with
    // the displayed words.
    EXPECT_EQ(world().strings.Resolve(Control<Text>(std::string(kSettings) + "Version").text),
              "Version 9.8.7");
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Music/Switch"));
    escape();
    EXPECT_FALSE(Shown("MenuUI/SettingsPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    EXPECT_FALSE(data->musicVolume) << "closed by Save";

    ASSERT_TRUE(Press("MenuUI/MenuPanel/InfoButton"));
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    escape();
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    // Nothing is open any more. The platform has not allowed quitting here; where it does, Escape
    // on the bare menu brings up the quit question, as MenuLayoutTest shows.
    escape();
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    EXPECT_FALSE(world().QuitRequested());
}

// In a desktop window the settings have a second page for the window: its switches edit pending
// copies that Save hands to the window, Reset brings back the defaults, the keyboard's focus reaches
// them, and the screen opens on its first page again. Elsewhere there are no tabs, only the title.
TEST_F(MenuUITest, TheWindowsSwitchesSitOnTheSettingsSecondPage) {
    Launch();
    OpenMenu();
    const std::string settings(kSettings);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    EXPECT_TRUE(Shown(settings + "Title"));
    EXPECT_FALSE(Shown(settings + "Tabs"));
    ASSERT_TRUE(Press(settings + "Save"));

    // Set while the settings are closed. The tabs then appear at the next opening without the menu
    // scene being loaded again, unlike the menu's Quit button.
    world().screen.quitAllowed = true;
    world().desktop.fullScreen = true;  // F11 before the screen opened
    // Finds a switch only while the window's page is on show, so the page has to be opened before
    // this is called.
    const auto on = [&](const char* row) {
        return Control<Animator>(settings + "WindowPage/" + row + "/Switch").GetBool("ON");
    };
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    EXPECT_FALSE(Shown(settings + "Title"));
    EXPECT_TRUE(Shown(settings + "Rows"));
    EXPECT_FALSE(Shown(settings + "WindowPage"));
    ASSERT_TRUE(Press(settings + "Tabs/Window"));
    game->Frames(1);
    EXPECT_FALSE(Shown(settings + "Rows"));
    EXPECT_TRUE(Shown(settings + "Save")) << "Save and Reset serve both pages";
    EXPECT_TRUE(on("VSync"));
    EXPECT_TRUE(on("FullScreen"));
    EXPECT_TRUE(on("PauseAway"));
    ASSERT_TRUE(Press(settings + "WindowPage/VSync/Switch"));
    ASSERT_TRUE(Press(settings + "WindowPage/FullScreen/Switch"));
    ASSERT_TRUE(Press(settings + "WindowPage/PauseAway/Switch"));
    EXPECT_FALSE(on("VSync"));
    EXPECT_TRUE(world().desktop.vSync) << "pending until Save";
    ASSERT_TRUE(Press(settings + "Save"));
    EXPECT_FALSE(world().desktop.vSync);
    // It was true before the screen opened, so this shows that the switch started from the
    // window's real state and turned it off.
    EXPECT_FALSE(world().desktop.fullScreen);
    EXPECT_FALSE(world().desktop.pauseOnFocusLoss);

    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    EXPECT_TRUE(Shown(settings + "Rows")) << "opens on the first page";
    MenuUI& menu = *MenuUI::Instance;
    // One Tab press and release, which moves the keyboard's focus by one control.
    const auto tab = [&] {
        world().input.BeginFrame();
        world().input.KeyDown("Tab");
        game->Frames(1);
        world().input.BeginFrame();
        world().input.KeyUp("Tab");
        game->Frames(1);
    };
    tab();
    ASSERT_NE(menu.focus.Focused(), nullptr);
    EXPECT_EQ(menu.focus.Focused()->Owner().name, "General") << "the tabs come first";
    tab();
    ASSERT_EQ(menu.focus.Focused()->Owner().name, "Window");
    // Return acts in the frame in which it goes down: no frame runs between the release and the
    // check of the page. The next call of tab begins the frame that follows the release.
    world().input.BeginFrame();
    world().input.KeyDown("Return");
    game->Frames(1);
    world().input.KeyUp("Return");
    EXPECT_TRUE(Shown(settings + "WindowPage"));
    // Kept as a pointer because the focus is compared by identity, not by name; several controls
    // on the page are named Switch.
    Button* vSync = &Control<Button>(settings + "WindowPage/VSync/Switch");
    // The limit of ten steps makes the test fail rather than run forever if the focus does not
    // reach the switch.
    for (int i = 0; i < 10 && menu.focus.Focused() != vSync; ++i) tab();
    EXPECT_EQ(menu.focus.Focused(), vSync);
    // The screen was closed and opened again since the last Save, so the switch now shows what the
    // window was given then.
    EXPECT_FALSE(on("VSync"));
    ASSERT_TRUE(Press(settings + "Reset"));
    // The defaults are VSync on, full screen off and pausing when away on. Like the switches,
    // Reset changes only the pending copies; the window gets them at the Save below.
    EXPECT_TRUE(on("VSync"));
    EXPECT_FALSE(on("FullScreen"));
    EXPECT_TRUE(on("PauseAway"));
    ASSERT_TRUE(Press(settings + "Save"));
    EXPECT_TRUE(world().desktop.vSync);
    EXPECT_TRUE(world().desktop.pauseOnFocusLoss);
}

// The Quit button is there only where the platform lets the game close itself, and closes it.
TEST_F(MenuUITest, QuitButtonOnlyOnTheDesktop) {
    Launch();
    OpenMenu();
    EXPECT_FALSE(Press("MenuUI/MenuPanel/QuitButton"));
    world().screen.quitAllowed = true;
    // The menu decides about its Quit button when it starts, so the scene is loaded again after
    // the platform's permission changes.
    OpenMenu();
    EXPECT_FALSE(world().QuitRequested());
    ASSERT_TRUE(Press("MenuUI/MenuPanel/QuitButton"));
    EXPECT_TRUE(world().QuitRequested());
}

// The screen's own feedback follows the stored vibration switch, not the pending one.
// The first launch speaks the system's language; a choice in the settings shows on every text at once,
// and once saved it outlasts a restart, as do the text size and reduced motion.
TEST_F(MenuUITest, LanguageTextSizeAndMotionShowAtOnceAndOutlastARestart) {
    // The order matters: Launch builds a new world, which needs its own device, and the locale
    // must be in place before the menu loads and runs its first frame.
    auto launchIn = [this](const char* locale) {
        Launch();
        auto device = std::make_unique<HeadlessDevice>();
        device->locale = locale;
        world().online.device = std::move(device);
        OpenMenu();
    };
    // Gives the words a player would read at that path. A button carries its own label, so it is
    // tried before a plain text; an object that is not on show gives a marker in place of words.
    auto shown = [this](const std::string& path) {
        SceneObject* object = world().Find(path);
        if (!object) return std::string("(hidden)");
        if (const Button* button = object->GetComponent<Button>())
            return world().strings.Resolve(button->label);
        return world().strings.Resolve(object->GetComponent<Text>()->text);
    };
    const std::string words = std::string(kSettings) + "Rows/Words/";
    launchIn("de_DE.UTF-8");
    EXPECT_EQ(world().strings.Language(), "de");
    EXPECT_EQ(shown("MenuUI/MenuPanel/PlayButton"), "Los!");
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    EXPECT_EQ(shown(std::string(kSettings) + "Title"), "Optionen");
    EXPECT_EQ(shown(words + "Language"), "Deutsch");

    // The button steps to the other language: one press goes from Deutsch to English here, and one
    // press goes back again after the restart.
    ASSERT_TRUE(Press(words + "Language"));
    ASSERT_TRUE(Press(words + "TextSize"));
    ASSERT_TRUE(Press(words + "Motion"));
    EXPECT_EQ(shown(std::string(kSettings) + "Title"), "Settings") << "the choice shows before Save";
    EXPECT_EQ(shown(words + "Language"), "English");
    EXPECT_EQ(shown(words + "TextSize"), "Large text");
    EXPECT_EQ(shown(words + "Motion"), "Reduced motion");
    // The text size takes effect at the press, like the language, whereas reduced motion waits for
    // Save. Both kinds of row sit in the same group on the screen.
    EXPECT_FLOAT_EQ(world().screen.textScale, DataManager::LargeTextScale);
    EXPECT_FALSE(DataManager::ReducedMotion()) << "motion changes on Save";
    ASSERT_TRUE(Press(std::string(kSettings) + "Save"));
    EXPECT_TRUE(DataManager::ReducedMotion());
    EXPECT_EQ(shown("MenuUI/MenuPanel/PlayButton"), "Play");

    // The locale is German again, so English can only come from the choice that was saved.
    launchIn("de_DE.UTF-8");
    EXPECT_EQ(world().strings.Language(), "en") << "a saved choice wins over the locale";
    EXPECT_FLOAT_EQ(world().screen.textScale, DataManager::LargeTextScale);
    EXPECT_TRUE(data->reducedMotion);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    ASSERT_TRUE(Press(words + "Language"));
    // The settings screen covers the menu, whose panel is hidden, so the changed language is read
    // from a label on the settings screen instead.
    EXPECT_EQ(shown("MenuUI/MenuPanel/PlayButton"), "(hidden)");
    EXPECT_EQ(shown(std::string(kSettings) + "Rows/Music/Label"), "Musik");
    // Covers the second launch only, since each launch starts with a new game object and its own
    // list of errors.
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

TEST_F(MenuUITest, FeedbackFollowsTheStoredVibrationSetting) {
    Launch();
    // The world takes ownership in the next line; this pointer is kept only to count what was
    // played and is good until the world goes.
    auto* haptics = new RecordingHaptics;
    world().haptics.reset(haptics);
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    ASSERT_TRUE(
        Press(std::string(kSettings) + "Reset"));  // feedback twice: the reset and its portrait choice
    // The pending switch has gone from on to off, and Reset turned it on again. This press turns
    // it off once more, so that Save stores vibration as off.
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    // One for opening the settings, one for the first switch, two for Reset and one for the second
    // switch make five. The pending switch was off for part of this time and silenced nothing.
    EXPECT_EQ(haptics->played.size(), 5u);
    ASSERT_TRUE(Press(std::string(kSettings) + "Save"));
    EXPECT_EQ(haptics->played.size(), 6u) << "the save itself still vibrates";
    EXPECT_FALSE(data->vibration);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/InfoButton"));
    EXPECT_EQ(haptics->played.size(), 6u) << "later presses do not";
}

TEST_F(MenuUITest, ResetPicksTheDefaultsWithoutSaving) {
    Launch();
    world().screen.width = 1280, world().screen.height = 720;
    // These values all differ from the defaults, so each check after Reset can tell a reset
    // control from an untouched one.
    data->orientation = 1;
    data->musicVolume = false;
    data->cameraZoomSpeed = 1;
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    ASSERT_TRUE(Shown("MenuUI/SettingsLandscape")) << "the window's shape picks the layout";
    game->Frames(1);
    const std::string screen = "MenuUI/SettingsLandscape/";
    EXPECT_EQ(Control<Text>(screen + "Right/Zoom/Value").text, "1.0") << "always one decimal";
    // Fetched once and compared before and after: Reset and the orientation buttons recolour the
    // same two images while the screen stays open.
    Image& portrait = Control<Image>(screen + "Left/Orientation/Portrait");
    Image& landscape = Control<Image>(screen + "Left/Orientation/Landscape");
    EXPECT_EQ(landscape.color, SettingsUI::ChosenMark);
    EXPECT_EQ(portrait.color, SettingsUI::OtherMark);

    ASSERT_TRUE(Press(screen + "Reset"));
    EXPECT_EQ(Control<Slider>(screen + "Right/Rotation/Slider").value, 0.4f);
    EXPECT_EQ(Control<Slider>(screen + "Right/Zoom/Slider").value, 0.3f);
    EXPECT_EQ(Control<Text>(screen + "Right/Rotation/Value").text, "0.4");
    EXPECT_EQ(Control<Text>(screen + "Right/Zoom/Value").text, "0.3");
    EXPECT_TRUE(Control<Animator>(screen + "Left/Music/Switch").GetBool("ON"));
    // Reset chooses portrait although the window is wide, so here the mark shows the pending
    // choice and not the window's shape.
    EXPECT_EQ(portrait.color, SettingsUI::ChosenMark);
    EXPECT_EQ(landscape.color, SettingsUI::OtherMark);
    EXPECT_TRUE(Shown("MenuUI/SettingsLandscape")) << "closing still needs Save";
    EXPECT_FALSE(data->musicVolume);
    EXPECT_EQ(data->orientation, 1);

    // Choosing Landscape by hand gives the other button a colour of its own. When the screen
    // opened in landscape, the same button had the ordinary unchosen mark.
    ASSERT_TRUE(Press(screen + "Left/Orientation/Landscape"));
    EXPECT_EQ(landscape.color, SettingsUI::ChosenMark);
    EXPECT_EQ(portrait.color, SettingsUI::PortraitWhenLandscapeMark);
}

// The Privacy policy button of either layout's info screen opens the services file's privacy page; with
// none configured it shows the menu's privacy panel, whose Back returns to that info screen.
// The orientation buttons mark the window's own shape, whatever was stored before.
TEST_F(MenuUITest, TheOrientationButtonsMarkTheShapeOnScreen) {
    Launch();
    world().screen.width = 1280, world().screen.height = 720;
    // The stored value says portrait while the window is 1280x720, so the two disagree on purpose.
    data->orientation = 0;
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    const SettingsUI& settings = Control<SettingsUI>("MenuUI/SettingsLandscape");
    // The pending choice starts from the window's shape, not from the stored 0.
    EXPECT_EQ(settings.orientation, 1);
    EXPECT_FLOAT_EQ(settings.landscapeImage->color.b, SettingsUI::ChosenMark.b) << "Landscape is marked";
    EXPECT_FLOAT_EQ(settings.portraitImage->color.b, SettingsUI::OtherMark.b);
}

TEST_F(MenuUITest, PrivacyButtonOfEitherLayoutOpensTheConfiguredPage) {
    constexpr const char* kPage = "https://stepstone.example.com/privacy";
    struct Layout {
        int orientation;
        std::string info;
    } layouts[] = {{0, "MenuUI/InfoPortrait"}, {1, "MenuUI/InfoLandscape"}};
    // Four runs in all, two layouts with and without a configured page. Each run launches anew
    // because the device and the configuration belong to the world.
    for (const Layout& l : layouts) {
        for (const std::string page : {kPage, ""}) {
            SCOPED_TRACE(l.info + (page.empty() ? " without a privacy page" : " with a privacy page"));
            Launch();
            auto* device = new HeadlessDevice;
            world().online.device.reset(device);
            world().online.config.privacyPage = page;
            // The layout follows the window's size alone; the stored orientation is not touched
            // here.
            if (l.orientation) world().screen.width = 1280, world().screen.height = 720;
            OpenMenu();
            ASSERT_TRUE(Press("MenuUI/MenuPanel/InfoButton"));
            ASSERT_TRUE(Shown(l.info));

            ASSERT_TRUE(Press(l.info + "/Box/PrivacyButton"));
            if (!page.empty()) {
                // Comparing the whole list also proves that the page was opened exactly once.
                EXPECT_EQ(device->opened, std::vector<std::string>{kPage});
                EXPECT_FALSE(Shown("MenuUI/PrivacyPanel"));
                EXPECT_TRUE(Shown(l.info)) << "the info screen waits for the player's return";
                continue;
            }
            EXPECT_TRUE(device->opened.empty());
            EXPECT_TRUE(Shown("MenuUI/PrivacyPanel"));
            EXPECT_FALSE(Shown(l.info));
            EXPECT_TRUE(Press("MenuUI/PrivacyPanel/Box/BackButton"));
            EXPECT_FALSE(Shown("MenuUI/PrivacyPanel"));
            EXPECT_TRUE(Shown(l.info));
            // Back leads one step back, to the info screen, and not all the way to the menu.
            EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
            EXPECT_TRUE(game->errors.empty()) << game->errors.front();
        }
    }
}

// Tapped through the UI layer on the settings screen of each layout, from the smallest window to the
// largest: the Quality list opens whole on screen in the closed control's text size, takes a choice that
// reaches the watchdog, and Save then closes the screen at the first tap.
TEST_F(MenuUITest, QualityDropDownTakesAChoiceAndTheNextTapStillCounts) {
    struct Layout {
        int orientation, width, height;
        std::string screen, dropdown;
    } layouts[] = {
        {0, 720, 1280, "MenuUI/SettingsPortrait", "/Rows/Quality/Dropdown"},
        {1, 1280, 720, "MenuUI/SettingsLandscape", "/Right/Quality/Dropdown"},
        {0, 320, 480, "MenuUI/SettingsPortrait", "/Rows/Quality/Dropdown"},
        {0, 1080, 1920, "MenuUI/SettingsPortrait", "/Rows/Quality/Dropdown"},
        {1, 480, 320, "MenuUI/SettingsLandscape", "/Right/Quality/Dropdown"},
        {1, 1920, 1080, "MenuUI/SettingsLandscape", "/Right/Quality/Dropdown"},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.screen + " at " + std::to_string(l.width) + "x" + std::to_string(l.height));
        // Named by width, and the widths in the table all differ, so each case gets a folder of
        // its own.
        folder = FreshFolder("data-" + std::to_string(l.width));  // no settings saved by the last one
        Launch();
        world().screen.width = l.width, world().screen.height = l.height;
        data->orientation = l.orientation;
        ASSERT_NE(world().Instantiate("UI/FPSManager"), nullptr) << world().LastError();
        // Lives for one pass of the loop and is gone before the next Launch destroys the world it
        // draws.
        UILayer layer(world());
        layer.Install();
        OpenMenu();
        ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
        game->Frames(1);
        Dropdown& quality = Control<Dropdown>(l.screen + l.dropdown);
        // Index 2 is High, the last of three entries, and Low is index 0. Choosing Low below is
        // therefore a real change.
        ASSERT_EQ(quality.value, 2);

        const ScreenRect box = ScreenRectOf(quality.Owner());
        Tap(Centre(box));
        game->Frames(1);
        // The list opens on top, under the box or, short of room there, above it; "Low" is its top entry.
        const ScreenRect list = TopmostDrawing(layer, world().screen);
        // Three entries, each as tall as the closed box, with a few pixels allowed for borders and
        // rounding: a box 40 pixels high gives a list of about 120.
        ASSERT_NEAR(list.height, 3 * box.height, 4) << "the list is drawn over the screen";
        EXPECT_GE(list.x, 0);
        EXPECT_GE(list.y, 0);
        EXPECT_LE(list.x + list.width, static_cast<float>(l.width));
        EXPECT_LE(list.y + list.height, static_cast<float>(l.height));
        // "High" in the closed control and among the entries: the same letters at the same size.
        const float closedText = TallestGlyph(layer, world().screen, box, false);
        ASSERT_GT(closedText, 0);
        EXPECT_NEAR(TallestGlyph(layer, world().screen, list, true), closedText, 1.5f);
        // Screen y grows upwards, so the top entry lies at the list's largest y. With the list at
        // y 100, 120 high, and a box of 40, the tap lands at 200, the middle of the entry from 180
        // to 220.
        Tap({list.x + list.width / 2, list.y + list.height - box.height / 2});
        EXPECT_EQ(quality.value, 0);
        EXPECT_EQ(world().renderSettings.qualityLevel, 1) << "the choice reaches the watchdog";

        // A single tap, with nothing in between to dismiss the list: if the list still held the
        // input after the choice, this tap would be lost and the screen would stay open.
        Tap(Centre(ScreenRectOf(*world().Find(l.screen + "/Save"))));
        EXPECT_FALSE(Shown(l.screen)) << "Save closes the screen at the first tap";
        EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    }
}

}  // namespace
}  // namespace stepstone::test
