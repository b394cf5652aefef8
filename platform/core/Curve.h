#pragma once
// Animation curves made of cubic Hermite keys.

#include <vector>

namespace stepstone {

// Tangents are slopes in value per second; an infinite tangent turns the segment into a step.
struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

struct Curve {
    std::vector<CurveKey> keys;  // sorted by time

    // Inserts after any keys at the same time, so keys added later at one time win from that time on.
    void AddKey(CurveKey k);
    // 0 for an empty curve; held at the end values outside the keyed range.
    float Evaluate(float t) const;
    float Length() const;  // last key time minus first, 0 with fewer than two keys

    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float v);  // a single key: the same value at every time
};

}  // namespace stepstone
