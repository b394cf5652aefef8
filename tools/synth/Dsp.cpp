/*
 * Generates and shapes mono float sound. Noise, Osc, Filter and OnePole keep state between calls,
 * so an instance must serve a single signal and be called once per sample, in order. The envelopes
 * depend on nothing but their arguments and can be evaluated at any time. The buffer functions
 * work on whole sounds in place, apart from Reverb, which returns a new buffer no longer than its
 * input.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// A zero state would stay zero under these shifts, which is why the constructor turns seed 0 into
// 1.
float Noise::White() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::Uniform(float lo, float hi) {
    return lo + (White() * 0.5f + 0.5f) * (hi - lo);
}

float Noise::Brown() {
    // The 0.995 leak pulls the sum back toward zero, so it seldom rests against the clamp.
    brown_ = std::clamp(brown_ * 0.995f + White() * 0.06f, -1.0f, 1.0f);
    return brown_;
}

namespace {

// The polyBLEP correction that rounds off a waveform's jump at phase t (dt = phase step).
float Blep(float t, float dt) {
    // Just after the jump the result climbs from -1 to 0; just before it, from 0 to 1. With dt 0
    // neither branch runs, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

float Osc::Next(float hz) {
    const float dt = std::clamp(hz / kRate, 0.0f, 0.5f);
    float y = 0;
    switch (wave_) {
        case Wave::Sine:
            y = std::sin(2 * kPi * phase_);
            break;
        case Wave::Triangle:
            y = 1 - 4 * std::fabs(phase_ - 0.5f);
            break;
        case Wave::Saw:
            y = 2 * phase_ - 1 - Blep(phase_, dt);
            break;
        case Wave::Square:
            y = (phase_ < 0.5f ? 1.0f : -1.0f) + Blep(phase_, dt) - Blep(std::fmod(phase_ + 0.5f, 1.0f), dt);
            break;
    }
    phase_ += dt;
    // One subtraction is enough because dt is clamped to half a cycle.
    if (phase_ >= 1) phase_ -= 1;
    return y;
}

float Hit(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float Swell(float t, float attack, float hold, float release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    // `hold` counts from t = 0, not from the end of the attack.
    if (t < hold) return 1;
    return std::exp(-(t - hold) / release);
}

Filter::Out Filter::Next(float x, float cutoffHz, float resonance) {
    // The upper clamp, 9922.5 Hz, keeps the tangent clear of its pole at half the sample rate.
    const float g = std::tan(kPi * std::clamp(cutoffHz, 10.0f, kRate * 0.45f) / kRate);
    const float k = 1 / std::max(resonance, 0.05f);
    const float a1 = 1 / (1 + g * (g + k));
    const float v3 = x - ic2_;
    const float v1 = a1 * ic1_ + g * a1 * v3;
    const float v2 = ic2_ + g * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
}

float OnePole::Low(float x, float cutoffHz) {
    const float a = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
    z_ += a * (x - z_);
    return z_;
}

Buffer Reverb(const Buffer& dry, float roomSize, float damping, float wet) {
    static const int kCombs[] = {1116, 1188, 1277, 1356};
    static const int kAllpasses[] = {556, 341};
    Buffer out(dry.size(), 0);
    for (int length : kCombs) {
        const auto n = static_cast<std::size_t>(length / 2);  // the classic delays are for 44.1 kHz
        Buffer line(n, 0);
        float low = 0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            const float y = line[i % n];
            low = y * (1 - damping) + low * damping;
            // `roomSize` is the feedback gain and must stay below 1, or the echoes grow instead of
            // dying away.
            line[i % n] = dry[i] + low * roomSize;
            out[i] += y * 0.25f;
        }
    }
    for (int length : kAllpasses) {
        const auto n = static_cast<std::size_t>(length / 2);
        Buffer line(n, 0);
        std::size_t at = 0;
        for (float& x : out) {
            const float delayed = line[at];
            line[at] = x + delayed * 0.5f;
            x = delayed - x * 0.5f;
            at = (at + 1) % n;
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = dry[i] + out[i] * wet;
    return out;
}

void MixInto(Buffer& into, const Buffer& from, int at, float gain) {
    if (at < 0) return;
    const std::size_t start = static_cast<std::size_t>(at);
    if (into.size() < start + from.size()) into.resize(start + from.size(), 0);
    for (std::size_t i = 0; i < from.size(); ++i) into[start + i] += from[i] * gain;
}

void Normalize(Buffer& b, float peak) {
    float most = 0;
    for (float x : b) most = std::max(most, std::fabs(x));
    if (most <= 0) return;
    for (float& x : b) x *= peak / most;
}

void Declick(Buffer& b, float seconds) {
    // Capping the ramps at half the buffer keeps them from overlapping in very short sounds.
    const std::size_t n = std::min(b.size() / 2, static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

void FoldLoop(Buffer& b, int length) {
    const auto n = static_cast<std::size_t>(length);
    // The modulo lets a tail longer than the loop wrap repeatedly: with n = 100, sample 250 lands
    // on 50. `length` must be positive.
    for (std::size_t i = n; i < b.size(); ++i) b[i % n] += b[i];
    b.resize(n, 0);
}

void CrossfadeLoop(Buffer& b, int length) {
    const auto n = static_cast<std::size_t>(length);
    const std::size_t overlap = b.size() > n ? std::min(b.size() - n, n) : 0;
    // At i = 0 the result is exactly b[n], the sample that followed b[n - 1] in the take, so the
    // wrap is continuous.
    for (std::size_t i = 0; i < overlap; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(overlap) * kPi / 2;
        b[i] = b[i] * std::sin(x) + b[n + i] * std::cos(x);
    }
    b.resize(n, 0);
}

void Saturate(Buffer& b, float drive) {
    for (float& x : b) x = std::tanh(x * drive) / std::tanh(drive);
}

}  // namespace synth
