// The desktop stand-ins for a two-finger pinch, and the game controller's pointer in play.

#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace stepstone {
namespace {

// Distance between the two pinch fingers now, and before this frame's movement.
std::pair<float, float> Gaps(const Input& input) {
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    return {(a.position - b.position).Length(),
            ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length()};
}

TEST(InputTest, WheelStepsSpreadTwoFingersForOneFrame) {
    Input input;
    input.BeginFrame();
    input.WheelPinch({300, 400}, 2);
    ASSERT_EQ(input.TouchCount(), 2);
    const auto [now, before] = Gaps(input);
    EXPECT_FLOAT_EQ(before, Input::kPinchStartGap);
    EXPECT_FLOAT_EQ(now, Input::kPinchStartGap + 2 * Input::kPinchPixelsPerStep);
    EXPECT_FALSE(input.GetMouseButtonUp(0));  // the primary pointer is not involved
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    input.WheelPinch({300, 400}, -3);
    EXPECT_LT(Gaps(input).first, Gaps(input).second);  // wheel down brings the fingers together
}

TEST(InputTest, RightButtonDragHoldsAPinchThatFollowsTheMouse) {
    Input input;
    input.BeginFrame();
    input.PinchDragBegin({300, 400});
    input.BeginFrame();
    input.PinchDragMove({310, 430});
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    const auto [now, before] = Gaps(input);
    EXPECT_FLOAT_EQ(before, Input::kPinchStartGap);
    EXPECT_FLOAT_EQ(now, Input::kPinchStartGap + 30);
    input.BeginFrame();
    input.PinchDragMove({310, 0});  // far down: the fingers meet but never cross
    EXPECT_GT(input.GetTouch(1).position.x, input.GetTouch(0).position.x);
    input.PinchDragEnd();
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

// A is pointer 0 pressed and released where the game placed the controller's pointer; the held pointer
// follows the place from the next frame, and taking the place away lets it go. Unplaced, A is a key only.
TEST(InputTest, TheControllersAPressesThePointerWhereItIsPlaced) {
    Input input;
    input.BeginFrame();
    input.KeyDown(Input::kPadA);
    EXPECT_FALSE(input.GetMouseButtonDown(0)) << "no pointer placed";
    EXPECT_TRUE(input.ControllerInUse());
    input.KeyUp(Input::kPadA);
    EXPECT_FALSE(input.GetMouseButtonUp(0));

    input.PlacePadPointer(Vec2{100, 200});
    input.BeginFrame();
    input.KeyDown(Input::kPadA);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 100);
    input.PlacePadPointer(Vec2{150, 200});
    EXPECT_FLOAT_EQ(input.MousePosition().x, 100) << "moves with the next frame";
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 150);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    input.KeyUp(Input::kPadA);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.PadPointerHeld());

    input.BeginFrame();
    input.KeyDown(Input::kPadA);
    input.PlacePadPointer(std::nullopt);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "play stopped taking the pointer";
    input.BeginFrame();
    input.KeyUp(Input::kPadA);
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    input.KeyDown("Escape");
    EXPECT_TRUE(input.ControllerInUse()) << "the window clears it for the keyboard and mouse";
}

}  // namespace
}  // namespace stepstone
