// The play scene's HUD, driven by pressing its buttons by name as a player would.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/SaveSystem.h"
#include "platform/animation/Animator.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

// Stands in for the mechanisms the context buttons serve; remembers which actions were called.
class FakeMechanism : public Behaviour {
    STEPSTONE_COMPONENT(FakeMechanism)
  public:
    static void Reflect(ClassBuilder<FakeMechanism>& c) {
        for (const char* action :
             {"UseLadder", "TeleportPlayer", "TriggerSpike", "Detonate", "GrabObject", "ReleaseObject"})
            c.Operation(action, [action](FakeMechanism& m) { m.calls.emplace_back(action); });
    }
    std::vector<std::string> calls;
};

constexpr const char* kPlayPanel = "GameplayHUD/GameplayPanel/";
constexpr const char* kPauseBox = "GameplayHUD/PausePanel/Box/";

// A world holding only the managers the HUD reaches and the HUD itself.
struct HudWorld {
    explicit HudWorld(const std::string& folder = "data") : game(GameAssets(), FreshFolder(folder)) {
        world().types.Add<FakeMechanism>();
        SceneObject* managers = world().CreateObject("Managers");
        gameManager = managers->AddComponent<GameManager>();
        dataManager = managers->AddComponent<DataManager>();
        managers->AddComponent<SaveSystem>();
        hud = world().Instantiate("UI/GameplayHUD");
        game.Frames(1);
    }

    World& world() { return game.world; }
    GameplayUI& Hud() { return *GameplayUI::Instance; }
    bool Shown(const std::string& path) { return world().Find(path) != nullptr; }
    // A tap on a button found by its path; false when it is hidden or cannot be pressed.
    bool Press(const std::string& path) { return PressButton(world(), path); }
    // Play as it is once the build-up has ended.
    void StartPlay() {
        Hud().DisableSpeedUpButton();
        Hud().EnableGameplayCanvas(true);
        gameManager->ChangeState(GameState::Playing);
    }
    FakeMechanism* Mechanism(const char* name) {
        return world().CreateObject(name)->AddComponent<FakeMechanism>();
    }

    GameWorld game;
    GameManager* gameManager = nullptr;
    DataManager* dataManager = nullptr;
    SceneObject* hud = nullptr;
};

class GameplayUITest : public ::testing::Test, public HudWorld {};

TEST_F(GameplayUITest, SpeedUpButtonShowsTwoGameSecondsAfterCreation) {
    ASSERT_NE(hud, nullptr);
    for (const char* button : {"PauseButton", "CameraButton", "SpeedUpButton"})
        EXPECT_FALSE(Shown(std::string(kPlayPanel) + button)) << button << " is hidden until its time";
    game.Seconds(1.9f);
    EXPECT_FALSE(Shown(std::string(kPlayPanel) + "SpeedUpButton"));
    game.Seconds(0.2f);
    ASSERT_TRUE(Press(std::string(kPlayPanel) + "SpeedUpButton"));
    EXPECT_FALSE(Shown(std::string(kPlayPanel) + "SpeedUpButton")) << "hidden by its own press";
    EXPECT_EQ(world().time.timeScale, 10);

    StartPlay();
    EXPECT_TRUE(Shown(std::string(kPlayPanel) + "PauseButton"));
    EXPECT_TRUE(Shown(std::string(kPlayPanel) + "CameraButton"));
    Hud().EnableGameplayCanvas(false);
    EXPECT_FALSE(Shown(std::string(kPlayPanel) + "PauseButton"));
    EXPECT_FALSE(Shown(std::string(kPlayPanel) + "CameraButton"));
}

// Resume waits for the panel's animation in real time while the game stays frozen at time scale 0.
TEST_F(GameplayUITest, PauseAndResume) {
    StartPlay();
    ASSERT_TRUE(Press(std::string(kPlayPanel) + "PauseButton"));
    EXPECT_EQ(gameManager->gameState, GameState::Paused);
    EXPECT_EQ(world().time.timeScale, 0);
    EXPECT_FALSE(Shown("GameplayHUD/GameplayPanel"));
    ASSERT_TRUE(Shown("GameplayHUD/PausePanel"));
    Animator* panel = world().Find("GameplayHUD/PausePanel")->GetComponent<Animator>();
    EXPECT_TRUE(panel->GetBool("PAUSE"));
    EXPECT_FALSE(panel->GetBool("RESUME"));
    game.Seconds(1);  // the panel is in; the game stands still meanwhile
    EXPECT_EQ(gameManager->gameState, GameState::Paused);

    ASSERT_TRUE(Press(std::string(kPauseBox) + "ResumeButton"));
    const float wait = panel->CurrentStateLength();
    ASSERT_GT(wait, 0.1f);
    game.Seconds(wait - 0.1f);
    EXPECT_EQ(gameManager->gameState, GameState::Paused) << "frozen until the panel has animated out";
    EXPECT_EQ(world().time.timeScale, 0);
    EXPECT_TRUE(Shown("GameplayHUD/PausePanel"));
    game.Seconds(0.15f);
    EXPECT_EQ(gameManager->gameState, GameState::Playing);
    EXPECT_EQ(world().time.timeScale, 1);
    EXPECT_TRUE(Shown("GameplayHUD/GameplayPanel"));
    EXPECT_FALSE(Shown("GameplayHUD/PausePanel"));
}

// Desktop: Esc pauses and resumes as the two buttons do, and only where the pause button is on offer;
// play pauses while the window is in the background and goes on when it comes back, unless the player
// turned that off.
TEST_F(GameplayUITest, EscapeAndTheWindowFocusPauseAndResume) {
    Input& input = world().input;
    const auto escape = [&] {
        input.BeginFrame();
        input.KeyDown("Escape");
        game.Frames(1);
        input.BeginFrame();
        input.KeyUp("Escape");
        game.Frames(1);
    };
    const auto pauseShown = [&] {
        SceneObject* panel = world().Find("GameplayHUD/PausePanel");
        return panel && panel->GetComponent<Animator>()->GetBool("PAUSE");
    };
    escape();
    EXPECT_FALSE(pauseShown()) << "no pause during the build-up";
    StartPlay();
    escape();
    EXPECT_TRUE(pauseShown());
    EXPECT_EQ(gameManager->gameState, GameState::Paused);
    escape();
    EXPECT_FALSE(pauseShown());
    game.Seconds(1);
    EXPECT_EQ(gameManager->gameState, GameState::Playing);

    input.SetFocus(false);
    game.Frames(1);
    EXPECT_TRUE(pauseShown());
    EXPECT_EQ(world().time.timeScale, 0);
    input.SetFocus(true);
    game.Seconds(1);
    EXPECT_FALSE(pauseShown());
    EXPECT_EQ(gameManager->gameState, GameState::Playing);

    escape();
    input.SetFocus(false);
    game.Frames(1);
    input.SetFocus(true);
    game.Seconds(1);
    EXPECT_TRUE(pauseShown()) << "a pause the player chose stays when the focus comes and goes";
    escape();
    game.Seconds(1);

    world().desktop.pauseOnFocusLoss = false;
    input.SetFocus(false);
    game.Frames(2);
    EXPECT_FALSE(pauseShown());
    EXPECT_EQ(gameManager->gameState, GameState::Playing);
}

// Desktop: while paused, Tab walks the pause panel's buttons only (never the play controls under it) and
// Return presses the one marked.
TEST_F(GameplayUITest, TabAndReturnWorkThePausePanel) {
    Input& input = world().input;
    const auto key = [&](const char* name) {
        input.BeginFrame();
        input.KeyDown(name);
        game.Frames(1);
        input.BeginFrame();
        input.KeyUp(name);
        game.Frames(1);
    };
    const auto focused = [&] {
        std::vector<SceneObject*> marked;
        for (Component* control : world().UIControls())
            if (auto* button = dynamic_cast<Button*>(control); button && button->focused)
                marked.push_back(&button->Owner());
        return marked;
    };
    StartPlay();
    key("Tab");
    EXPECT_TRUE(focused().empty()) << "no focus in play";
    key("Escape");
    SceneObject* panel = world().Find("GameplayHUD/PausePanel");
    ASSERT_NE(panel, nullptr);
    SceneObject* resume = world().Find(std::string(kPauseBox) + "ResumeButton");
    ASSERT_NE(resume, nullptr);
    for (int i = 0; i < 10 && focused() != std::vector<SceneObject*>{resume}; ++i) {
        key("Tab");
        ASSERT_EQ(focused().size(), 1u);
        EXPECT_TRUE(focused().front()->IsChildOf(panel)) << focused().front()->name;
    }
    ASSERT_EQ(focused(), std::vector<SceneObject*>{resume});
    key("Return");
    game.Seconds(1);
    EXPECT_EQ(gameManager->gameState, GameState::Playing);
    EXPECT_TRUE(focused().empty()) << "the mark leaves with the panel";
}

// Retry keeps a replay a replay; Menu clears the replay flag before leaving.
TEST(GameplayUIExitTest, RetryAndMenuLeaveThroughTheFadedSceneChange) {
    struct Case {
        const char* button;
        const char* scene;
        bool replayAfter;
    } cases[] = {{"RetryButton", "PlayScene", true}, {"MenuButton", "MenuScene", false}};
    for (const Case& c : cases) {
        HudWorld fresh(c.button);  // each press leaves the scene
        fresh.dataManager->isPlayingAgain = true;
        fresh.StartPlay();
        ASSERT_TRUE(fresh.Press(std::string(kPlayPanel) + "PauseButton"));
        ASSERT_TRUE(fresh.Press(std::string(kPauseBox) + c.button));
        EXPECT_EQ(fresh.dataManager->isPlayingAgain, c.replayAfter) << c.button;
        const GameState right =
            c.replayAfter ? GameState::GameOver : GameState::Paused;  // Retry ends the game at once
        EXPECT_EQ(fresh.gameManager->gameState, right) << c.button;
        fresh.game.Seconds(0.5f);
        EXPECT_EQ(fresh.world().time.timeScale, 1) << c.button;
        EXPECT_EQ(fresh.gameManager->gameState, GameState::GameOver) << c.button;
        EXPECT_FALSE(fresh.Shown("GameplayHUD/GameplayPanel")) << c.button;
        EXPECT_FALSE(fresh.Shown("GameplayHUD/PausePanel")) << c.button;
        fresh.game.Seconds(2.1f);
        EXPECT_EQ(fresh.world().ActiveSceneName(), c.scene) << c.button;
    }
}

// Saving in play writes the settings file and hands the orbit camera its new limits and speeds at once.
TEST(GameplayUISettingsTest, SaveWritesTheFileAndRetunesTheCamera) {
    HudWorld play;
    World& world = play.world();
    SceneObject* eye = world.CreateObject("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    CameraController* orbit = eye->AddComponent<CameraController>();
    play.game.Frames(1);
    ASSERT_FLOAT_EQ(orbit->maxFOV, 110);
    play.StartPlay();

    ASSERT_TRUE(play.Press(std::string(kPlayPanel) + "SettingsButton"));
    play.game.Frames(1);
    const std::string screen = "GameplayHUD/SettingsPortrait/";
    ASSERT_TRUE(play.Shown(screen));
    world.Find(screen + "Rows/Rotation/Slider")->GetComponent<Slider>()->SetValue(0.7f);
    world.Find(screen + "Rows/Zoom/Slider")->GetComponent<Slider>()->SetValue(0.5f);
    ASSERT_TRUE(play.Press(screen + "Rows/Orientation/Landscape"));
    EXPECT_FLOAT_EQ(orbit->sensitivity, 0.4f) << "nothing reaches the camera before Save";
    EXPECT_FALSE(std::filesystem::exists(world.PersistentDataPath() / "SDPTEST.holt"));

    ASSERT_TRUE(play.Press(screen + "Save"));
    EXPECT_FLOAT_EQ(orbit->maxFOV, 80) << "landscape";
    EXPECT_FLOAT_EQ(orbit->zoomSpeed, 0.5f);
    EXPECT_FLOAT_EQ(orbit->sensitivity, 0.7f);
    EXPECT_TRUE(std::filesystem::exists(world.PersistentDataPath() / "SDPTEST.holt"));
    EXPECT_TRUE(play.game.errors.empty()) << play.game.errors.front();
}

TEST_F(GameplayUITest, KeyCounterText) {
    Text* text = world().Find(std::string(kPlayPanel) + "KeyCounter/KeyText")->GetComponent<Text>();
    Animator* icon = world().Find(std::string(kPlayPanel) + "KeyCounter/KeyIcon")->GetComponent<Animator>();
    Hud().UpdateKey(3, 0);
    EXPECT_EQ(text->text, "0 / 3");
    EXPECT_TRUE(icon->GetBool("KEY"));
    Hud().UpdateKey(3, 1);
    EXPECT_EQ(text->text, "1 / 3");
    Hud().UpdateKey(0, 0);
    EXPECT_EQ(text->text, "0 / 0");
}

TEST_F(GameplayUITest, ContextButtonsCallTheLastBoundMechanism) {
    struct Case {
        void (GameplayUI::*show)(SceneObject*, bool);
        const char* button;
        const char* action;
        int heldImage;  // 1 shown after the press, 0 hidden, -1 untouched
    } cases[] = {
        {&GameplayUI::ClimbLadderButton, "ClimbLadderButton", "UseLadder", -1},
        {&GameplayUI::TeleportButton, "TeleportButton", "TeleportPlayer", -1},
        {&GameplayUI::SpikeButton, "SpikesButton", "TriggerSpike", -1},
        {&GameplayUI::DetonatorButton, "DetonatorButton", "Detonate", -1},
        {&GameplayUI::GrabObjectButton, "GrabObjectButton", "GrabObject", 1},
        {&GameplayUI::ReleaseObjectButton, "ReleaseObjectButton", "ReleaseObject", 0},
        {&GameplayUI::GrabStoneButton, "GrabStoneButton", "GrabObject", -1},
    };
    const std::string held = std::string(kPlayPanel) + "ObjectHoldImage";
    for (const Case& c : cases) {
        const std::string path = std::string(kPlayPanel) + "ContextButtons/" + c.button;
        FakeMechanism* first = Mechanism("First");
        FakeMechanism* second = Mechanism("Second");
        (Hud().*c.show)(&first->Owner(), true);
        EXPECT_TRUE(Shown(path)) << c.button;
        (Hud().*c.show)(&second->Owner(), false);  // leaving the second one's reach hides, and binds it
        EXPECT_FALSE(Shown(path)) << c.button;
        (Hud().*c.show)(&second->Owner(), true);
        const bool heldBefore = Shown(held);
        ASSERT_TRUE(Press(path)) << c.button;
        EXPECT_TRUE(first->calls.empty()) << c.button;
        EXPECT_EQ(second->calls, std::vector<std::string>{c.action}) << c.button;
        EXPECT_EQ(Shown(held), c.heldImage < 0 ? heldBefore : c.heldImage == 1) << c.button;
        (Hud().*c.show)(&second->Owner(), false);
        world().Destroy(&first->Owner());
        world().Destroy(&second->Owner());
        game.Frames(1);
    }
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// After a pull the lever's button stays pressable only once 5.5 s of game time have passed, even if the
// character walks off and back on meanwhile.
// Showing or hiding a context button through the HUD gives the click feedback; pressing it does not (the
// mechanism's own hide does, or the mechanism hides it directly without feedback).
TEST_F(GameplayUITest, ClickFeedbackComesWithEveryShowAndHide) {
    auto* haptics = new RecordingHaptics;
    world().haptics.reset(haptics);
    FakeMechanism* ladder = Mechanism("Ladder");
    Hud().ClimbLadderButton(&ladder->Owner(), true);
    ASSERT_TRUE(Press(std::string(kPlayPanel) + "ContextButtons/ClimbLadderButton"));
    Hud().ClimbLadderButton(&ladder->Owner(), false);
    Hud().UpdateKey(3, 1);  // the key counter: a haptic without a sound
    EXPECT_EQ(haptics->played.size(), 3u);
    dataManager->vibration = false;
    Hud().ClimbLadderButton(&ladder->Owner(), true);
    EXPECT_EQ(haptics->played.size(), 3u) << "no haptic while vibration is off";
}

TEST_F(GameplayUITest, SpikeLeverLocksOutForFiveAndAHalfGameSeconds) {
    const std::string path = std::string(kPlayPanel) + "ContextButtons/SpikesButton";
    FakeMechanism* lever = Mechanism("Lever");
    Hud().SpikeButton(&lever->Owner(), true);
    ASSERT_TRUE(Press(path));
    EXPECT_TRUE(Shown(path)) << "the button stays shown";
    EXPECT_FALSE(Press(path));
    game.Seconds(2);
    Hud().SpikeButton(&lever->Owner(), false);
    Hud().SpikeButton(&lever->Owner(), true);
    EXPECT_TRUE(Shown(path));
    EXPECT_FALSE(Press(path)) << "walking back into reach does not lift the lock-out";
    world().time.timeScale = 0;
    game.Seconds(5);
    EXPECT_FALSE(Press(path)) << "the lock-out counts game time";
    world().time.timeScale = 1;
    game.Seconds(3.4f);
    EXPECT_FALSE(Press(path)) << "5.4 game seconds";
    game.Seconds(0.2f);
    EXPECT_TRUE(Press(path));
    EXPECT_EQ(lever->calls, (std::vector<std::string>{"TriggerSpike", "TriggerSpike"}));
}

// The locked-out lever button shows the wait filling up, so a pull that does nothing reads as "not yet".
TEST_F(GameplayUITest, SpikeLeverLockOutFillsUpOverTheWait) {
    const std::string path = std::string(kPlayPanel) + "ContextButtons/SpikesButton";
    const std::string fillPath = path + "/LockOutFill";
    FakeMechanism* lever = Mechanism("Lever");
    Hud().SpikeButton(&lever->Owner(), true);
    game.Seconds(0.5f);
    EXPECT_FALSE(Shown(fillPath)) << "no fill before a pull";
    EXPECT_FLOAT_EQ(Hud().SpikeLockOutProgress(), 1);
    ASSERT_TRUE(Press(path));
    EXPECT_FLOAT_EQ(Hud().SpikeLockOutProgress(), 0);
    Image* fill = Hud().spikesLockOutFill.Get();
    ASSERT_NE(fill, nullptr);
    float elapsed = 0;
    for (float at : {0.1f, 1.0f, 2.75f, 4.0f, 5.4f}) {
        game.Seconds(at - elapsed);
        elapsed = at;
        ASSERT_TRUE(Shown(fillPath)) << at << " s into the lock-out";
        EXPECT_NEAR(fill->fillAmount, at / GameplayUI::SpikeLockOut, 0.05f) << at << " s into the lock-out";
    }
    game.Seconds(0.2f);
    EXPECT_FLOAT_EQ(Hud().SpikeLockOutProgress(), 1);
    EXPECT_FALSE(Shown(fillPath)) << "the fill goes once the lever can be pulled again";
    EXPECT_TRUE(Press(path));
    EXPECT_FLOAT_EQ(Hud().SpikeLockOutProgress(), 0) << "each pull starts the wait afresh";
}

// The mirror control says what it turns and its angle, starts from the way the mirror faces, and reaches
// the angles that send a beam along the grid: a drag snaps to eighths of a turn, the buttons step by one.
TEST_F(GameplayUITest, MirrorControlTurnsInEighthsOfATurn) {
    SceneObject* mirror = world().CreateObject("Mirror");
    mirror->SetLocalEulerAngles({20, -45, 0});
    const std::string control = std::string(kPlayPanel) + "MirrorControl/";
    EXPECT_FALSE(Shown(control + "MirrorSlider"));
    Hud().AssignLaserReflectObject(mirror, true);
    ASSERT_TRUE(Shown(control + "MirrorSlider"));
    Slider* slider = world().Find(control + "MirrorSlider")->GetComponent<Slider>();
    Text* text = world().Find(control + "MirrorText")->GetComponent<Text>();
    EXPECT_EQ(slider->value, -45);
    EXPECT_EQ(world().strings.Resolve(text->text), "Mirror -45\u00B0");
    struct Case {
        float moved, snapped;
    } cases[] = {{20, 0}, {22.5f, 0}, {30, 45}, {67.5f, 90}, {-100, -90}, {170, 180}};
    for (const Case& c : cases) {
        slider->SetValue(c.moved);
        EXPECT_EQ(slider->value, c.snapped) << c.moved;
        const Vec3 angles = mirror->LocalEulerAngles();
        EXPECT_NEAR(angles.x, 20, 1e-3) << c.moved;
        EXPECT_NEAR(DeltaAngle(angles.y, c.snapped), 0, 1e-3) << c.moved;
    }
    // From 180 one step on comes round to -135; back again, and once more the other way.
    struct Turn {
        const char* button;
        float angle;
    } turns[] = {{"MirrorRightButton", -135}, {"MirrorLeftButton", 180}, {"MirrorLeftButton", 135}};
    for (const Turn& t : turns) {
        ASSERT_TRUE(Press(control + t.button)) << t.button;
        EXPECT_EQ(slider->value, t.angle) << t.button;
        EXPECT_NEAR(DeltaAngle(mirror->LocalEulerAngles().y, t.angle), 0, 1e-3) << t.button;
    }
    EXPECT_EQ(world().strings.Resolve(text->text), "Mirror 135\u00B0");
    world().strings.Select("de");
    EXPECT_EQ(world().strings.Resolve(text->text), "Spiegel 135\u00B0");

    Hud().AssignLaserReflectObject(mirror, false);
    EXPECT_FALSE(Shown(control + "MirrorSlider"));
    EXPECT_EQ(text->text, "");
}

// The control sits in the bottom band, and moves up out of the way while the character stands behind it
// on screen.
TEST_F(GameplayUITest, MirrorControlStaysClearOfTheCharacter) {
    SceneObject* eye = world().CreateObject("Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    eye->SetPosition({0, 10, -10});
    eye->SetRotation(Quat::LookRotation(Vec3{0, -1, 1}.Normalized(), Vec3::Up()));
    SceneObject* hero = world().CreateObject("Hero");
    hero->tag = "Player";
    Hud().AssignLaserReflectObject(world().CreateObject("Mirror"), true);
    SceneObject& control = *world().Find(std::string(kPlayPanel) + "MirrorControl");
    const Camera& camera = *world().MainCamera();
    const float height = static_cast<float>(world().screen.height);
    // Where on screen the character stands: in the middle, then low down behind the control's place.
    for (const float screenY : {0.5f, 0.1f}) {
        const Ray ray =
            camera.ScreenPointToRay({static_cast<float>(world().screen.width) / 2, screenY * height});
        hero->SetPosition(ray.origin + ray.direction * (-ray.origin.y / ray.direction.y));
        game.Frames(1);
        const std::optional<ScreenRect> box = CharacterOnScreen(world());
        ASSERT_TRUE(box) << screenY;
        const ScreenRect at = ScreenRectOf(control);
        const bool apart = at.x + at.width <= box->x || box->x + box->width <= at.x ||
                           at.y + at.height <= box->y || box->y + box->height <= at.y;
        EXPECT_TRUE(apart) << "character at " << screenY << " of the height, control at y " << at.y;
        EXPECT_EQ(at.y<height / 2, screenY> 0.3f) << "the bottom band unless the character is there";
    }
}

}  // namespace
}  // namespace stepstone::test
