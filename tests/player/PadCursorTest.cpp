// The game controller in play: controller events, made up here as SDL would deliver them, go through the
// controller backend into the input, and the cell cursor turns them into taps, drags, camera turns and
// context presses on the block test level.

#include "player/PadCursor.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/app/sdl/Controllers.h"
#include "player/CameraController.h"
#include "tests/BlocksFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

class PadCursorTest : public BlocksTest {
  protected:
    void LoadLevel() {
        Load("BlockLevel.json");
        ASSERT_TRUE(game.errors.empty()) << game.errors.front();
        cursor = game.world.Instantiate("Player/PadCursor")->GetComponent<PadCursor>();
        ASSERT_TRUE(cursor);
        slider = game.world.Find("BlockLevel/Level/Slider");
        ASSERT_TRUE(slider);
        Frames(2);
    }

    // One frame with a controller button pressed or let go.
    void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        Pointer([&](Input& input) { controllers.Handle(e, input); });
    }
    void Push(Uint8 button) {
        Button(button, true);
        Button(button, false);
    }
    std::string CellName() const { return cursor->Cell() ? cursor->Cell()->name : "(none)"; }

    Controllers controllers;
    PadCursor* cursor = nullptr;
    SceneObject* slider = nullptr;
};

// The cursor starts on the character's cell and a push takes it to the next cell that way on the
// screen, always onto a piece's top; it shows only while the controller was the input last used.
TEST_F(PadCursorTest, PushesMoveTheCursorFromCellToCellOnTheScreen) {
    LoadLevel();
    EXPECT_EQ(CellName(), "Ground 0");
    ASSERT_TRUE(cursor->marker);
    EXPECT_FALSE(cursor->marker->ActiveSelf()) << "no controller used yet";
    ASSERT_TRUE(cursor->ScreenPoint());

    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(CellName(), "Ground 1") << "up the screen is along z here";
    EXPECT_TRUE(VecNear(cursor->Point(), {0, 0.5f, 1}));
    EXPECT_TRUE(cursor->marker->ActiveSelf());
    EXPECT_TRUE(VecNear(cursor->marker->Position(), {0, 0.5f + PadCursor::Lift, 1}));
    const Vec2 at = ScreenOf({0, 0.5f, 1});
    EXPECT_NEAR(cursor->ScreenPoint()->x, at.x, 0.5f);
    EXPECT_NEAR(cursor->ScreenPoint()->y, at.y, 0.5f);

    Push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(CellName(), "Slider") << "the block beside the path";
    Push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_NEAR(cursor->Point().x, 0, 1e-4f) << "back on the path";
    for (int i = 0; i < 4; ++i) Push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(CellName(), "Ground 0") << "and nothing further that way";

    // The stick held up steps once, then repeats after a pause.
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    stick.caxis.value = -30000;
    Pointer([&](Input& input) { controllers.Handle(stick, input); });
    EXPECT_EQ(CellName(), "Ground 1");
    Seconds(PadCursor::RepeatDelay * 0.5f);
    EXPECT_EQ(CellName(), "Ground 1");
    Seconds(PadCursor::RepeatDelay * 0.5f + PadCursor::RepeatInterval * 0.5f);
    EXPECT_NE(CellName(), "Ground 1");
    stick.caxis.value = 0;
    Pointer([&](Input& input) { controllers.Handle(stick, input); });

    game.world.input.SetControllerInUse(false);  // the mouse moved
    Frames(1);
    EXPECT_FALSE(cursor->marker->ActiveSelf());
}

TEST_F(PadCursorTest, APressedAndReleasedWalksTheCharacterToTheCell) {
    LoadLevel();
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(CellName(), "Ground 1");
    Push(SDL_CONTROLLER_BUTTON_A);
    Seconds(2);
    EXPECT_NEAR(player->Position().x, 0, 0.2f);
    EXPECT_NEAR(player->Position().z, 1, 0.2f);
    EXPECT_FALSE(game.world.input.GetMouseButton(0)) << "the pointer was let go";
}

// Held on the block, A drags it: a push along its axis (left on the screen) moves it one stop, a push
// across it or past its limits does nothing, and letting go leaves it there with the cursor on it.
TEST_F(PadCursorTest, AHeldOnABlockDragsItAStopPerPush) {
    LoadLevel();
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(CellName(), "Slider");
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Seconds(0.3f);
    EXPECT_EQ(State(), GameState::ObjectMove);
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    Seconds(0.5f);
    EXPECT_TRUE(VecNear(slider->Position(), {1, 0, 2}, 0.05f)) << "across the axis, or past the limit";
    Push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Seconds(0.8f);
    EXPECT_TRUE(VecNear(slider->Position(), {0, 0, 2}, 0.05f)) << "one stop, the block's only one";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Seconds(0.5f);
    EXPECT_TRUE(VecNear(slider->Position(), {0, 0, 2}, 1e-4f));
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(CellName(), "Slider");
    EXPECT_TRUE(VecNear(cursor->Point(), {0, 0.5f, 2}, 1e-4f));

    // The gap is bridged: the cursor walks the character over the block to the far side.
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(CellName(), "Ground 3");
    Push(SDL_CONTROLLER_BUTTON_A);
    Seconds(3);
    EXPECT_NEAR(player->Position().z, 3, 0.2f);
}

// A block that refuses the press (the character stands on it) takes no drag, and the cursor stays on it.
TEST_F(PadCursorTest, ABlockThatRefusesThePressIsNotDragged) {
    LoadLevel();
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(CellName(), "Slider");
    ASSERT_TRUE(Agent().Warp({1, 0.5f, 2}));
    Frames(2);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Seconds(0.3f);
    EXPECT_EQ(State(), GameState::Playing);
    Push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Seconds(0.5f);
    EXPECT_TRUE(VecNear(cursor->Point(), {1, 0.5f, 2}, 1e-4f));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Seconds(0.5f);
    EXPECT_TRUE(VecNear(slider->Position(), {1, 0, 2}, 1e-4f));
}

TEST_F(PadCursorTest, ShouldersTurnTheCameraAndYPressesTheContextButton) {
    LoadLevel();
    auto* orbit = camera->Owner().AddComponent<CameraController>();
    orbit->lastRotY = orbit->currentY;  // as the play scene starts it
    Frames(1);
    orbit->UpdateLevelTarget(game.world.Find("BlockLevel/Level"));
    const float start = orbit->currentX;
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Seconds(0.5f);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    EXPECT_NEAR(orbit->currentX - start, PadCursor::TurnSpeed * 0.5f, 3);
    EXPECT_NEAR(camera->Owner().EulerAngles().y, orbit->currentX, 0.5f);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Seconds(0.5f);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    EXPECT_NEAR(orbit->currentX, start, 3);
    EXPECT_EQ(State(), GameState::Playing) << "a sideways turn leaves play as it is";

    GameplayUI* hud = GameplayUI::Instance.Get();
    ASSERT_TRUE(hud && hud->climbLadderButton);
    int pressed = 0;
    Push(SDL_CONTROLLER_BUTTON_Y);
    hud->ClimbLadderButton(player, true);
    hud->climbLadderButton->onPress.AddListener([&pressed] { ++pressed; });
    Frames(1);
    Push(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace stepstone::test
