/*
 * Pins down the conventions of the vector, quaternion, matrix, colour and camera maths with small
 * hand-worked cases. The later tests build on the earlier ones: the axes and the sense of rotation
 * come first, then Euler order and quaternion products, then matrices made from them, and last the
 * camera conversions that combine them all. Results that should be exact use EXPECT_EQ, while
 * those that go through trigonometry or division mostly use a tolerance. The camera tests share
 * one tilted pose and add an offset to its projection matrix to stand for a shifted lens.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using test::VecNear;

TEST(Vec3Test, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vec3 a, b, expected;
    };
    // The three cases are one cycle, up to forward to right. With up (0,1,0) and forward (0,0,1)
    // the product is (1,0,0), which is right.
    for (Case c : std::vector<Case>{{Vec3::Up(), Vec3::Forward(), Vec3::Right()},
                                    {Vec3::Forward(), Vec3::Right(), Vec3::Up()},
                                    {Vec3::Right(), Vec3::Up(), Vec3::Forward()}}) {
        EXPECT_EQ(Cross(c.a, c.b), c.expected);
        EXPECT_EQ(Cross(c.b, c.a), -c.expected);
    }
}

TEST(Vec3Test, NormalizedIsUnitLengthAndKeepsZero) {
    // The length is 5, giving 3/5 and -4/5. A zero vector has no direction and must come back as
    // zero, since dividing by its length would give NaN.
    EXPECT_TRUE(VecNear(Vec3{3, 0, -4}.Normalized(), {0.6f, 0, -0.8f}));
    EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
}

TEST(Vec3Test, IndexingReachesEachComponent) {
    Vec3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v.z, 7);
}

TEST(Vec3Test, LerpClampsButLerpUnclampedExtrapolates) {
    Vec3 a{1, 2, 3}, b{3, 2, -1};
    EXPECT_EQ(Lerp(a, b, 0.5f), (Vec3{2, 2, 1}));
    // Out-of-range t is clamped to an end point. The unclamped form goes on past it: with t = 2, x
    // is 1 + 2 * (3 - 1) = 5 and z is 3 + 2 * (-1 - 3) = -5.
    EXPECT_EQ(Lerp(a, b, 2), b);
    EXPECT_EQ(Lerp(a, b, -1), a);
    EXPECT_EQ(LerpUnclamped(a, b, 2), (Vec3{5, 2, -5}));
}

TEST(Vec3Test, MoveTowardsStepsAlongTheLineWithoutOvershooting) {
    Vec3 start{1, 1, 1};
    Vec3 target{1, 4, 5};  // 5 units away
    // The offset (0,3,4) has length 5 and direction (0, 0.6, 0.8), so a step of 2 ends at (1, 2.2,
    // 2.6).
    EXPECT_TRUE(VecNear(MoveTowards(start, target, 2), {1, 1 + 2 * 0.6f, 1 + 2 * 0.8f}));
    // A step longer than the distance must return the target itself, hence the exact comparison.
    // With no distance left there is no direction to divide out.
    EXPECT_EQ(MoveTowards(start, target, 5.5f), target);
    EXPECT_EQ(MoveTowards(target, target, 1), target);
}

TEST(ScalarTest, MoveTowardsStopsAtTheTarget) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // maxDelta is a size without a sign; the direction comes from the target. From 9 towards 10 by
    // 3 stops at 10 and not at 12.
    for (Case c : std::vector<Case>{{0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10}, {-9, -10, 3, -10}}) {
        EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(ScalarTest, ClampAndLerpStayInRange) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4);
}

TEST(ScalarTest, RoundHalfEvenSendsTiesToTheEvenNeighbour) {
    struct Case {
        float v, expected;
    };
    // The negative ties show that rounding goes to the even neighbour and not always up or down.
    // The last value is 2 to the power 24, from which a float has no fractional part, so it must
    // pass through unchanged.
    for (Case c : std::vector<Case>{{2.5f, 2},
                                    {3.5f, 4},
                                    {-2.5f, -2},
                                    {-3.5f, -4},
                                    {0.5f, 0},
                                    {1.5f, 2},
                                    {-0.5f, 0},
                                    {2.4999f, 2},
                                    {2.5001f, 3},
                                    {0.49999997f, 0},  // floor(v + 0.5) would give 1
                                    {-1.2f, -1},
                                    {-1.7f, -2},
                                    {7, 7},
                                    {16777216, 16777216}}) {
        EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
    }
}

TEST(ScalarTest, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    // The result lies above -180 and goes up to and including 180, so a half turn is reported as
    // +180 in either direction, even for a target of -180. Whole turns are dropped first: 540
    // counts as 180, and 720 to 45 gives 45.
    for (Case c : std::vector<Case>{{0, 90, 90},
                                    {0, 270, -90},
                                    {350, 10, 20},
                                    {10, 350, -20},
                                    {0, 180, 180},
                                    {180, 0, 180},
                                    {0, -180, 180},
                                    {0, 540, 180},
                                    {720, 45, 45},
                                    {-30, 30, 60}}) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
    }
}

TEST(ScalarTest, RepeatWrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // Negative input wraps upwards, unlike std::fmod, which keeps the sign: -0.5 with length 2
    // gives 1.5. The length itself wraps to 0.
    for (Case c : std::vector<Case>{
             {370, 360, 10}, {-10, 360, 350}, {360, 360, 0}, {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}}) {
        EXPECT_NEAR(Repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " mod " << c.length;
    }
    // A tiny negative input rounds to `length` if computed naively.
    float wrapped = Repeat(-1e-7f, 360);
    // Near 360 neighbouring floats are about 3e-5 apart, so 360 - 1e-7 rounds to 360 and would
    // leave the half-open range.
    EXPECT_GE(wrapped, 0);
    EXPECT_LT(wrapped, 360);
}

TEST(QuatTest, PositiveAnglesTurnClockwiseLookingDownTheAxis) {
    struct Case {
        Vec3 axis, v, expected;
    };
    for (Case c : std::vector<Case>{{Vec3::Up(), Vec3::Forward(), Vec3::Right()},
                                    {Vec3::Right(), Vec3::Up(), Vec3::Forward()},
                                    {Vec3::Forward(), Vec3::Right(), Vec3::Up()}}) {
        Quat q = Quat::AngleAxis(90, c.axis);
        EXPECT_TRUE(VecNear(q * c.v, c.expected));
        // The matrix built from the quaternion must turn the vector the same way, so a sign slip
        // in either form shows up here.
        EXPECT_TRUE(VecNear(Mat4::Rotate(q).MultiplyVector(c.v), c.expected));
    }
}

TEST(QuatTest, EulerTurnsAboutZThenXThenY) {
    struct Case {
        Vec3 degrees, v, expected;
    };
    // Each case gives a different answer under any other order.
    for (Case c : std::vector<Case>{{{90, 90, 0}, Vec3::Forward(), {0, -1, 0}},
                                    {{0, 90, 90}, Vec3::Up(), {0, 0, 1}},
                                    {{90, 0, 90}, Vec3::Right(), {0, 0, 1}}}) {
        EXPECT_TRUE(VecNear(Quat::Euler(c.degrees) * c.v, c.expected));
    }
}

TEST(QuatTest, ToEulerDegreesRoundTripsAwayFromGimbalLock) {
    // x stays short of 90 degrees either way, because there the y and z turns act about the same
    // axis and the three angles are no longer unique.
    for (float x : {-85.0f, -40.0f, 0.0f, 25.0f, 80.0f}) {
        for (float y : {0.0f, 45.0f, 170.0f, 200.0f, 359.0f}) {
            for (float z : {0.0f, 10.0f, 135.0f, 270.0f}) {
                SCOPED_TRACE(::testing::Message() << "euler " << x << ", " << y << ", " << z);
                Vec3 euler = Quat::Euler(x, y, z).ToEulerDegrees();
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(euler[i], 0);
                    EXPECT_LT(euler[i], 360);
                }
                // Compared as a turn, not as a number, because the result is reported in 0 to 360:
                // an x of -40 comes back as 320.
                EXPECT_NEAR(DeltaAngle(euler.x, x), 0, 1e-2f);
                EXPECT_NEAR(DeltaAngle(euler.y, y), 0, 1e-2f);
                EXPECT_NEAR(DeltaAngle(euler.z, z), 0, 1e-2f);
            }
        }
    }
}

TEST(QuatTest, ToEulerDegreesKeepsTheOrientationAtGimbalLock) {
    // With x at 90 or -90 (270 is the same turn) many y and z pairs describe one orientation. The
    // angles may therefore differ from the input, and what is compared is the rotation rebuilt
    // from them.
    for (Vec3 degrees : std::vector<Vec3>{{90, 30, 0}, {90, 20, 70}, {-90, 10, 40}, {270, 300, 100}}) {
        Quat q = Quat::Euler(degrees);
        EXPECT_LT(Angle(Quat::Euler(q.ToEulerDegrees()), q), 0.05f)
            << degrees.x << ", " << degrees.y << ", " << degrees.z;
    }
}

TEST(QuatTest, ToEulerDegreesReportsNegativeAnglesInZeroTo360) {
    EXPECT_TRUE(VecNear(Quat::Euler(-30, -45, -10).ToEulerDegrees(), {330, 315, 350}, 1e-3f));
    EXPECT_EQ(Quat::Identity().ToEulerDegrees(), Vec3::Zero());
}

TEST(QuatTest, ProductAppliesTheRightOperandFirst) {
    Quat a = Quat::AngleAxis(90, Vec3::Up());
    Quat b = Quat::AngleAxis(90, Vec3::Right());
    Vec3 v{0.3f, -1, 2};
    EXPECT_TRUE(VecNear((a * b) * v, a * (b * v)));
    // b turns up to forward first, then a turns forward to right. In the other order a would leave
    // up alone and the result would be forward.
    EXPECT_TRUE(VecNear((a * b) * Vec3::Up(), Vec3::Right()));
}

TEST(QuatTest, InverseUndoesTheRotation) {
    Quat q = Quat::Euler(20, 130, -45);
    Vec3 v{1, 2, 3};
    EXPECT_TRUE(VecNear(q.Inverse() * (q * v), v));
    // The same rotation with four times the squared length. Inverse has to divide by that squared
    // length; the conjugate alone would leave a product of length 4 and not 1.
    Quat scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    EXPECT_TRUE(VecNear((scaled.Inverse() * scaled) * v, v));
}

TEST(QuatTest, AngleIsBetween0And180AndIgnoresSign) {
    Quat q = Quat::AngleAxis(40, {1, 1, 0});
    // A turn of 270 degrees is 90 the other way round. Likewise q and -q are the same orientation,
    // so the sign must not count.
    EXPECT_NEAR(Angle(Quat::Identity(), Quat::AngleAxis(270, Vec3::Up())), 90, 1e-3f);
    EXPECT_NEAR(Angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0, 1e-2f);
    EXPECT_NEAR(Angle(q, q * Quat::AngleAxis(25, Vec3::Forward())), 25, 1e-2f);
}

TEST(QuatTest, LookRotationPointsForwardAndKeepsUpUpright) {
    // The directions are mostly not unit length and some point downwards, so LookRotation has to
    // normalise its input.
    for (Vec3 forward : std::vector<Vec3>{{0, 0, 1}, {1, 0, 0}, {0, 0, -3}, {1, -2, 0.5f}, {-1, 0.2f, -1}}) {
        Quat q = Quat::LookRotation(forward);
        EXPECT_TRUE(VecNear(q * Vec3::Forward(), forward.Normalized()));
        Vec3 up = q * Vec3::Up();
        // The cross product is the horizontal direction to the side of forward. The camera's up
        // must have no part along it, and the check on up.y rules out the upside-down answer.
        EXPECT_NEAR(Dot(up, Cross(Vec3::Up(), forward).Normalized()), 0, 1e-5f);  // no roll
        EXPECT_GT(up.y, 0);
    }
}

TEST(QuatTest, LookRotationHandlesDegenerateInput) {
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
    // Looking straight up or down makes the cross product with the up axis zero, so a sideways
    // axis must come from elsewhere. Just the forward direction is checked, since the roll is not
    // determined.
    EXPECT_TRUE(VecNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up()));
    EXPECT_TRUE(VecNear(Quat::LookRotation({0, -2, 0}) * Vec3::Forward(), -Vec3::Up()));
}

TEST(QuatTest, FromToRotationTurnsOneDirectionOntoTheOther) {
    struct Case {
        Vec3 from, to;
    };
    // Two of the cases are exact opposites, where the cross product is zero and any perpendicular
    // axis will do. The last pair is already parallel. The lengths differ because only direction
    // matters.
    for (Case c : std::vector<Case>{{Vec3::Forward(), Vec3::Right()},
                                    {{1, 2, 3}, {-2, 0.5f, 1}},
                                    {Vec3::Up(), {0, -5, 0}},
                                    {Vec3::Right(), -Vec3::Right()},
                                    {{1, 1, 0}, {2, 2, 0}}}) {
        EXPECT_TRUE(VecNear(Quat::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized()));
    }
}

TEST(QuatTest, SlerpTakesTheShortWayAndClampsT) {
    Quat a = Quat::Identity();
    Quat b = Quat::AngleAxis(90, Vec3::Up());
    // The same orientation as b with the opposite sign. Without flipping it, Slerp would take the
    // 270 degree way round and be at -135 degrees halfway, not 45.
    Quat negatedB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::Up())), 0, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, negatedB, 0.5f), Quat::AngleAxis(45, Vec3::Up())), 0, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.25f), a), 22.5f, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, b, 3), b), 0, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, b, -1), a), 0, 1e-2f);
}

TEST(QuatTest, RotateTowardsLimitsTheStep) {
    Quat from = Quat::Euler(10, 20, 0);
    // Differs from the start by 90 degrees about the vertical axis, so a step of 15 leaves 75. A
    // limit of 200 exceeds that and must give the target exactly.
    Quat to = Quat::Euler(10, 110, 0);
    Quat step = RotateTowards(from, to, 15);
    EXPECT_NEAR(Angle(from, step), 15, 1e-2f);
    EXPECT_NEAR(Angle(step, to), 75, 1e-2f);
    EXPECT_EQ(RotateTowards(from, to, 200), to);
}

TEST(ColorTest, LerpBlendsEveryChannelAndClamps) {
    Color half = Lerp(Color::Clear(), Color::White(), 0.5f);
    // Alpha is blended like the other channels.
    EXPECT_EQ(half, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Lerp(Color::Black(), Color::Red(), 4), Color::Red());
}

TEST(Mat4Test, StorageIsColumnMajor) {
    Mat4 t = Mat4::Translate({4, 5, 6});
    // Translation fills the fourth column, elements 12 to 14. At takes row then column, so At(1,
    // 3) is element 1 + 3 * 4 = 13.
    EXPECT_EQ(t.m[12], 4);
    EXPECT_EQ(t.m[13], 5);
    EXPECT_EQ(t.m[14], 6);
    EXPECT_EQ(t.At(1, 3), 5);
}

TEST(Mat4Test, TrsScalesThenRotatesThenTranslates) {
    Vec3 t{1, -2, 3};
    Quat r = Quat::Euler(30, 60, 90);
    // The scale is uneven on purpose: with equal factors, scaling before or after the rotation
    // would give the same result. Here p is first scaled to (1, 3, -2).
    Vec3 s{2, 3, 0.5f};
    Vec3 p{0.5f, 1, -4};
    Mat4 trs = Mat4::TRS(t, r, s);
    EXPECT_TRUE(VecNear(trs.MultiplyPoint3x4(p), t + r * Scale(s, p)));
    EXPECT_TRUE(VecNear(trs.MultiplyPoint(p), t + r * Scale(s, p)));
    // A vector is a direction, so the translation must not be added.
    EXPECT_TRUE(VecNear(trs.MultiplyVector(p), r * Scale(s, p)));
}

TEST(Mat4Test, InverseUndoesTheTransform) {
    Mat4 trs = Mat4::TRS({1, -2, 3}, Quat::Euler(30, 60, 90), {2, 3, 0.5f});
    Mat4 perspective = Mat4::Perspective(60, 0.5f, 0.3f, 1000);
    // The perspective matrices have a bottom row other than (0,0,0,1), so an inverse that handles
    // just rotation, scale and translation would fail on them.
    for (const Mat4& matrix : {trs, perspective, perspective * trs}) {
        Mat4 product = matrix.Inverse() * matrix;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(product.m[i], Mat4::Identity().m[i], 1e-4f) << "element " << i;
    }
}

TEST(Mat4Test, InverseOfSingularIsIdentity) {
    // A scale of 0 on y flattens space and cannot be undone. Callers get the identity and no
    // infinities or NaN.
    Mat4 flat = Mat4::Scale({1, 0, 1});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(flat.Inverse().m[i], Mat4::Identity().m[i]);
}

TEST(Mat4Test, MultiplyPointDividesByWButMultiplyPoint3x4DoesNot) {
    // Starts as the identity, so with 2 in the last corner w becomes 2 and the point (2,4,6) is
    // halved by the divide.
    Mat4 projective;
    projective.At(3, 3) = 2;
    EXPECT_EQ(projective.MultiplyPoint({2, 4, 6}), (Vec3{1, 2, 3}));
    EXPECT_EQ(projective.MultiplyPoint3x4({2, 4, 6}), (Vec3{2, 4, 6}));
    Vec4 h = projective * Vec4{2, 4, 6, 1};
    EXPECT_EQ(h.w, 2);
}

TEST(Mat4Test, PerspectiveMapsTheFrustumOntoTheClipCube) {
    float fov = 60, aspect = 0.5f, n = 0.3f, f = 1000;
    Mat4 p = Mat4::Perspective(fov, aspect, n, f);
    // Half the view height at distance 1, so at depth d the top edge is at d * halfHeight. Aspect
    // is width over height, which gives the side edge below.
    float halfHeight = std::tan(fov * 0.5f * kDegToRad);
    float d = 10;
    // The view looks along +z, with the near plane at -1 and the far plane at 1 after the divide.
    EXPECT_TRUE(VecNear(p.MultiplyPoint({0, 0, n}), {0, 0, -1}));
    EXPECT_TRUE(VecNear(p.MultiplyPoint({0, 0, f}), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(VecNear(p.MultiplyPoint({0, d * halfHeight, d}), {0, 1, p.MultiplyPoint({0, 0, d}).z}));
    EXPECT_TRUE(
        VecNear(p.MultiplyPoint({-d * halfHeight * aspect, 0, d}), {-1, 0, p.MultiplyPoint({0, 0, d}).z}));
}

// Away from the origin and turned about all three axes, so that a swapped axis or a forgotten
// translation changes the result. The other fields keep their defaults; the expected centre (360,
// 640) depends on them.
CameraPose TiltedCamera() {
    CameraPose camera;
    camera.position = {2, 5, -7};
    camera.rotation = Quat::Euler(35, -20, 5);
    return camera;
}

TEST(CameraTest, WorldToScreenPointPutsTheViewAxisAtTheCentre) {
    CameraPose camera = TiltedCamera();
    Mat4 projection = ProjectionMatrix(camera);
    Vec3 ahead = camera.position + camera.rotation * Vec3{0, 0, 12};
    // The third component is the depth along the view axis in world units, here 12, and not a
    // clip-space value.
    EXPECT_TRUE(VecNear(WorldToScreenPoint(camera, projection, ahead), {360, 640, 12}, 1e-3f));

    Vec3 upRight = camera.position + camera.rotation * Vec3{1, 1, 12};
    Vec3 screen = WorldToScreenPoint(camera, projection, upRight);
    // Screen x grows to the right and y grows upwards.
    EXPECT_GT(screen.x, 360);
    EXPECT_GT(screen.y, 640);
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    CameraPose camera = TiltedCamera();
    Mat4 shifted = ProjectionMatrix(camera);
    // Elements 8 and 9 multiply the view depth in the x and y rows. The divide by w takes that
    // depth out again, so the image moves by the same amount at every distance.
    shifted.m[8] += 0.15f;
    shifted.m[9] -= 0.05f;
    for (const Mat4& projection : {ProjectionMatrix(camera), shifted}) {
        for (Vec3 screen :
             std::vector<Vec3>{{360, 640, 10}, {0, 0, 0.3f}, {720, 1280, 50}, {100, 900, 400}}) {
            Vec3 world = ScreenToWorldPoint(camera, projection, screen);
            // Depth is measured along the view axis, so a point near the edge of the screen lies
            // further from the camera than screen.z.
            EXPECT_NEAR(Dot(world - camera.position, camera.rotation * Vec3::Forward()), screen.z,
                        1e-3f * screen.z);
            // The allowed error grows with depth: 0.03 at depth 10 and 0.81 at depth 400, since
            // float error grows with the size of the coordinates.
            EXPECT_TRUE(
                VecNear(WorldToScreenPoint(camera, projection, world), screen, 2e-3f * screen.z + 1e-2f));
        }
    }
}

TEST(CameraTest, ConversionsHonourALensShiftedProjection) {
    CameraPose camera = TiltedCamera();
    Mat4 shifted = ProjectionMatrix(camera);
    shifted.m[8] += 0.1f;
    Vec3 ahead = camera.position + camera.rotation * Vec3{0, 0, 8};
    // The shift moves x_ndc by 0.1, i.e. 5% of the screen width.
    EXPECT_TRUE(VecNear(WorldToScreenPoint(camera, shifted, ahead), {360 + 36, 640, 8}, 1e-2f));
    // The way back must also use the matrix passed in; working from the camera's field of view
    // alone would put pixel 396 off the axis.
    EXPECT_TRUE(VecNear(ScreenToWorldPoint(camera, shifted, {396, 640, 8}), ahead, 1e-3f));
}

TEST(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    CameraPose camera = TiltedCamera();
    Mat4 shifted = ProjectionMatrix(camera);
    shifted.m[9] += 0.2f;
    for (const Mat4& projection : {ProjectionMatrix(camera), shifted}) {
        Vec2 pixel{150, 1000};
        Ray ray = ScreenPointToRay(camera, projection, pixel);
        Vec3 forward = camera.rotation * Vec3::Forward();
        EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
        // The start is on the near plane, so its depth along forward is nearPlane. Its distance
        // from the camera is larger for a pixel away from the centre.
        EXPECT_NEAR(Dot(ray.origin - camera.position, forward), camera.nearPlane, 1e-4f);
        Vec3 far = ScreenToWorldPoint(camera, projection, {pixel.x, pixel.y, 30});
        // Projects the far point onto the ray. The point found at that distance equals the far
        // point only if the ray runs through it, so any sideways miss shows up in the comparison.
        float along = Dot(far - ray.origin, ray.direction);
        EXPECT_TRUE(VecNear(ray.GetPoint(along), far, 1e-3f));
    }
}

}  // namespace
}  // namespace stepstone
