#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace stepstone {

namespace {

bool Earlier(float time, const CurveKey& key) {
    return time < key.time;
}

// Cubic Hermite between v0 and v1 at s in [0, 1]; m0 and m1 are the tangents scaled to the segment.
float Hermite(float v0, float m0, float v1, float m1, float s) {
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * v0 + h10 * m0 + h01 * v1 + h11 * m1;
}

}  // namespace

void Curve::AddKey(CurveKey k) {
    keys.insert(std::upper_bound(keys.begin(), keys.end(), k.time, Earlier), k);
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    // Written as !(t > first) so a NaN time also settles on the first key.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, Earlier);
    const CurveKey& k0 = *(next - 1);
    const CurveKey& k1 = *next;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float dt = k1.time - k0.time;
    return Hermite(k0.value, k0.outTangent * dt, k1.value, k1.inTangent * dt, (t - k0.time) / dt);
}

float Curve::Length() const {
    return keys.size() < 2 ? 0 : keys.back().time - keys.front().time;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return {{{t0, v0, 0, 0}}};
    float slope = (v1 - v0) / (t1 - t0);
    Curve curve;
    curve.AddKey({t0, v0, slope, slope});
    curve.AddKey({t1, v1, slope, slope});
    return curve;
}

Curve Curve::Constant(float v) {
    return {{{0, v, 0, 0}}};
}

}  // namespace stepstone
