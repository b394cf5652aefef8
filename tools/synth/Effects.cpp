// The sound effects. Each recipe is a few layers of tone and filtered noise under envelopes; the
// numbered variants ("arrow0".."arrow4", "stair1".."stair5", ...) change pitch, length and seed.

#include <cmath>
#include <string>

#include "tools/synth/Loudness.h"
#include "tools/synth/Recipes.h"

namespace synth {

namespace {

constexpr float kStepLufs = -22.5f;  // every step of the character: on stairs, ladders and the ground

// Calls `sample` once per sample in time order, with t in seconds from 0. The recipes'
// oscillators, filters and noise keep state between calls, so the order and number of calls shape
// the sound.
template <class F>
Buffer Make(float seconds, F&& sample) {
    Buffer out(static_cast<std::size_t>(Samples(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<float>(i) / kRate);
    return out;
}

// A one-shot: normalised to `peak`, with soft edges.
Buffer Finish(Buffer b, float peak) {
    Normalize(b, peak);
    Declick(b);
    return b;
}

// A one-shot set to a loudness rather than a peak, so the variants of one sound are heard alike.
Buffer FinishAt(Buffer b, float lufs) {
    // Here the ramps come first, so that the loudness is set on the finished shape.
    Declick(b);
    SetLoudness(b, kRate, lufs, 0.85f);
    return b;
}

// A loop of `seconds` made of separate events: what rings past the end folds back onto the start.
Buffer Loop(Buffer b, float seconds, float peak) {
    // Folding adds the tail to the start and may raise the peak, so levelling has to follow it.
    FoldLoop(b, Samples(seconds));
    Normalize(b, peak);
    return b;
}

// A loop of `seconds` cut from a longer take of a steady sound.
Buffer SteadyLoop(Buffer b, float seconds, float peak) {
    // The take must be longer than `seconds`, as the overrun is what gets faded into the start:
    // 1.25 s for a loop of 1 s leaves 0.25 s for the fade.
    CrossfadeLoop(b, Samples(seconds));
    Normalize(b, peak);
    return b;
}

// A dull knock: a pitched body under a short noise transient.
Buffer Knock(float hz, float decay, float brightness, uint32_t seed, float seconds = 0.4f) {
    Noise noise(seed);
    Osc body;
    Filter f;
    return Make(seconds, [&](float t) {
        const float transient = f.Next(noise.White(), brightness, 1.2f).band * Hit(t, 0.0005f, 0.012f);
        // The pitch starts half as high again and drops quickly: a 110 Hz knock begins at 165 Hz
        // and is near 130 Hz after 10 ms.
        return body.Next(hz * (1 + 0.5f * std::exp(-t / 0.01f))) * Hit(t, 0.001f, decay) * 0.8f + transient;
    });
}

// Stone grinding on stone: brown noise through a wandering band, with grit.
Buffer Scrape(float seconds, float centre, uint32_t seed) {
    Noise noise(seed);
    Filter band, grit;
    Osc wobble;
    return Make(seconds, [&](float t) {
        // The release starts 0.25 s before the end, about three time constants of 0.08 s, so some
        // 4% is left when the buffer stops.
        const float env = Swell(t, 0.08f, seconds - 0.25f, 0.08f);
        const float w = 1 + 0.3f * wobble.Next(5.5f);
        const float body = band.Next(noise.Brown() * 3, centre * w, 1.5f).band;
        // The first draw decides whether there is a grain, the second gives it its own size and
        // sign. Such single samples set the 2500 Hz band ringing as separate ticks.
        const float crackle = noise.White() > 0.985f ? noise.White() : 0;
        return (body + grit.Next(crackle, 2500, 2).band * 0.6f) * env;
    });
}

// Air moving past: noise through a band that sweeps from `from` to `to` Hz.
Buffer Whoosh(float seconds, float from, float to, float q, uint32_t seed) {
    Noise noise(seed);
    Filter f;
    return Make(seconds, [&](float t) {
        const float x = t / seconds;
        // The squared sine is 0 at both ends and 1 halfway, so the sound is loudest at the middle
        // of the sweep: 1000 Hz for 400 to 1600.
        const float env = std::sin(kPi * x) * std::sin(kPi * x);
        return f.Next(noise.White(), from + (to - from) * x, q).band * env;
    });
}

// Inharmonic partials with their own decays, for metal and bells.
Buffer Ring(float seconds, float hz, std::initializer_list<float> ratios, float decay) {
    Buffer out(static_cast<std::size_t>(Samples(seconds)), 0);
    float weight = 1;
    for (float r : ratios) {
        // Starting phases differ so the partials do not all begin in step. Phase is in cycles
        // below 1, which holds for ratios up to 5.4 (0.92).
        Osc o(Wave::Sine, r * 0.17f);
        // Higher partials die sooner: with a decay of 0.5 s, ratio 1 keeps 0.5 s, 2.76 gets 0.29 s
        // and 5.4 gets 0.18 s.
        const float d = decay / (0.6f + r * 0.4f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[i] += o.Next(hz * r) * Hit(t, 0.001f, d) * weight;
        }
        // Loudness goes by place in the list, not by ratio: 1, 0.7, 0.49.
        weight *= 0.7f;
    }
    return out;
}

Buffer Click() {
    Noise noise(3);
    Filter f;
    Osc tick;
    return Finish(Make(0.05f,
                       [&](float t) {
                           return tick.Next(2200) * Hit(t, 0.0003f, 0.004f) +
                                  f.Next(noise.White(), 4000, 1).band * Hit(t, 0.0002f, 0.002f);
                       }),
                  0.7f);
}

Buffer Footsteps() {
    // Two soft steps per loop at walking pace, the second a little different from the first.
    Buffer b(static_cast<std::size_t>(Samples(0.8f)), 0);
    for (int step = 0; step < 2; ++step) {
        Noise noise(11 + static_cast<uint32_t>(step));
        Filter f;
        const Buffer s = Make(0.25f, [&](float t) {
            const float scuff = f.Next(noise.White(), step ? 650.0f : 550.0f, 0.8f).low;
            return scuff * (Hit(t, 0.004f, 0.03f) + 0.4f * Hit(t - 0.03f, 0.01f, 0.05f));
        });
        // The second step ends at 0.4 + 0.25 = 0.65 s, inside the loop, so nothing folds over
        // unless the steps grow longer.
        MixInto(b, s, Samples(0.4f * static_cast<float>(step)));
    }
    FoldLoop(b, Samples(0.8f));
    SetLoudness(b, kRate, kStepLufs + 4.5f, 0.85f);  // played at a lower volume than the other steps
    return b;
}

Buffer BridgeCreak() {
    Buffer b = Knock(180, 0.05f, 900, 21, 0.3f);
    MixInto(b, Knock(150, 0.05f, 800, 22, 0.3f), Samples(0.6f));
    Osc creak;
    Osc vibrato;
    Filter f;
    const Buffer c = Make(0.5f, [&](float t) {
        const float hz = 420 + 60 * vibrato.Next(23) + 80 * t;
        // Thresholding the sine gives a pulse that is high for about 30% of the cycle; its
        // overtones feed the 1200 Hz band, where a plain sine near 420 Hz would leave little.
        return f.Next(creak.Next(hz) > 0.6f ? 1.0f : -0.2f, 1200, 3).band * Swell(t, 0.1f, 0.3f, 0.08f) *
               0.15f;
    });
    MixInto(b, c, Samples(0.25f));
    return Loop(b, 1.2f, 0.6f);
}

Buffer LaserHum() {
    Osc a(Wave::Saw), b(Wave::Saw, 0.5f), tremolo;
    Filter f;
    Buffer out = Make(1.25f, [&](float) {
        // 221 Hz is 1 Hz off twice 110, so the two saws beat once a second, which is once in the
        // loop.
        const float x = a.Next(110) + 0.6f * b.Next(221);
        return f.Next(x, 1400, 2).band * (0.75f + 0.25f * tremolo.Next(8));
    });
    return SteadyLoop(out, 1, 0.5f);
}

Buffer FuseHiss() {
    Noise noise(31);
    OnePole hp;
    Filter pop;
    Buffer out = Make(1.3f, [&](float) {
        const float hiss = hp.High(noise.White(), 3500) * 0.35f;
        const float crackle = noise.White() > 0.993f ? noise.White() * 2 : 0;
        return hiss + pop.Next(crackle, 1800, 3).band;
    });
    return SteadyLoop(out, 1, 0.6f);
}

Buffer TeleportHum() {
    // A shimmering chord over a wandering band of noise.
    Buffer out(static_cast<std::size_t>(Samples(2.3f)), 0);
    const float pitches[] = {72, 76, 79, 84};
    const float rates[] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        Osc tone(Wave::Sine, 0.1f * static_cast<float>(i)),
            tremolo(Wave::Sine, 0.25f * static_cast<float>(i));
        const float hz = MidiToHz(pitches[i]);
        // Four voices at a quarter each sum to at most 1. The tremolo rates are whole numbers a
        // second, so they come round in phase with the 2 s loop.
        for (float& x : out) x += tone.Next(hz) * (0.5f + 0.5f * tremolo.Next(rates[i])) * 0.25f;
    }
    Noise noise(41);
    Filter f;
    Osc sweep;
    for (float& x : out) x += f.Next(noise.White(), 1800 + 900 * sweep.Next(1), 4).band * 0.3f;
    return SteadyLoop(out, 2, 0.5f);
}

Buffer BatWings() {
    Noise noise(51);
    Filter f;
    Osc flap;
    Buffer out = Make(1.6f, [&](float t) {
        const float env = Swell(t, 0.05f, 1.0f, 0.2f);
        // Cutting the negative half keeps one beat per cycle; left in, it would sound as a second
        // beat, since flipped noise is heard the same. The cube narrows the beat, and the rate
        // wavers between 11 and 17 a second.
        const float beat = std::pow(std::max(0.0f, flap.Next(14 + 3 * std::sin(t * 5))), 3.0f);
        return f.Next(noise.White(), 1100, 1).band * beat * env;
    });
    for (float at : {0.2f, 0.55f, 0.9f}) {
        Osc chirp;
        MixInto(
            out,
            Make(0.06f, [&](float t) { return chirp.Next(5200 - 9000 * t) * Hit(t, 0.005f, 0.02f) * 0.25f; }),
            Samples(at));
    }
    return Finish(out, 0.6f);
}

Buffer Heartbeat() {
    Buffer b = Knock(55, 0.09f, 200, 61, 0.35f);
    MixInto(b, Knock(48, 0.12f, 180, 62, 0.4f), Samples(0.22f), 0.8f);
    // Both knocks are over by 0.62 s; the silence after them brings the sound to a whole second.
    b.resize(static_cast<std::size_t>(Samples(1)), 0);
    return Finish(b, 0.8f);
}

Buffer Chime(std::initializer_list<float> notes, float gap, float seconds) {
    Buffer out;
    float at = 0;
    for (float n : notes) {
        // Notes overlap when the gap is shorter than the ring: two notes 0.09 s apart that ring
        // for 1.2 s end at 1.29 s, so `out` has to grow as they are mixed in.
        MixInto(out, Ring(seconds, MidiToHz(n), {1, 2.76f, 5.4f}, 0.5f), Samples(at));
        at += gap;
    }
    return Finish(Reverb(out, 0.7f, 0.3f, 0.35f), 0.6f);
}

Buffer Boom(float seconds, float sub, uint32_t seed) {
    Noise noise(seed);
    Filter f;
    Osc low;
    return Finish(
        Make(seconds,
             [&](float t) {
                 // The cutoff falls from 2600 Hz to about 1020 Hz after 50 ms and on towards 100
                 // Hz, a bright crack closing to a rumble, while the tone under it starts an
                 // octave above `sub` and sinks to it.
                 const float rumble = f.Next(noise.White(), 100 + 2500 * std::exp(-t / 0.05f), 0.7f).low;
                 return rumble * Hit(t, 0.002f, seconds * 0.3f) +
                        low.Next(sub * (1 + std::exp(-t / 0.04f))) * Hit(t, 0.003f, seconds * 0.25f);
             }),
        0.85f);
}

}  // namespace

void AddEffects(std::vector<Recipe>& r) {
    // Renders are stored here, not run. Set `loop` for those whose buffer has been folded or
    // crossfaded, since the one-shots end on a ramp.
    auto add = [&r](std::string name, std::function<Buffer()> render, bool loop = false) {
        r.push_back({std::move(name), false, std::move(render), loop});
    };
    add("click", Click);
    add("moveableblock", [] { return Finish(Knock(110, 0.06f, 700, 2), 0.7f); });
    add("buttontrigger", [] {
        Buffer b = Knock(800, 0.015f, 3000, 4, 0.12f);
        MixInto(b, Knock(600, 0.02f, 2500, 5, 0.15f), Samples(0.07f));
        return Finish(b, 0.6f);
    });
    add("blockmove", [] { return Finish(Scrape(1.3f, 450, 6), 0.7f); });
    add("laser", LaserHum, true);
    add("laseui", [] {
        Osc o;
        return Finish(Make(0.06f, [&](float t) { return o.Next(1200 + 9000 * t) * Hit(t, 0.002f, 0.015f); }),
                      0.4f);
    });
    add("key", [] { return Chime({88, 95}, 0.09f, 1.2f); });
    add("door", [] {
        Buffer b = Knock(58, 0.2f, 400, 7, 0.9f);
        MixInto(b, Scrape(0.35f, 250, 8), 0, 0.3f);
        return Finish(b, 0.85f);
    });
    add("finish", [] { return Chime({72, 76, 79, 84}, 0.12f, 1.4f); });
    add("spikes", [] {
        Buffer b = Ring(0.45f, 2900, {1, 1.48f, 2.31f, 3.07f}, 0.12f);
        MixInto(b, Whoosh(0.12f, 6000, 3000, 1, 9), 0, 0.8f);
        return Finish(b, 0.6f);
    });
    add("coverbox", [] { return Finish(Knock(300, 0.04f, 1600, 10, 0.25f), 0.6f); });
    add("hammer", [] {
        Buffer b = Knock(50, 0.15f, 500, 12, 0.6f);
        MixInto(b, Ring(0.3f, 900, {1, 2.2f, 3.9f}, 0.05f), 0, 0.3f);
        return Finish(b, 0.9f);
    });
    add("cannon", [] { return Boom(1.3f, 45, 13); });
    add("bullet", [] { return Boom(0.35f, 80, 14); });
    add("crossbow", [] {
        Noise noise(15);
        Buffer b = Make(0.4f, [&](float t) {
            // The modulator runs at twice the carrier, so the added overtones fall on odd
            // multiples of 170 Hz (510, 850) and stay in tune with it.
            return std::sin(2 * kPi * 170 * t + 0.8f * std::sin(2 * kPi * 340 * t)) * Hit(t, 0.001f, 0.08f);
        });
        MixInto(b, Knock(1200, 0.01f, 4000, 16, 0.05f), 0, 0.6f);
        return Finish(b, 0.6f);
    });
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        // Captured by value, since the render can run after the loop variable is gone. From 0 to 4
        // the whoosh lengthens from 0.22 to 0.38 s and the end of its sweep rises from 3000 to
        // 4200 Hz.
        add("arrow" + std::to_string(i), [f] {
            return FinishAt(
                Whoosh(0.22f + 0.04f * f, 800 + 150 * f, 3000 + 300 * f, 2, 20 + static_cast<uint32_t>(f)),
                -19);
        });
    }
    add("arrowhitwood", [] { return Finish(Knock(900, 0.03f, 2500, 25, 0.25f), 0.7f); });
    add("arrowhitflesh", [] { return Finish(Knock(90, 0.05f, 300, 26, 0.25f), 0.7f); });
    add("dynamitestart", FuseHiss, true);
    for (int i = 1; i <= 3; ++i) {
        const float f = static_cast<float>(i);
        add("ladder" + std::to_string(i), [f] {
            return FinishAt(Knock(240 + 40 * f, 0.04f, 1200 + 200 * f, 30 + static_cast<uint32_t>(f), 0.25f),
                            kStepLufs);
        });
    }
    add("teleportmove", TeleportHum, true);
    add("teleportstart", [] {
        Osc o;
        Buffer b = Make(0.8f, [&](float t) {
            // Three octaves a second: 300 Hz at the start, 600 Hz after a third of a second,
            // nearly 1600 Hz at 0.8 s.
            const float hz = 300 * std::exp2(t * 3);
            return (o.Next(hz) * 0.6f) * Swell(t, 0.05f, 0.6f, 0.06f);
        });
        MixInto(b, Ring(0.8f, MidiToHz(96), {1, 2.76f}, 0.3f), Samples(0.55f), 0.5f);
        return Finish(Reverb(b, 0.75f, 0.3f, 0.3f), 0.5f);
    });
    add("fan", [] { return Finish(Whoosh(0.9f, 400, 1600, 1.2f, 40), 0.6f); });
    for (int i = 1; i <= 2; ++i) {
        const float f = static_cast<float>(i);
        add("jump" + std::to_string(i), [f] {
            Osc o(Wave::Triangle);
            return Finish(
                Make(0.18f,
                     [&](float t) { return o.Next((180 + 30 * f) * (1 + 6 * t)) * Hit(t, 0.005f, 0.05f); }),
                0.5f);
        });
    }
    add("chain", [] {
        Buffer b;
        const float at[] = {0, 0.06f, 0.15f, 0.22f, 0.34f};
        // Five rings at uneven times, the pitch climbing from 1800 to 2720 Hz while the gain falls
        // from 1 to 0.4.
        for (int i = 0; i < 5; ++i)
            MixInto(b, Ring(0.2f, 1800 + 230.0f * static_cast<float>(i), {1, 1.63f, 2.7f}, 0.04f),
                    Samples(at[i]), 1 - 0.15f * static_cast<float>(i));
        return Finish(b, 0.6f);
    });
    const float stairNotes[] = {55, 57, 60, 62, 64};
    for (int i = 1; i <= 5; ++i) {
        // Looked up here because the array is gone once this function returns; names count from 1,
        // so stair1 takes note 55, 196 Hz.
        const float hz = MidiToHz(stairNotes[i - 1]);
        add("stair" + std::to_string(i), [hz, i] {
            return FinishAt(Knock(hz, 0.08f, 900, 50 + static_cast<uint32_t>(i), 0.35f), kStepLufs);
        });
    }
    add("bridge", BridgeCreak, true);
    add("footstep", Footsteps, true);
    add("scale", [] {
        Buffer b;
        // Six ticks 90 ms apart, fading from 1 to 0.5, with a seed apiece so they do not repeat
        // the same noise.
        for (int i = 0; i < 6; ++i)
            MixInto(b, Knock(700, 0.012f, 3000, 60 + static_cast<uint32_t>(i), 0.06f),
                    Samples(0.09f * static_cast<float>(i)), 1 - 0.1f * static_cast<float>(i));
        MixInto(b, Scrape(0.6f, 300, 66), Samples(0.1f), 0.3f);
        return Finish(b, 0.6f);
    });
    add("pickuprock", [] {
        Buffer b = Scrape(0.25f, 700, 70);
        // The knock at 0 gives the sound a hard front, which the scrape's 80 ms attack lacks.
        MixInto(b, Knock(140, 0.03f, 800, 71, 0.15f), 0, 0.6f);
        return Finish(b, 0.6f);
    });
    add("rockup", [] { return Finish(Knock(95, 0.07f, 600, 72, 0.35f), 0.7f); });
    add("bats", BatWings);
    add("heartbeat", Heartbeat);
}

}  // namespace synth
