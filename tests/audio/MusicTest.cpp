// The music as shipped: every track runs two minutes or more, in sections that each sound unlike the
// others (a return of the theme is voiced anew), and a long level plays far enough into its track to
// hear the sections change before the track comes round again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/Replay.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "tests/GameFixture.h"
#include "tools/synth/Dsp.h"
#include "tools/synth/Recipes.h"

namespace stepstone::test {
namespace {

constexpr float kShortestTrack = 120;  // seconds
constexpr float kSectionsDifferDb = 1.5f;

const synth::Recipe& MusicRecipe(const std::vector<synth::Recipe>& all, const std::string& name) {
    return *std::find_if(all.begin(), all.end(), [&](const synth::Recipe& r) { return r.name == name; });
}

// The level of each octave band from 110 Hz to 7 kHz over [from, to) seconds of the clip, in dB: a
// coarse picture of which instruments play.
std::vector<float> Bands(const AudioClip& clip, float from, float to) {
    const auto begin = static_cast<std::size_t>(from * clip.sampleRate);
    const auto end = std::min(clip.samples.size(), static_cast<std::size_t>(to * clip.sampleRate));
    std::vector<float> levels;
    for (float centre = 110; centre < 8000; centre *= 2) {
        synth::Filter band;
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const float y = band.Next(clip.samples[i] / 32768.0f, centre, 1.4f).band;
            sum += y * y;
        }
        levels.push_back(10 *
                         std::log10(static_cast<float>(sum / static_cast<double>(end - begin)) + 1e-12f));
    }
    return levels;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

AudioClip Decoded(const std::string& name) {
    std::string error;
    std::optional<AudioClip> clip = DecodeAudioClip(GameAssets() / "sounds" / (name + ".ogg"), &error);
    EXPECT_TRUE(clip) << error;
    return clip ? *clip : AudioClip{};
}

TEST(MusicTest, EveryTrackRunsTwoMinutesInSectionsUnlikeEachOther) {
    const std::vector<synth::Recipe> all = synth::AllRecipes();
    EXPECT_EQ(MusicRecipe(all, "chapter_1").sections, MusicRecipe(all, "chapter_1_2").sections)
        << "the two layers of chapter one change section together";
    int tracks = 0;
    for (const synth::Recipe& r : all) {
        if (!r.music) continue;
        SCOPED_TRACE(r.name);
        ++tracks;
        const AudioClip clip = Decoded(r.name);
        EXPECT_GE(clip.LengthSeconds(), kShortestTrack);
        ASSERT_GE(r.sections.size(), 3u) << "a theme, a contrast and a return";
        std::vector<std::vector<float>> bands;
        for (std::size_t i = 0; i < r.sections.size(); ++i)
            bands.push_back(Bands(clip, r.sections[i],
                                  i + 1 < r.sections.size() ? r.sections[i + 1] : clip.LengthSeconds()));
        for (std::size_t i = 0; i < bands.size(); ++i)
            for (std::size_t j = i + 1; j < bands.size(); ++j)
                EXPECT_GT(Distance(bands[i], bands[j]), kSectionsDifferDb)
                    << "sections " << i << " and " << j << " sound alike";
    }
    EXPECT_EQ(tracks, 6);
}

// The longest solutions of chapter one (its two layers) and of chapter three (the dusk track), with the
// headless audio backend writing down what plays.
TEST(MusicTest, ALongLevelHearsItsTrackChangeSectionBeforeItRepeats) {
    const struct {
        int chapter, level;
        std::vector<std::string> tracks;
    } cases[] = {{1, 10, {"chapter_1", "chapter_1_2"}}, {3, 10, {"horror"}}};
    const std::vector<synth::Recipe> recipes = synth::AllRecipes();
    for (const auto& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " level " + std::to_string(c.level));
        Solution solution;
        std::string error;
        ASSERT_TRUE(solution.Load(ShippedLevelFile(c.chapter, c.level, ".solution"), &error)) << error;
        GameWorld game(GameAssets(), FreshFolder("music-replay"));
        auto recording = std::make_unique<RecordingAudio>();
        const RecordingAudio& audio = *recording;
        game.world.audio = std::move(recording);
        ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
        Replay replay(game.world, solution);
        HeadlessLoop loop(game.world);
        ASSERT_EQ(loop.Run(replay), ReplayStatus::Finished) << replay.Outcome();

        for (const std::string& track : c.tracks) {
            SCOPED_TRACE(track);
            const std::string clip = track + ".ogg";
            ASSERT_TRUE(audio.IsPlaying(clip));
            EXPECT_EQ(audio.Count(clip, RecordingAudio::What::Played), 1) << "started once, never restarted";
            EXPECT_EQ(audio.Count(clip, RecordingAudio::What::Stopped), 0);
            const auto events = audio.Of(clip);
            const auto started = std::find_if(
                events.begin(), events.end(),
                [](const RecordingAudio::Event& e) { return e.what == RecordingAudio::What::Played; });
            ASSERT_NE(started, events.end());
            const float heard = static_cast<float>(game.world.time.time - started->time);
            const std::vector<float>& sections = MusicRecipe(recipes, track).sections;
            const auto reached =
                std::count_if(sections.begin(), sections.end(), [&](float s) { return s < heard; });
            EXPECT_GE(reached, 2) << heard << " s of the track heard";
            EXPECT_LT(heard, Decoded(track).LengthSeconds()) << "it came round again";
        }
    }
}

}  // namespace
}  // namespace stepstone::test
