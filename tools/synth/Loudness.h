#pragma once
// How loud a clip is: integrated loudness after EBU R128 (K-weighted, gated 400 ms blocks), its sample
// peak and its length. A clip shorter than one block counts as a single block of its own length, so a
// click reads as loud as it sounds rather than as the silence around it.

#include <vector>

namespace synth {

struct Level {
    float seconds = 0;
    float peakDb = -120;    // dB full scale
    float loudness = -120;  // LUFS
};

Level Measure(const std::vector<float>& samples, int rate);

// Scales the samples to `lufs`, but never past `peak` (linear).
void SetLoudness(std::vector<float>& samples, int rate, float lufs, float peak);

// Decibels of a linear gain, and back.
float ToDb(float gain);
float FromDb(float db);

}  // namespace synth
