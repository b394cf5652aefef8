/*
 * Measures how loud a clip is and scales a clip to a wanted loudness. The samples pass through two
 * filters, their mean square is taken over overlapping blocks, and two rounds of gating choose the
 * blocks that count. SetLoudness measures first and then applies one gain to the whole clip.
 */
#include "tools/synth/Loudness.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// A biquad in direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Next(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two K-weighting stages (a high shelf for the head, a high pass for the low end), derived for any
// sample rate from their analogue prototypes.
std::vector<double> KWeighted(const std::vector<float>& in, int rate) {
    const double pi = 3.14159265358979323846;
    double k = std::tan(pi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = highPass.Next(shelf.Next(in[i]));
    return out;
}

double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -120;
}

}  // namespace

float ToDb(float gain) {
    return gain > 0 ? 20 * std::log10(gain) : -120;
}

float FromDb(float db) {
    return std::pow(10.0f, db / 20);
}

Level Measure(const std::vector<float>& samples, int rate) {
    Level level;
    if (samples.empty() || rate <= 0) return level;
    level.seconds = static_cast<float>(samples.size()) / static_cast<float>(rate);
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    level.peakDb = ToDb(peak);

    const std::vector<double> k = KWeighted(samples, rate);
    const std::size_t block = std::min(k.size(), static_cast<std::size_t>(rate * 4 / 10));
    // A quarter-block step makes blocks overlap by 75%: at 48000 Hz a block is 19200 samples and
    // the step 4800. The floor of one keeps the loop moving when a block has fewer than four
    // samples.
    const std::size_t step = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    for (std::size_t at = 0; at + block <= k.size(); at += step) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i) sum += k[i] * k[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (Lufs(b) > gate) sum += b, ++n;
        return n ? sum / n : 0.0;
    };
    // Blocks above -70 give a first mean, and the second gate lies 10 below it: a first mean of
    // -23 drops blocks at or under -33. If no block passes, the mean is 0 and reads as -120.
    const double relativeGate = Lufs(gatedMean(-70)) - 10;
    level.loudness = static_cast<float>(Lufs(gatedMean(std::max(-70.0, relativeGate))));
    return level;
}

void SetLoudness(std::vector<float>& samples, int rate, float lufs, float peak) {
    const Level level = Measure(samples, rate);
    // The smaller gain wins. A clip at -20 LUFS peaking at -3 dB, with targets of -29 and 0.9,
    // allows -9 dB and about +2.1 dB, so it gets -9 dB.
    const float gain = std::min(FromDb(lufs - level.loudness), FromDb(ToDb(peak) - level.peakDb));
    for (float& x : samples) x *= gain;
}

}  // namespace synth
