// The main menu and the settings screen of the shipped menu scene, pressed by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/SaveSystem.h"
#include "platform/animation/Animator.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/ui/imgui/UILayer.h"
#include "tests/GameFixture.h"
#include "ui/MenuUI.h"
#include "ui/SettingsUI.h"

namespace stepstone::test {
namespace {

constexpr const char* kSettings = "MenuUI/SettingsPortrait/";

class MenuUITest : public ::testing::Test {
  protected:
    MenuUITest() : folder(FreshFolder("data")) {}

    // A run of the game over the test's data folder, with the progress manager of the boot scene.
    void Launch(bool firstVisit = false) {
        // Ends the old run before the next one opens the same folder; assigning alone would build
        // the new world while the old one still lives. Objects and components fetched from the
        // earlier run are gone after this, and `data` is pointed at the new manager below.
        game.reset();
        game = std::make_unique<GameWorld>(GameAssets(), folder);
        if (!firstVisit) world().prefs.SetInt("PRIVACY", 1);
        SceneObject* managers = world().CreateObject("DataManager");
        data = managers->AddComponent<DataManager>();
        managers->AddComponent<SaveSystem>();
    }
    // A failed assert here leaves just this helper, not the test that called it. The one frame
    // lets the loaded scene start before a test looks at it.
    void OpenMenu() {
        ASSERT_TRUE(world().LoadSceneNow("MenuScene")) << world().LastError();
        game->Frames(1);
    }

    World& world() { return game->world; }
    // Relies on Find() skipping hidden objects, so a hidden panel and a missing one both read as
    // not shown.
    bool Shown(const std::string& path) { return world().Find(path) != nullptr; }
    bool Press(const std::string& path) {
        SceneObject* object = world().Find(path);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        return button && button->Press();
    }
    template <class T>
    T& Control(const std::string& path) {
        SceneObject* object = world().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    // Reads the switch as drawn, which is the pending choice; the stored one is in `data`. The
    // path covers the portrait layout only.
    bool SwitchOn(const std::string& row) {
        return Control<Animator>(std::string(kSettings) + "Rows/" + row + "/Switch").GetBool("ON");
    }

    std::filesystem::path folder;
    std::unique_ptr<GameWorld> game;
    DataManager* data = nullptr;
};

TEST_F(MenuUITest, FirstVisitOpensTheInfoScreenOnce) {
    Launch(true);
    OpenMenu();
    EXPECT_TRUE(Shown("MenuUI/InfoPortrait"));
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    EXPECT_TRUE(Press("MenuUI/InfoPortrait/Box/CloseButton"));
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel/Achievements")) << "shown when the menu starts";

    OpenMenu();
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
}

// Each visit is a new run over the same folder, so having asked must survive a restart: level 4 is
// too early, the first visit at 5 asks, and the later visits at 5 and 7 do not.
TEST_F(MenuUITest, RatingPromptComesOnceFromLevelFive) {
    struct Visit {
        int level;
        bool prompt;
    } visits[] = {{4, false}, {5, true}, {5, false}, {7, false}};
    for (const Visit& v : visits) {
        Launch();
        data->levelCount = v.level;
        OpenMenu();
        EXPECT_EQ(Shown("MenuUI/EnjoyGamePanel"), v.prompt) << "level " << v.level;
        EXPECT_EQ(Shown("MenuUI/MenuPanel"), !v.prompt) << "level " << v.level;
    }
}

// A tap where the Play button is drawn, through the same UI layer the window uses.
TEST_F(MenuUITest, TappingPlayStartsTheCurrentLevel) {
    Launch();
    UILayer layer(world());
    layer.Install();
    OpenMenu();
    game->Frames(1);
    Button& play = Control<Button>("MenuUI/MenuPanel/PlayButton");
    const ScreenRect r = ScreenRectOf(play.Owner());
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The finger goes down and comes up in separate frames, each begun with BeginFrame(), so the
    // layer sees a press and then a release.
    world().input.BeginFrame();
    world().input.PointerDown(0, centre);
    game->Frames(1);
    world().input.BeginFrame();
    world().input.PointerUp(0, centre);
    game->Frames(1);
    // The level starts after a delay, and the disabled button keeps a second tap from starting it
    // again meanwhile.
    EXPECT_FALSE(play.interactable);
    EXPECT_FALSE(Shown("MenuUI/MenuPanel"));
    EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver);
    // Must be long enough to cover the delay before the play scene loads.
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

    // Music and vibration start on, so one press turns each off. Sound effects and zoom are left
    // alone to show that Save keeps what was not touched.
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Music/Switch"));
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Orientation/Landscape"));
    Control<Slider>(std::string(kSettings) + "Rows/Rotation/Slider").SetValue(0.7f);
    EXPECT_FALSE(SwitchOn("Music"));
    EXPECT_EQ(Control<Text>(std::string(kSettings) + "Rows/Rotation/Value").text, "0.7");
    EXPECT_TRUE(data->musicVolume) << "nothing applies before Save";
    EXPECT_EQ(data->orientation, 0);

    ASSERT_TRUE(Press(std::string(kSettings) + "Save"));
    EXPECT_FALSE(data->musicVolume);
    EXPECT_TRUE(data->soundSFXVolume);
    EXPECT_FALSE(data->vibration);
    EXPECT_EQ(data->orientation, 1);
    EXPECT_FLOAT_EQ(data->cameraRotationSensivity, 0.7f);
    EXPECT_FLOAT_EQ(data->cameraZoomSpeed, 0.3f);
    EXPECT_EQ(world().screen.orientation, ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(world().MainCamera()->fieldOfView, MenuUI::LandscapeFieldOfView);
    EXPECT_FALSE(Shown("MenuUI/SettingsPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));

    Launch();  // the next start reads them back from the settings file
    // No menu is opened in this run, so the values come from the managers alone, which must have
    // loaded them by the end of this first frame.
    game->Frames(1);
    EXPECT_FALSE(data->musicVolume);
    EXPECT_FALSE(data->vibration);
    EXPECT_EQ(data->orientation, 1);
    EXPECT_FLOAT_EQ(data->cameraRotationSensivity, 0.7f);
}

// The screen's own feedback follows the stored vibration switch, not the pending one.
TEST_F(MenuUITest, FeedbackFollowsTheStoredVibrationSetting) {
    Launch();
    auto* haptics = new RecordingHaptics;
    // The world owns the recorder from here on; the raw pointer is kept for counting and must not
    // be deleted. It goes in before the menu opens so that the first press is counted too.
    world().haptics.reset(haptics);
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    game->Frames(1);
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    ASSERT_TRUE(
        Press(std::string(kSettings) + "Reset"));  // feedback twice: the reset and its portrait choice
    ASSERT_TRUE(Press(std::string(kSettings) + "Rows/Vibration/Switch"));
    // The settings button, the switch, two for the reset and the switch again make 5. The pending
    // vibration went off, on with the reset, and off again, so Save stores it as off.
    EXPECT_EQ(haptics->played.size(), 5u);
    // Save gives its feedback while vibration is still stored as on, hence the sixth; the info
    // button comes after the change.
    ASSERT_TRUE(Press(std::string(kSettings) + "Save"));
    EXPECT_EQ(haptics->played.size(), 6u) << "the save itself still vibrates";
    EXPECT_FALSE(data->vibration);
    ASSERT_TRUE(Press("MenuUI/MenuPanel/InfoButton"));
    EXPECT_EQ(haptics->played.size(), 6u) << "later presses do not";
}

TEST_F(MenuUITest, ResetPicksTheDefaultsWithoutSaving) {
    Launch();
    // Values unlike the defaults, so that the reset has something to change. They must be in place
    // before the menu opens, since the settings layout depends on them.
    data->orientation = 1;
    data->musicVolume = false;
    data->cameraZoomSpeed = 1;
    OpenMenu();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    ASSERT_TRUE(Shown("MenuUI/SettingsLandscape")) << "the stored orientation picks the layout";
    game->Frames(1);
    const std::string screen = "MenuUI/SettingsLandscape/";
    EXPECT_EQ(Control<Text>(screen + "Right/Zoom/Value").text, "1.0") << "always one decimal";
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
    EXPECT_EQ(portrait.color, SettingsUI::ChosenMark);
    EXPECT_EQ(landscape.color, SettingsUI::OtherMark);
    EXPECT_TRUE(Shown("MenuUI/SettingsLandscape")) << "closing still needs Save";
    EXPECT_FALSE(data->musicVolume);
    EXPECT_EQ(data->orientation, 1);

    ASSERT_TRUE(Press(screen + "Left/Orientation/Landscape"));
    EXPECT_EQ(landscape.color, SettingsUI::ChosenMark);
    // After a press on Landscape the portrait mark takes a third colour, not the OtherMark it had
    // when the screen opened on a stored landscape.
    EXPECT_EQ(portrait.color, SettingsUI::PortraitWhenLandscapeMark);
}

}  // namespace
}  // namespace stepstone::test
