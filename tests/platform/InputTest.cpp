// The desktop stand-ins for a two-finger pinch.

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

}  // namespace
}  // namespace stepstone
