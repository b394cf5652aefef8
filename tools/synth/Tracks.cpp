// The music: one loop per chapter and one for the menus, each two minutes or more, made of sections (a
// theme, a contrasting part, a breakdown) where every return of the theme is voiced anew, so a player
// who spends minutes in a level does not hear the same half-minute over and over. "chapter_1" and
// "chapter_1_2" play together, so they share tempo, form and length and split the arrangement.

#include <vector>

#include "tools/synth/Recipes.h"

namespace synth {

namespace {

using I = Instrument;

// The numbers are MIDI notes. Pad reads three chord notes and Counter reads up to arpeggio[3], so
// shorter lists would be read out of bounds.
struct Bar {
    float bass;
    std::vector<float> chord;
    std::vector<float> arpeggio;  // four notes, low to high
};
using Progression = std::vector<Bar>;

// One section: the progression played `passes` times from the track's current end; `play` writes each
// bar (its first beat, the bar, the pass). The track grows by the section.
template <class F>
void Section(Track& t, const Progression& p, int passes, F&& play) {
    // A new Track has a default of eight bars; the first section clears it so that the music
    // begins at beat 0.
    if (t.sections.empty()) t.bars = 0;
    const float at = static_cast<float>(t.bars * 4);
    // The start is recorded before any bar is played, so `play` can compare `at` with
    // `sections.back()` to find the section's first bar. Both are whole beats, so the float
    // comparison is exact. With four bars to a pass, p[2] in pass 1 starts (4 + 2) * 4 = 24 beats
    // in.
    t.sections.push_back(at);
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < p.size(); ++i)
            play(at + static_cast<float>((static_cast<std::size_t>(pass) * p.size() + i) * 4), p[i], pass);
    t.bars += passes * static_cast<int>(p.size());
}

// Fills one bar, wrapping round the broken chord: a step of 0.5 plays its four notes twice, 1
// plays them once, and 2 reaches only the first two. `shift` is in semitones, so 12 is an octave.
void Arp(Track& t, float at, const Bar& b, float step, float velocity, I i, float shift = 0) {
    int k = 0;
    for (float beat = 0; beat < 4 - 1e-4f; beat += step, ++k)
        t.notes.push_back({at + beat, step,
                           b.arpeggio[static_cast<std::size_t>(k) % b.arpeggio.size()] + shift, velocity, i});
}

// A slow line over the chords: the top of the broken chord, then a step down to its third, an octave up;
// the second pass answers from the other end.
void Counter(Track& t, float at, const Bar& b, int pass, float velocity, I i) {
    // For {72, 76, 79, 84}, pass 0 gives 96 then 91, and any other pass 88 then 91: the line falls
    // to the shared note or rises to it.
    const float first = b.arpeggio[pass == 0 ? 3 : 1] + 12, second = b.arpeggio[2] + 12;
    t.notes.push_back({at, 2, first, velocity, i});
    t.notes.push_back({at + 2, 2, second, velocity * 0.85f, i});
}

// `beats` may run past the bar to hold one chord over several; the caller must then skip the bars
// it covers.
void Pad(Track& t, float at, const Bar& b, float velocity, float beats = 4, float shift = 0) {
    t.Chord(at, beats, {b.chord[0] + shift, b.chord[1] + shift, b.chord[2] + shift}, velocity, I::Pad);
}

// A step of 1 starts half a beat late and lands between the beats, at 0.5, 1.5, 2.5 and 3.5; other
// steps start on the beat. The pitch is 0 because the shaker's sound does not use it.
void Shakers(Track& t, float at, float step, float velocity) {
    for (float beat = step == 1 ? 0.5f : 0; beat < 4; beat += step)
        t.notes.push_back({at + beat, 0.25f, 0, velocity, I::Shaker});
}

// The menus: a music box over warm pads in C, a darker middle, a breakdown and a full return.
Track BackgroundIntro() {
    // Five sections of eight bars make 160 beats, about 133 seconds at 72 bpm.
    Track t;
    t.bpm = 72;
    t.loudness = -29.5f;
    const Progression theme = {{48, {60, 64, 67}, {72, 76, 79, 84}},
                               {45, {57, 60, 64}, {69, 72, 76, 81}},
                               {41, {57, 60, 65}, {65, 69, 72, 77}},
                               {43, {55, 59, 62}, {67, 71, 74, 79}}};
    const Progression middle = {{38, {57, 62, 65}, {62, 65, 69, 74}},
                                {43, {55, 59, 62}, {67, 71, 74, 79}},
                                {40, {55, 59, 64}, {64, 67, 71, 76}},
                                {45, {57, 60, 64}, {69, 72, 76, 81}}};
    // Softer chords than the theme's: F with its major seventh, E minor and D minor with their
    // sevenths, and G with a C in place of its third.
    const Progression still = {{41, {57, 64, 65}, {65, 69, 72, 76}},
                               {40, {55, 59, 64}, {64, 67, 71, 74}},
                               {38, {57, 60, 65}, {62, 65, 69, 72}},
                               {43, {55, 60, 62}, {67, 72, 74, 79}}};
    Section(t, theme, 2, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.9f);
        t.notes.push_back({at, 4, b.bass, 0.7f, I::Bass});
        Arp(t, at, b, 0.5f, 0.55f, I::MusicBox);
    });
    Section(t, middle, 2, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.7f);
        t.notes.push_back({at, 2, b.bass, 0.65f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass + 7, 0.5f, I::Bass});
        Arp(t, at, b, 1, 0.6f, I::Bell);
    });
    Section(t, theme, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.8f);
        t.notes.push_back({at, 4, b.bass, 0.7f, I::Bass});
        Arp(t, at, b, 0.5f, 0.5f, I::MusicBox);
        Counter(t, at, b, pass, 0.5f, I::Bell);
    });
    Section(t, still, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.8f);
        // The bass stays out of the first pass, so the breakdown begins with pads and bells alone.
        if (pass == 1) t.notes.push_back({at, 4, b.bass, 0.4f, I::Bass});
        t.notes.push_back({at, 2, b.arpeggio[3] + 12, 0.4f, I::Bell});
        t.notes.push_back({at + 2.5f, 1.5f, b.arpeggio[1] + 12, 0.3f, I::Bell});
    });
    Section(t, theme, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.9f);
        t.notes.push_back({at, 2, b.bass, 0.7f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass + 12, 0.5f, I::Bass});
        // The music box moves up an octave, while the pluck plays the broken chord at its written
        // pitch and half the speed.
        Arp(t, at, b, 0.5f, 0.45f, I::MusicBox, 12);
        Arp(t, at, b, 1, 0.45f, I::Pluck);
        // Counter gets 0 rather than `pass`: it sounds only in the second pass, and `pass` would
        // give the rising form there.
        if (pass == 1) Counter(t, at, b, 0, 0.4f, I::Bell);
    });
    return t;
}

// "The Beginning", in G: both layers follow one form, the theme, a second tune, the theme doubled, a
// breakdown, the theme with a counter-line and the second tune again. This layer: the tunes and the bass.
const Progression kDayTheme = {{43, {55, 59, 62}, {67, 71, 74, 79}}, {43, {55, 59, 62}, {67, 71, 74, 79}},
                               {40, {52, 55, 59}, {64, 67, 71, 76}}, {40, {52, 55, 59}, {64, 67, 71, 76}},
                               {36, {48, 52, 55}, {60, 64, 67, 72}}, {36, {48, 52, 55}, {60, 64, 67, 72}},
                               {38, {50, 54, 57}, {62, 66, 69, 74}}, {38, {50, 54, 57}, {62, 66, 69, 74}}};
// Eight bars like kDayTheme, so either carries one 32-beat melody. Chords mostly change every bar
// here, while the theme holds each for two, and Chapter1Layer's pads follow that.
const Progression kDayTune = {{36, {48, 52, 55}, {60, 64, 67, 72}}, {38, {50, 54, 57}, {62, 66, 69, 74}},
                              {35, {50, 54, 59}, {59, 62, 66, 71}}, {40, {52, 55, 59}, {64, 67, 71, 76}},
                              {36, {48, 52, 55}, {60, 64, 67, 72}}, {38, {50, 54, 57}, {62, 66, 69, 74}},
                              {43, {55, 59, 62}, {67, 71, 74, 79}}, {43, {55, 59, 62}, {67, 71, 74, 79}}};
// The melodies, as {beat within the eight bars, beats, pitch}.
const std::vector<std::vector<float>> kThemeMelody = {
    {0, 1, 67},  {1, 1, 71},  {2, 1.5f, 74}, {3.5f, 0.5f, 76}, {4, 2, 74},        {6, 1, 71},  {7, 1, 69},
    {8, 1, 64},  {9, 1, 67},  {10, 2, 71},   {12, 1.5f, 69},   {13.5f, 0.5f, 67}, {14, 2, 64}, {16, 1, 72},
    {17, 1, 71}, {18, 1, 67}, {19, 1, 64},   {20, 2, 67},      {22, 2, 72},       {24, 1, 74}, {25, 1, 76},
    {26, 1, 74}, {27, 1, 71}, {28, 3, 67},   {31, 1, 62}};
const std::vector<std::vector<float>> kSecondMelody = {
    {0, 1, 64},  {1, 1, 67},  {2, 2, 72},  {4, 1.5f, 74}, {5.5f, 0.5f, 72}, {6, 2, 69},
    {8, 1, 71},  {9, 1, 74},  {10, 1, 78}, {11, 1, 74},   {12, 3, 76},      {15, 1, 71},
    {16, 1, 72}, {17, 1, 71}, {18, 1, 69}, {19, 1, 67},   {20, 2, 66},      {22, 2, 69},
    {24, 1, 67}, {25, 1, 71}, {26, 2, 74}, {28, 3, 79},   {31, 1, 74}};

// Adds the whole tune at once, so it belongs on a section's first bar only. With `at` 64 and a
// shift of 12, {3.5, 0.5, 76} becomes pitch 88 at beat 67.5.
void Melody(Track& t, float at, const std::vector<std::vector<float>>& tune, float velocity, I i,
            float shift = 0) {
    for (const auto& n : tune) t.notes.push_back({at + n[0], n[1], n[2] + shift, velocity, i});
}

// Six sections of eight bars make 192 beats, 128 seconds at 90 bpm. Chapter1Layer must keep the
// same tempo and section lengths, or the two loops drift apart.
Track Chapter1() {
    Track t;
    t.bpm = 90;
    t.wet = 0.25f;
    t.loudness = -30.5f;
    auto walking = [&](float at, const Bar& b, float velocity) {
        t.notes.push_back({at, 1.8f, b.bass, velocity, I::Bass});
        t.notes.push_back({at + 2, 1.8f, b.bass + 7, velocity * 0.7f, I::Bass});
    };
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        // `play` runs for every bar but the tune spans all eight; without this test it would be
        // added eight times.
        if (at == t.sections.back()) Melody(t, at, kThemeMelody, 0.8f, I::Pluck);
        walking(at, b, 0.7f);
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        if (at == t.sections.back()) Melody(t, at, kSecondMelody, 0.75f, I::Pluck);
        // Every beat takes the root except the third, which takes the fifth: 36, 36, 43, 36 in a C
        // bar.
        for (float beat = 0; beat < 4; beat += 1)
            t.notes.push_back({at + beat, 0.7f, b.bass + (beat == 2 ? 7.0f : 0.0f), 0.6f, I::Bass});
    });
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        if (at == t.sections.back()) {
            Melody(t, at, kThemeMelody, 0.75f, I::Pluck);
            Melody(t, at, kThemeMelody, 0.45f, I::MusicBox, 12);
        }
        walking(at, b, 0.7f);
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        Arp(t, at, b, 1, 0.45f, I::Pluck);
        // The bass waits for 16 beats, the first four bars, and then holds one note a bar.
        if (at >= t.sections.back() + 16) t.notes.push_back({at, 4, b.bass, 0.45f, I::Bass});
    });
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        if (at == t.sections.back()) Melody(t, at, kThemeMelody, 0.8f, I::Pluck);
        // With a single pass `pass` is always 0, so the bar number picks the form. The section
        // starts at beat 128, bar 32, so the line falls first, and each two-bar chord gets both
        // forms.
        Counter(t, at, b, static_cast<int>(at / 4) % 2, 0.35f, I::MusicBox);
        walking(at, b, 0.7f);
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        if (at == t.sections.back()) Melody(t, at, kSecondMelody, 0.55f, I::MusicBox, 12);
        Arp(t, at, b, 0.5f, 0.35f, I::Pluck, -12);
        walking(at, b, 0.65f);
    });
    return t;
}

// The second layer of "The Beginning": sustained chords, a shaker and bells, changing with the form.
Track Chapter1Layer() {
    Track t;
    t.bpm = 90;
    t.wet = 0.35f;
    t.loudness = -31.5f;
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        // The theme holds each chord for two bars, so the pad is struck on every second bar and
        // lasts 8 beats. This needs sections to start on a multiple of 8 beats; after an odd
        // number of bars the pads would straddle the chord changes.
        if (static_cast<int>(at) % 8 == 0) Pad(t, at, b, 0.8f, 8);
        Shakers(t, at, 1, 0.8f);
        if (static_cast<int>(at) % 8 == 0) t.notes.push_back({at, 1, 79, 0.35f, I::Bell});
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.7f);
        Shakers(t, at, 0.5f, 0.6f);
    });
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        if (static_cast<int>(at) % 8 == 0) Pad(t, at, b, 0.8f, 8);
        Shakers(t, at, 1, 0.8f);
        t.notes.push_back({at + 2, 1, b.arpeggio[3] + 12, 0.3f, I::Bell});
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.9f);
        t.notes.push_back({at, 2, b.arpeggio[3] + 12, 0.35f, I::Bell});
        t.notes.push_back({at + 2, 2, b.arpeggio[2] + 12, 0.3f, I::Bell});
    });
    Section(t, kDayTheme, 1, [&](float at, const Bar& b, int) {
        if (static_cast<int>(at) % 8 == 0) Pad(t, at, b, 0.7f, 8, 12);
        Shakers(t, at, 0.5f, 0.7f);
        // Dividing by 8 turns the line every two bars, while Chapter1 turns it every bar. Over
        // four bars the layers share a form in the first and last and oppose each other in the
        // middle two.
        Counter(t, at, b, static_cast<int>(at / 8) % 2, 0.3f, I::Bell);
    });
    Section(t, kDayTune, 1, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.5f, 4, -12);
        Shakers(t, at, 1, 0.5f);
        Arp(t, at, b, 1, 0.3f, I::Bell, 12);
    });
    return t;
}

// Castle dusk, kept quiet: a low drone, a slow pulse and far-apart bells that do not quite agree; a
// restless middle over a plucked ostinato; the bells again with a music box; a bare clock-like breakdown.
Track Horror() {
    Track t;
    t.bpm = 60;
    t.room = 0.86f;
    t.wet = 0.5f;
    t.loudness = -29.5f;
    const Progression dusk = {{38, {50, 53, 57}, {62, 65, 69, 74}},
                              {38, {50, 53, 57}, {62, 65, 69, 74}},
                              {34, {46, 50, 53}, {58, 62, 65, 70}},
                              {34, {46, 50, 53}, {58, 62, 65, 70}}};
    // Each arpeggio ends a semitone below its third note instead of rising to a top, which gives
    // the ostinato its turn. Counter starts from that last note, so its first form would not fall
    // here.
    const Progression unrest = {{43, {55, 58, 62}, {55, 58, 62, 61}},
                                {43, {55, 58, 62}, {55, 58, 62, 61}},
                                {39, {51, 55, 58}, {51, 55, 58, 57}},
                                {40, {52, 55, 58}, {52, 55, 58, 57}}};
    // Pairs of beat, counted from the section's start, and pitch. 73, 74 and 75 are semitone
    // neighbours, which is where the bells disagree.
    const float bells[][2] = {{4, 74}, {10, 75}, {18, 77}, {22, 73}, {28, 70}};
    const float laterBells[][2] = {{2, 77}, {9, 74}, {14, 73}, {20, 70}, {26, 75}, {30, 69}};
    // Lasts 32 beats, exactly one section of eight bars, so each section starts its own drone.
    auto drone = [&](float at, std::initializer_list<float> notes) { t.Chord(at, 32, notes, 1, I::Drone); };
    Section(t, dusk, 2, [&](float at, const Bar& b, int) {
        // Beat 0 marks the section's first bar only because this section opens the track; later
        // ones compare with `sections.back()`.
        if (at == 0) drone(0, {38, 45});
        // Only the first bar of each pass meets this, so the D minor chord is held through the B
        // flat bars too.
        if (static_cast<int>(at) % 16 == 0) Pad(t, at, b, 0.5f, 16);
        for (float beat = 0; beat < 4; beat += 2) t.notes.push_back({at + beat, 0.5f, 38, 0.6f, I::Pulse});
        if (at == 0)
            for (const auto& n : bells) t.notes.push_back({n[0], 2, n[1], 0.45f, I::Bell});
    });
    Section(t, unrest, 2, [&](float at, const Bar& b, int pass) {
        if (at == t.sections.back()) drone(at, {43, 50});
        Pad(t, at, b, 0.4f);
        Arp(t, at, b, 0.5f, 0.5f, I::Pluck, pass == 0 ? 0.0f : 12.0f);
        for (float beat = 0; beat < 4; beat += 1)
            t.notes.push_back({at + beat, 0.5f, b.bass, beat == 0 ? 0.55f : 0.35f, I::Pulse});
    });
    Section(t, dusk, 2, [&](float at, const Bar& b, int pass) {
        if (at == t.sections.back()) {
            drone(at, {38, 45});
            for (const auto& n : laterBells) t.notes.push_back({at + n[0], 2, n[1], 0.4f, I::Bell});
        }
        if (static_cast<int>(at) % 16 == 0) Pad(t, at, b, 0.45f, 16, 12);
        t.notes.push_back({at, 0.5f, 38, 0.6f, I::Pulse});
        t.notes.push_back({at + 1, 1.5f, b.arpeggio[pass == 0 ? 3 : 2] + 12, 0.35f, I::MusicBox});
        t.notes.push_back({at + 3, 1, b.arpeggio[1] + 12, 0.3f, I::MusicBox});
    });
    // The bar is unused: the progression only sets the length, and the drone carries the harmony.
    Section(t, dusk, 2, [&](float at, const Bar&, int pass) {
        if (at == t.sections.back()) drone(at, {38, 50});
        Shakers(t, at, 1, 0.7f);
        t.notes.push_back({at, 0.5f, 38, 0.5f, I::Pulse});
        // A beat lasts one second at 60 bpm, so this softer pulse follows the first by 0.35 s,
        // like a heartbeat.
        t.notes.push_back({at + 0.35f, 0.5f, 38, 0.35f, I::Pulse});
        // True in the second and fourth bars of the second pass, which puts bells at beats 118 and
        // 126 of the track. Pitch 68 is a tritone away from the drone's D.
        if (pass == 1 && static_cast<int>(at) % 8 == 4) t.notes.push_back({at + 2, 2, 68, 0.35f, I::Bell});
    });
    return t;
}

// "Night Mystery": a music box in A minor, a brighter middle, a breakdown over a drone, a full return.
Track Chapter2() {
    Track t;
    t.bpm = 66;
    t.wet = 0.4f;
    // A minor, F, D minor and E major. This and `lantern` both end on E major, whose G sharp pulls
    // back to the A minor that opens the loop.
    const Progression night = {{45, {57, 60, 64}, {69, 72, 76, 79}},
                               {41, {53, 57, 60}, {65, 69, 72, 76}},
                               {38, {50, 53, 57}, {62, 65, 69, 74}},
                               {40, {52, 56, 59}, {64, 68, 71, 76}}};
    const Progression lantern = {{41, {53, 57, 60}, {65, 69, 72, 77}},
                                 {43, {55, 59, 62}, {67, 71, 74, 79}},
                                 {48, {55, 60, 64}, {67, 72, 76, 79}},
                                 {40, {52, 56, 59}, {64, 68, 71, 76}}};
    Section(t, night, 2, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.6f);
        t.notes.push_back({at, 4, b.bass, 0.6f, I::Bass});
        Arp(t, at, b, 0.5f, 0.6f, I::MusicBox);
    });
    Section(t, lantern, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.5f);
        t.notes.push_back({at, 2, b.bass, 0.6f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass + 7, 0.45f, I::Bass});
        Arp(t, at, b, 1, 0.55f, I::MusicBox, 12);
        Counter(t, at, b, pass, 0.4f, I::Bell);
    });
    Section(t, night, 2, [&](float at, const Bar& b, int pass) {
        t.notes.push_back({at, 2, b.bass, 0.6f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass + 7, 0.45f, I::Bass});
        Arp(t, at, b, 1, 0.6f, I::MusicBox, 12);
        // Starting half a beat late with a step of 2 gives two notes a bar, at 0.5 and 2.5, in the
        // gaps between the music box's notes.
        Arp(t, at + 0.5f, b, 2, 0.35f, I::Pluck, -12);
        if (pass == 1) Counter(t, at, b, 1, 0.35f, I::Bell);
    });
    Section(t, night, 2, [&](float at, const Bar& b, int) {
        // A low A and E under the whole section, in place of the bass.
        if (at == t.sections.back()) t.Chord(at, 32, {33, 40}, 0.9f, I::Drone);
        Pad(t, at, b, 0.5f);
        t.notes.push_back({at, 2, b.arpeggio[3], 0.45f, I::MusicBox});
        t.notes.push_back({at + 3, 1, b.arpeggio[2], 0.3f, I::MusicBox});
    });
    Section(t, night, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.6f);
        t.notes.push_back({at, 4, b.bass, 0.6f, I::Bass});
        Arp(t, at, b, 0.5f, 0.55f, I::MusicBox);
        Counter(t, at, b, pass, 0.4f, I::Bell);
    });
    return t;
}

// "Color Quest": bright plucked arpeggios in F; a lifted middle, a breakdown of bells, several returns.
Track Chapter3() {
    // Seven sections of eight bars make 224 beats, about 129 seconds at 104 bpm; the faster tempo
    // takes more sections to pass two minutes.
    Track t;
    t.bpm = 104;
    t.wet = 0.25f;
    const Progression lagoon = {{41, {57, 60, 65}, {65, 69, 72, 77}},
                                {46, {58, 62, 65}, {70, 74, 77, 82}},
                                {48, {55, 60, 64}, {67, 72, 76, 79}},
                                {50, {57, 62, 65}, {69, 74, 77, 81}}};
    const Progression reef = {{43, {55, 58, 62}, {67, 70, 74, 79}},
                              {48, {55, 60, 64}, {67, 72, 76, 79}},
                              {45, {57, 60, 64}, {69, 72, 76, 81}},
                              {46, {58, 62, 65}, {70, 74, 77, 82}}};
    auto bass = [&](float at, const Bar& b) {
        t.notes.push_back({at, 2, b.bass, 0.7f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass, 0.6f, I::Bass});
    };
    Section(t, lagoon, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.5f);
        bass(at, b);
        Arp(t, at, b, 0.5f, pass == 0 ? 0.55f : 0.7f, I::Pluck);
        Shakers(t, at, 1, 0.6f);
    });
    Section(t, reef, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.45f);
        bass(at, b);
        Arp(t, at, b, 0.5f, 0.5f, I::Pluck, 12);
        Counter(t, at, b, pass, 0.4f, I::Bell);
        Shakers(t, at, 0.5f, 0.5f);
    });
    Section(t, lagoon, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.5f);
        bass(at, b);
        Arp(t, at, b, 0.5f, 0.6f, I::Pluck);
        Counter(t, at, b, pass, 0.35f, I::MusicBox);
        Shakers(t, at, 1, 0.6f);
    });
    Section(t, reef, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.6f);
        Arp(t, at, b, 1, 0.45f, I::Bell);
        // The plucks and shaker are out for this breakdown, and the bass returns for the second
        // pass with one note a bar.
        if (pass == 1) t.notes.push_back({at, 4, b.bass, 0.45f, I::Bass});
    });
    Section(t, lagoon, 2, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.5f);
        bass(at, b);
        // Two layers of the same broken chord: the music box an octave up at two notes a beat, the
        // pluck at one.
        Arp(t, at, b, 0.5f, 0.5f, I::MusicBox, 12);
        Arp(t, at, b, 1, 0.5f, I::Pluck);
        Shakers(t, at, 0.5f, 0.5f);
    });
    Section(t, reef, 2, [&](float at, const Bar& b, int) {
        Pad(t, at, b, 0.45f);
        bass(at, b);
        Arp(t, at, b, 0.5f, 0.6f, I::Pluck);
        Shakers(t, at, 1, 0.6f);
    });
    Section(t, lagoon, 2, [&](float at, const Bar& b, int pass) {
        Pad(t, at, b, 0.5f);
        bass(at, b);
        Arp(t, at, b, 0.5f, 0.6f, I::Pluck);
        // `1 - pass` swaps the forms, so the line rises first and falls second, the reverse of the
        // third section. It relies on there being two passes.
        Counter(t, at, b, 1 - pass, 0.4f, I::Bell);
        Shakers(t, at, 1, 0.6f);
    });
    return t;
}

}  // namespace

void AddMusic(std::vector<Recipe>& recipes) {
    auto add = [&recipes](std::string name, Track track) {
        std::vector<float> starts;
        // RenderTrack places notes by the same product, so these seconds match the sound: beat 32
        // at 72 bpm is about 26.7 s.
        for (float beat : track.sections) starts.push_back(beat * track.SecondsPerBeat());
        // The lambda keeps its own copy of the track, because the parameter is gone by the time
        // `render` is called. Only notes exist until then; no sound is rendered here.
        recipes.push_back({std::move(name), true, [track] { return RenderTrack(track); }, true, starts});
    };
    add("background_intro", BackgroundIntro());
    add("chapter_1", Chapter1());
    add("chapter_1_2", Chapter1Layer());
    add("horror", Horror());
    add("chapter_2", Chapter2());
    add("chapter_3", Chapter3());
}

}  // namespace synth
