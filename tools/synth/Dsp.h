#pragma once
// The synthesiser's building blocks: oscillators, noise, envelopes, filters, a reverb, and the buffer
// operations the recipes mix with. Everything is mono float at one sample rate.

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

inline int Samples(float seconds) {
    return static_cast<int>(seconds * kRate + 0.5f);
}
inline float MidiToHz(float note) {
    return 440.0f * std::exp2((note - 69) / 12);
}

// Deterministic noise, so a recipe renders the same file every time.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float White();  // -1..1
    float Uniform(float lo, float hi);
    float Brown();  // integrated white noise, kept within -1..1

  private:
    uint32_t state_;
    float brown_ = 0;
};

enum class Wave { Sine, Triangle, Saw, Square };

// A phase-accumulating oscillator; the saw and square are band-limited (polyBLEP), so high notes stay clean.
class Osc {
  public:
    explicit Osc(Wave wave = Wave::Sine, float phase = 0) : wave_(wave), phase_(phase) {}
    float Next(float hz);

  private:
    Wave wave_;
    float phase_;  // cycles, 0..1
};

// Attack, then exponential decay toward silence (time constant `decay` seconds).
float Hit(float t, float attack, float decay);
// Attack, sustain at 1 until `hold`, then exponential release.
float Swell(float t, float attack, float hold, float release);

// Two-pole state-variable filter (topology-preserving form, stable under fast cutoff changes).
class Filter {
  public:
    struct Out {
        float low, band, high;
    };
    Out Next(float x, float cutoffHz, float resonance = 0.7f);  // resonance: 0.5 (soft) .. 10 (ringing)

  private:
    float ic1_ = 0, ic2_ = 0;
};

// One-pole smoothing: lowpass for the tone, and its complement as a gentle highpass.
class OnePole {
  public:
    float Low(float x, float cutoffHz);
    float High(float x, float cutoffHz) { return x - Low(x, cutoffHz); }

  private:
    float z_ = 0;
};

// A small room: parallel damped combs into series allpasses. Linear, so looped music can fold its tail.
Buffer Reverb(const Buffer& dry, float roomSize, float damping, float wet);

// Buffer helpers.
void MixInto(Buffer& into, const Buffer& from, int at, float gain = 1);
void Normalize(Buffer& b, float peak);
// Short ramps at both ends so a one-shot neither starts nor ends with a step.
void Declick(Buffer& b, float seconds = 0.003f);
// Folds everything past `length` back onto the start, making the buffer a seamless loop of `length`.
void FoldLoop(Buffer& b, int length);
// Makes a seamless loop of `length` from a longer take of a steady sound: the overrun crossfades
// (equal power) into the start, so the end runs on into what follows the crossfade.
void CrossfadeLoop(Buffer& b, int length);
// Gentle saturation (pointwise, so a folded loop stays seamless).
void Saturate(Buffer& b, float drive);

}  // namespace synth
