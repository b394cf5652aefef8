// The music: one calm loop per chapter and one for the menus. "chapter_1" and "chapter_1_2" play
// together, so they share tempo and length and split the arrangement between them.

#include "tools/synth/Recipes.h"

namespace synth {

namespace {

using I = Instrument;

struct Bar {
    float bass;
    std::initializer_list<float> chord;
    std::initializer_list<float> arpeggio;
};

// Four bars played twice; each pass can voice them differently.
template <class F>
void TwoPasses(const Bar (&bars)[4], F&& bar) {
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 4; ++i) bar(static_cast<float>((pass * 4 + i) * 4), bars[i], pass);
}

Track BackgroundIntro() {
    Track t;
    t.bpm = 72;
    const Bar bars[4] = {{48, {60, 64, 67}, {72, 76, 79, 84}},
                         {45, {57, 60, 64}, {69, 72, 76, 81}},
                         {41, {57, 60, 65}, {65, 69, 72, 77}},
                         {43, {55, 59, 62}, {67, 71, 74, 79}}};
    TwoPasses(bars, [&](float at, const Bar& b, int pass) {
        t.Chord(at, 4, b.chord, 0.9f, I::Pad);
        t.notes.push_back({at, 4, b.bass, 0.7f, I::Bass});
        if (pass == 0)
            t.Arpeggio(at, 4, 0.5f, b.arpeggio, 0.55f, I::MusicBox);
        else
            t.Arpeggio(at, 4, 1, b.arpeggio, 0.6f, I::Bell);
    });
    return t;
}

// "The Beginning": a plucked tune over a walking bass.
Track Chapter1() {
    Track t;
    t.bpm = 90;
    t.wet = 0.25f;
    const float tune[][3] = {{0, 1, 67},     {1, 1, 71},        {2, 1.5f, 74}, {3.5f, 0.5f, 76},  // bar 1
                             {4, 2, 74},     {6, 1, 71},        {7, 1, 69},                       // bar 2
                             {8, 1, 64},     {9, 1, 67},        {10, 2, 71},                      // bar 3
                             {12, 1.5f, 69}, {13.5f, 0.5f, 67}, {14, 2, 64},                      // bar 4
                             {16, 1, 72},    {17, 1, 71},       {18, 1, 67},   {19, 1, 64},       // bar 5
                             {20, 2, 67},    {22, 2, 72},                                         // bar 6
                             {24, 1, 74},    {25, 1, 76},       {26, 1, 74},   {27, 1, 71},       // bar 7
                             {28, 3, 67},    {31, 1, 62}};                                        // bar 8
    for (const auto& n : tune) t.notes.push_back({n[0], n[1], n[2], 0.8f, I::Pluck});
    const float bass[] = {43, 43, 40, 40, 36, 36, 38, 38};
    for (int bar = 0; bar < 8; ++bar) {
        const float at = static_cast<float>(bar * 4);
        t.notes.push_back({at, 1.8f, bass[bar], 0.7f, I::Bass});
        t.notes.push_back({at + 2, 1.8f, bass[bar] + 7, 0.5f, I::Bass});
    }
    return t;
}

// The second layer of "The Beginning": sustained chords, a soft shaker and a few bells.
Track Chapter1Layer() {
    Track t;
    t.bpm = 90;
    t.wet = 0.35f;
    const std::initializer_list<float> chords[] = {{55, 59, 62}, {52, 55, 59}, {48, 52, 55}, {50, 54, 57}};
    for (int i = 0; i < 4; ++i) t.Chord(static_cast<float>(i * 8), 8, chords[i], 0.8f, I::Pad);
    for (float beat = 0.5f; beat < 32; beat += 1) t.notes.push_back({beat, 0.25f, 0, 0.8f, I::Shaker});
    for (float beat : {0.0f, 8.0f, 16.0f, 24.0f}) t.notes.push_back({beat, 1, 79, 0.35f, I::Bell});
    return t;
}

// Night-time unease, kept quiet: a low drone, a slow pulse and far-apart bells that do not quite agree.
Track Horror() {
    Track t;
    t.bpm = 60;
    t.room = 0.86f;
    t.wet = 0.5f;
    t.Chord(0, 32, {38, 45}, 1, I::Drone);
    t.Chord(0, 16, {50, 53, 57}, 0.5f, I::Pad);
    t.Chord(16, 16, {46, 50, 53}, 0.5f, I::Pad);
    for (float beat = 0; beat < 32; beat += 2) t.notes.push_back({beat, 0.5f, 38, 0.6f, I::Pulse});
    const float bells[][2] = {{4, 74}, {10, 75}, {18, 77}, {22, 73}, {28, 70}};
    for (const auto& b : bells) t.notes.push_back({b[0], 2, b[1], 0.45f, I::Bell});
    return t;
}

// "Night Mystery": a music box in A minor.
Track Chapter2() {
    Track t;
    t.bpm = 66;
    t.wet = 0.4f;
    const Bar bars[4] = {{45, {57, 60, 64}, {69, 72, 76, 79}},
                         {41, {53, 57, 60}, {65, 69, 72, 76}},
                         {38, {50, 53, 57}, {62, 65, 69, 74}},
                         {40, {52, 56, 59}, {64, 68, 71, 76}}};
    TwoPasses(bars, [&](float at, const Bar& b, int pass) {
        t.Chord(at, 4, b.chord, 0.6f, I::Pad);
        t.notes.push_back({at, 4, b.bass, 0.6f, I::Bass});
        t.Arpeggio(at, 4, pass == 0 ? 0.5f : 1.0f, b.arpeggio, 0.6f, I::MusicBox);
    });
    return t;
}

// "Color Quest": bright plucked arpeggios in F.
Track Chapter3() {
    Track t;
    t.bpm = 104;
    t.wet = 0.25f;
    const Bar bars[4] = {{41, {57, 60, 65}, {65, 69, 72, 77}},
                         {46, {58, 62, 65}, {70, 74, 77, 82}},
                         {48, {55, 60, 64}, {67, 72, 76, 79}},
                         {50, {57, 62, 65}, {69, 74, 77, 81}}};
    TwoPasses(bars, [&](float at, const Bar& b, int pass) {
        t.Chord(at, 4, b.chord, 0.5f, I::Pad);
        t.notes.push_back({at, 2, b.bass, 0.7f, I::Bass});
        t.notes.push_back({at + 2, 2, b.bass, 0.6f, I::Bass});
        t.Arpeggio(at, 4, 0.5f, b.arpeggio, pass == 0 ? 0.55f : 0.7f, I::Pluck);
        for (float beat = 0.5f; beat < 4; beat += 1)
            t.notes.push_back({at + beat, 0.25f, 0, 0.6f, I::Shaker});
    });
    return t;
}

}  // namespace

void AddMusic(std::vector<Recipe>& recipes) {
    recipes.push_back({"background_intro", true, [] { return RenderTrack(BackgroundIntro()); }});
    recipes.push_back({"chapter_1", true, [] { return RenderTrack(Chapter1()); }});
    recipes.push_back({"chapter_1_2", true, [] { return RenderTrack(Chapter1Layer()); }});
    recipes.push_back({"horror", true, [] { return RenderTrack(Horror()); }});
    recipes.push_back({"chapter_2", true, [] { return RenderTrack(Chapter2()); }});
    recipes.push_back({"chapter_3", true, [] { return RenderTrack(Chapter3()); }});
}

}  // namespace synth
