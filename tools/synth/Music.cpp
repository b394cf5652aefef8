/*
 * Turns a list of notes into one loop of samples. RenderTrack renders each note with RenderNote,
 * adds it to a mix at its beat, and then runs the whole through reverb, fold, saturation and
 * level. The fold must follow the reverb so that the reverb's tail is folded too, and the level
 * comes last because the earlier steps change it. Chord and Arpeggio only append notes.
 */
#include "tools/synth/Music.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Loudness.h"

namespace synth {

void Track::Chord(float beat, float beats, std::initializer_list<float> midi, float velocity, Instrument i) {
    for (float m : midi) notes.push_back({beat, beats, m, velocity, i});
}

// Walks through `midi` in order and wraps: four beats at a step of 0.5 play four pitches twice.
// `midi` must not be empty, as the index is taken modulo its size, and `step` must be above zero
// or the loop would not end. The small margin keeps rounding in `b` from adding a note at the very
// end.
void Track::Arpeggio(float beat, float beats, float step, std::initializer_list<float> midi, float velocity,
                     Instrument i) {
    const std::vector<float> pitches(midi);
    int k = 0;
    for (float b = beat; b < beat + beats - 1e-4f; b += step, ++k)
        notes.push_back({b, step, pitches[static_cast<std::size_t>(k) % pitches.size()], velocity, i});
}

namespace {

// Karplus-Strong: a burst of noise circulating through a short, slightly damped delay line.
Buffer Pluck(float hz, float seconds, Noise& noise) {
    Buffer out(static_cast<std::size_t>(Samples(seconds)));
    // The length sets the pitch, cut to whole samples. At least two are kept, so each sample has a
    // different neighbour to be averaged with.
    std::vector<float> line(static_cast<std::size_t>(std::max(2.0f, kRate / hz)));
    OnePole soften;
    for (float& x : line) x = soften.Low(noise.White(), 3000);
    std::size_t at = 0;
    for (float& y : out) {
        const std::size_t next = (at + 1) % line.size();
        y = line[at];
        // The average dulls the tone on each trip round the line, and the weights sum to 0.997, so
        // it also fades.
        line[at] = 0.4985f * (line[at] + line[next]);
        at = next;
    }
    return out;
}

}  // namespace

Buffer RenderNote(const Note& n, float secondsPerBeat, uint32_t seed) {
    const float hz = MidiToHz(n.midi);
    const float hold = n.beats * secondsPerBeat;
    Noise noise(seed);
    // Calls `sample` once per output sample in time order, since the oscillators and filters it
    // captures by reference carry state between calls. Velocity is applied here; the Pluck case
    // bypasses this and applies its own.
    auto render = [&](float seconds, auto sample) {
        Buffer out(static_cast<std::size_t>(Samples(seconds)));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = sample(static_cast<float>(i) / kRate) * n.velocity;
        return out;
    };
    switch (n.instrument) {
        case Instrument::Pad: {
            Osc a(Wave::Saw), b(Wave::Saw, 0.33f), c(Wave::Saw, 0.66f);
            Filter f;
            return render(hold + 3, [&](float t) {
                const float env = Swell(t, 0.8f, hold, 0.9f);
                const float x = a.Next(hz) + b.Next(hz * 1.004f) + c.Next(hz * 0.996f);
                return f.Next(x, 500 + 700 * env).low * env * 0.07f;
            });
        }
        case Instrument::Pluck: {
            Buffer out = Pluck(hz, hold + 1.5f, noise);
            OnePole tone;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / kRate;
                out[i] = tone.Low(out[i], 2500) * Swell(t, 0.002f, hold + 0.3f, 0.25f) * n.velocity * 0.5f;
            }
            return out;
        }
        case Instrument::Bell: {
            Osc carrier, modulator;
            return render(4, [&](float t) {
                const float index = 1.8f * std::exp(-t / 0.5f);
                const float m = modulator.Next(hz * 3.5f) * index;
                return carrier.Next(hz * (1 + 0.02f * m)) * Hit(t, 0.003f, 1.1f) * 0.18f;
            });
        }
        case Instrument::MusicBox: {
            Osc a, b;
            return render(2.5f, [&](float t) {
                return (a.Next(hz) + 0.35f * b.Next(hz * 4) * std::exp(-t / 0.08f)) * Hit(t, 0.001f, 0.55f) *
                       0.16f;
            });
        }
        case Instrument::Bass: {
            Osc a, b(Wave::Triangle);
            return render(hold + 1, [&](float t) {
                return (a.Next(hz) + 0.3f * b.Next(hz * 2)) * Swell(t, 0.02f, hold * 0.9f, 0.15f) * 0.22f;
            });
        }
        case Instrument::Drone: {
            Osc a, b, c(Wave::Triangle);
            return render(hold + 4, [&](float t) {
                const float env = Swell(t, 2.5f, hold, 1.2f);
                return (a.Next(hz) + b.Next(hz * 1.003f) + 0.5f * c.Next(hz / 2)) * env * 0.08f;
            });
        }
        case Instrument::Pulse: {
            Osc a;
            return render(0.6f, [&](float t) {
                // The pitch starts at twice `hz` and falls towards it, to about 1.37 times after
                // 0.03 s.
                return a.Next(hz * (1 + std::exp(-t / 0.03f))) * Hit(t, 0.004f, 0.12f) * 0.35f;
            });
        }
        case Instrument::Shaker: {
            OnePole hp;
            return render(
                0.15f, [&](float t) { return hp.High(noise.White(), 5000) * Hit(t, 0.002f, 0.03f) * 0.12f; });
        }
    }
    return {};
}

Buffer RenderTrack(const Track& track) {
    const float secondsPerBeat = track.SecondsPerBeat();
    const int length = Samples(track.bars * 4 * secondsPerBeat);
    Buffer mix(static_cast<std::size_t>(length + Samples(6)), 0);
    // The seed follows a note's place in the list, so repeated plucks get different noise, and
    // inserting a note changes the seeds of those after it.
    uint32_t seed = 1;
    for (const Note& n : track.notes)
        MixInto(mix, RenderNote(n, secondsPerBeat, seed++), Samples(n.beat * secondsPerBeat));
    Buffer wet = Reverb(mix, track.room, track.damping, track.wet);
    FoldLoop(wet, length);
    Saturate(wet, 1.2f);
    // Set by loudness, so every track sits at the same level under the effects; the peak stays clear of
    // full scale whatever the arrangement's crest.
    SetLoudness(wet, kRate, track.loudness, 0.9f);
    return wet;
}

}  // namespace synth
