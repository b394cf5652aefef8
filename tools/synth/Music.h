#pragma once
// A small sequencer: notes on a beat grid played by a handful of instruments, rendered into a
// seamless loop (every tail that runs past the end, reverb included, folds back onto the start) at a
// set loudness.

#include <initializer_list>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

enum class Instrument { Pad, Pluck, Bell, MusicBox, Bass, Drone, Pulse, Shaker };

struct Note {
    float beat;   // start, in beats from the loop's start
    float beats;  // length
    float midi;   // pitch as a MIDI note number
    float velocity;
    Instrument instrument;
};

struct Track {
    float bpm = 80;
    int bars = 8;  // of four beats
    float room = 0.8f, damping = 0.4f, wet = 0.3f;
    float loudness = -29;  // LUFS the rendered loop is set to
    std::vector<Note> notes;
    std::vector<float> sections;  // the beats where the theme, its contrasts and its returns begin

    float SecondsPerBeat() const { return 60 / bpm; }

    // Helpers for writing tracks: a chord, and a broken chord (one note per step over `beats`).
    void Chord(float beat, float beats, std::initializer_list<float> midi, float velocity, Instrument i);
    void Arpeggio(float beat, float beats, float step, std::initializer_list<float> midi, float velocity,
                  Instrument i);
};

Buffer RenderNote(const Note& note, float secondsPerBeat, uint32_t seed);
Buffer RenderTrack(const Track& track);

}  // namespace synth
