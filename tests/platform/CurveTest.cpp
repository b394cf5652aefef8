/*
 * Checks curves made of keys that hold a time, a value, an incoming and an outgoing tangent. Keys
 * are added in any order and kept sorted by time, and Evaluate blends between the two neighbours
 * of a time. Outside the keys the end values hold, and an infinite tangent turns a segment into a
 * step.
 */
#include "platform/core/Curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace stepstone {
namespace {

Curve FallingCurve() {
    Curve curve;
    curve.AddKey({0, 1, 0, 0});
    curve.AddKey({0.9f, 0.33f, -2, -2});
    curve.AddKey({1, 0, -5.65f, -5.65f});
    return curve;
}

TEST(CurveTest, PassesThroughItsKeys) {
    Curve curve = FallingCurve();
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 0.33f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 0);
    float middle = curve.Evaluate(0.45f);
    EXPECT_GT(middle, 0.33f);
    EXPECT_LT(middle, 1);
    EXPECT_NEAR(middle, 0.89f, 1e-5f);  // 0.5 * 1 + 0.5 * 0.33 - 0.125 * (-2 * 0.9)
}

TEST(CurveTest, HoldsEndValuesOutsideTheKeys) {
    Curve curve = FallingCurve();
    EXPECT_EQ(curve.Evaluate(-3), 1);
    EXPECT_EQ(curve.Evaluate(7), 0);
    // NaN compares false with everything, so it needs a defined answer too: the first key's value.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1);
}

TEST(CurveTest, EmptyAndSingleKeyCurvesAreFlat) {
    EXPECT_EQ(Curve{}.Evaluate(0.5f), 0);
    Curve single;
    single.AddKey({2, 4, 9, 9});
    for (float t : {-1.0f, 2.0f, 5.0f}) EXPECT_EQ(single.Evaluate(t), 4);
    // Length is the time from the first key to the last, so a single key at time 2 gives 0, not 2.
    EXPECT_EQ(single.Length(), 0);
    EXPECT_EQ(Curve::Constant(3).Evaluate(100), 3);
}

TEST(CurveTest, AddKeyKeepsTimeOrder) {
    Curve curve;
    for (float time : {0.9f, 0.0f, 1.0f, 0.3f}) curve.AddKey({time, time * 2, 0, 0});
    std::vector<float> times;
    for (const CurveKey& key : curve.keys) times.push_back(key.time);
    EXPECT_EQ(times, (std::vector<float>{0.0f, 0.3f, 0.9f, 1.0f}));
    EXPECT_FLOAT_EQ(curve.Length(), 1);
}

TEST(CurveTest, TangentsAreSlopesPerSecondOverLongSegments) {
    Curve curve;
    curve.AddKey({0, 0, 0, 2});
    curve.AddKey({2, 1, 3, 0});
    float h = 1e-3f;
    // The segment lasts two seconds, which shows whether tangents are scaled by its length:
    // without that the slope measured here would be 1 instead of 2.
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 2, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(2) - curve.Evaluate(2 - h)) / h, 3, 1e-2f);
}

TEST(CurveTest, InfiniteTangentHoldsUntilTheNextKey) {
    float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float outTangent, inTangent;
    };
    // An infinite tangent of either sign, on either end of the segment, is enough to make it a
    // step.
    for (Case c : std::vector<Case>{{inf, 0}, {0, inf}, {-inf, 0}}) {
        Curve curve;
        curve.AddKey({0, 1, 0, c.outTangent});
        curve.AddKey({1, 5, c.inTangent, 0});
        EXPECT_EQ(curve.Evaluate(0.01f), 1);
        EXPECT_EQ(curve.Evaluate(0.99f), 1);
        EXPECT_EQ(curve.Evaluate(1), 5);
    }
}

TEST(CurveTest, LinearInterpolatesStraight) {
    struct Case {
        float t, expected;
    };
    Curve curve = Curve::Linear(1, 10, 3, 20);
    for (Case c : std::vector<Case>{{1, 10}, {1.5f, 12.5f}, {2, 15}, {2.8f, 19}, {3, 20}}) {
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f) << c.t;
    }
    EXPECT_EQ(curve.Length(), 2);
    // Ends given in reverse are put in time order: half a second after time 1 the value is 10 +
    // 0.5 * 5 = 12.5.
    EXPECT_NEAR(Curve::Linear(3, 20, 1, 10).Evaluate(1.5f), 12.5f, 1e-4f);
    // With both ends at the same time there is no slope to compute, and the first value given
    // holds.
    EXPECT_EQ(Curve::Linear(1, 4, 1, 8).Evaluate(2), 4);
}

}  // namespace
}  // namespace stepstone
