// Game controller events, made up here as SDL would deliver them, reach the input as the menus' keys.

#include "platform/app/sdl/Controllers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace stepstone::test {
namespace {

// Apart from the type and the button the event stays zero, its state field too, so a press and a
// release differ in nothing but their type, and Handle has to tell them apart by that.
SDL_Event ButtonEvent(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

// The value spans SDL's full axis range, -32768 to 32767, with 0 at the centre.
SDL_Event AxisEvent(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

TEST(ControllersTest, ButtonsPressAndReleaseTheirKeys) {
    struct Case {
        Uint8 button;
        const char* key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
        {SDL_CONTROLLER_BUTTON_A, "Return"},       {SDL_CONTROLLER_BUTTON_B, "Escape"},
        {SDL_CONTROLLER_BUTTON_START, "Escape"},
    };
    // Each button gets a fresh Controllers and Input, so a key left down by one case cannot
    // satisfy the next. That matters for Escape, which both B and Start press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Controllers controllers;
        Input input;
        input.BeginFrame();
        EXPECT_TRUE(controllers.Handle(ButtonEvent(c.button, true), input));
        EXPECT_TRUE(input.GetKeyDown(c.key));
        // No event arrives in this second frame, yet the key must still count as held: a button
        // sends one event when pressed and nothing while it stays down.
        input.BeginFrame();
        EXPECT_TRUE(input.GetKey(c.key));
        EXPECT_TRUE(controllers.Handle(ButtonEvent(c.button, false), input));
        EXPECT_TRUE(input.GetKeyUp(c.key));
        // In the frame of the release the key reports its going up and already no longer counts as
        // held.
        EXPECT_FALSE(input.GetKey(c.key));
    }

    // For play, the buttons also arrive as the controller's own keys, and mark it as the input in use.
    struct PadCase {
        Uint8 button;
        const char* key;
    } padCases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Input::kPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Input::kPadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Input::kPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Input::kPadDown},
        {SDL_CONTROLLER_BUTTON_A, Input::kPadA},
        {SDL_CONTROLLER_BUTTON_Y, Input::kPadY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Input::kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Input::kPadRightShoulder},
    };
    for (const PadCase& c : padCases) {
        SCOPED_TRACE(c.key);
        Controllers controllers;
        Input input;
        input.BeginFrame();
        controllers.Handle(ButtonEvent(c.button, true), input);
        EXPECT_TRUE(input.GetKeyDown(c.key));
        EXPECT_TRUE(input.ControllerInUse());
        // The release comes in the same frame as the press, with no BeginFrame between, and must
        // still be seen as a key going up.
        controllers.Handle(ButtonEvent(c.button, false), input);
        EXPECT_TRUE(input.GetKeyUp(c.key));
    }

    Controllers controllers;
    Input input;
    input.BeginFrame();
    // X is claimed as a controller event although it presses none of the menu keys, so a true
    // result does not mean that a key changed.
    EXPECT_TRUE(controllers.Handle(ButtonEvent(SDL_CONTROLLER_BUTTON_X, true), input)) << "taken, unused";
    for (const char* key : {"Left", "Right", "Up", "Down", "Return", "Escape"})
        EXPECT_FALSE(input.GetKey(key));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(controllers.Handle(other, input)) << "not a controller's event";
}

// The stick is an arrow held while it is pushed past the threshold; a push that swings across lets go
// of one arrow and presses the other, and small movements near the centre do nothing.
TEST(ControllersTest, TheLeftStickHoldsAnArrowPastTheThreshold) {
    Controllers controllers;
    Input input;
    // Each movement gets a frame of its own, so the down and up checks after it speak of that
    // movement alone.
    const auto stick = [&](Uint8 axis, Sint16 value) {
        input.BeginFrame();
        controllers.Handle(AxisEvent(axis, value), input);
    };
    // The threshold itself counts as pushed: one step below it does nothing, and the exact value
    // presses the arrow.
    stick(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(Controllers::kStickThreshold - 1));
    EXPECT_FALSE(input.GetKey("Right"));
    stick(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(Controllers::kStickThreshold));
    EXPECT_TRUE(input.GetKeyDown("Right"));
    stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FALSE(input.GetKeyDown("Right")) << "one press per push";
    EXPECT_TRUE(input.GetKey("Right"));
    // One event jumps from full right to full left without passing the centre, so the release of
    // Right and the press of Left fall in the same frame.
    stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_TRUE(input.GetKeyUp("Right"));
    EXPECT_TRUE(input.GetKeyDown("Left"));
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_TRUE(input.GetKeyUp("Left"));

    // SDL's vertical axis grows downwards, so a negative value is Up. The check needs a threshold
    // of no more than 20000.
    stick(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_TRUE(input.GetKeyDown("Up")) << "pushed away from the player";
    stick(SDL_CONTROLLER_AXIS_LEFTY, 20000);
    EXPECT_TRUE(input.GetKeyUp("Up"));
    EXPECT_TRUE(input.GetKeyDown("Down"));
}

}  // namespace
}  // namespace stepstone::test
