// The mix as the game plays it: each shipped clip measured (loudness, peak, length) at its sound-list
// volume. Nothing clips, the music sits well under the effects so the key, the door and the finish
// come through, and the variants of one sound (and every step of the character) are heard at one level. The
// table is the sound set's loudness report (tools/synth/render.sh --report).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "tests/GameFixture.h"
#include "tools/synth/Loudness.h"
#include "tools/synth/Recipes.h"

namespace stepstone::test {
namespace {

constexpr float kClipDb = -0.3f;  // a decoded peak above this has hit (or nearly hit) full scale
constexpr float kMusicUnderMin = 6, kMusicUnderMax = 10;
constexpr float kKindSpreadDb = 3;

struct Clip {
    std::string name;
    bool music = false;
    std::vector<float> samples;  // decoded, at the entry's volume
    synth::Level file, played;
};

std::vector<float> Decoded(const std::filesystem::path& file, float gain, int* rate) {
    std::string error;
    const std::optional<AudioClip> clip = DecodeAudioClip(file, &error);
    EXPECT_TRUE(clip) << error;
    if (!clip) return {};
    *rate = clip->sampleRate;
    std::vector<float> out(clip->samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = clip->samples[i] / 32768.0f * gain;
    return out;
}

// The name without its variant digits: "arrow3" is an "arrow".
std::string Kind(const std::string& name) {
    std::string stem = name;
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
    return stem;
}

TEST(SoundMixTest, NothingClipsMusicSitsUnderTheEffectsAndVariantsMatch) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_TRUE(manager);

    std::vector<Clip> clips;
    int rate = 22050;
    for (const synth::Recipe& r : synth::AllRecipes()) {
        const SoundSO* s = manager->Find(r.name);
        ASSERT_TRUE(s) << r.name;
        const auto file = GameAssets() / "sounds" / s->clip;
        Clip& c = clips.emplace_back();
        c.name = r.name;
        c.music = r.music;
        c.file = synth::Measure(Decoded(file, 1, &rate), rate);
        c.samples = Decoded(file, s->volume, &rate);
        c.played = synth::Measure(c.samples, rate);
    }
    auto find = [&](const std::string& name) {
        return std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == name; });
    };
    // Chapter one's two layers always play together: they are heard as one.
    if (find("chapter_1") != clips.end() && find("chapter_1_2") != clips.end()) {
        Clip both{"chapter_1 + chapter_1_2", true, find("chapter_1")->samples, {}, {}};
        const std::vector<float>& layer = find("chapter_1_2")->samples;
        both.samples.resize(std::max(both.samples.size(), layer.size()), 0);
        for (std::size_t i = 0; i < layer.size(); ++i) both.samples[i] += layer[i];
        both.played = both.file = synth::Measure(both.samples, rate);
        clips.push_back(std::move(both));
    }

    std::vector<float> effects;
    for (const Clip& c : clips)
        if (!c.music) effects.push_back(c.played.loudness);
    ASSERT_FALSE(effects.empty());
    std::nth_element(effects.begin(), effects.begin() + static_cast<std::ptrdiff_t>(effects.size() / 2),
                     effects.end());
    const float median = effects[effects.size() / 2];

    std::printf("%-24s %8s %8s %8s %9s\n", "clip", "seconds", "peak dB", "LUFS", "in play");
    for (const Clip& c : clips)
        std::printf("%-24s %8.2f %8.1f %8.1f %9.1f\n", c.name.c_str(), c.file.seconds, c.file.peakDb,
                    c.file.loudness, c.played.loudness);
    std::printf("effects' median in play: %.1f LUFS\n", median);

    std::map<std::string, std::vector<const Clip*>> kinds;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.played.peakDb, kClipDb) << "clips in play";
        EXPECT_LT(c.file.peakDb, kClipDb) << "clips in the file";
        const bool oneLayer = c.name == "chapter_1" || c.name == "chapter_1_2";
        if (c.music && !oneLayer) {
            EXPECT_LE(c.played.loudness, median - kMusicUnderMin) << "music over the effects";
            EXPECT_GE(c.played.loudness, median - kMusicUnderMax) << "music lost under the effects";
        }
        if (!c.music) {
            kinds[Kind(c.name)].push_back(&c);
            if (c.name == "footstep" || c.name == "bridge" || Kind(c.name) == "stair" ||
                Kind(c.name) == "ladder")
                kinds["steps"].push_back(&c);
        }
    }
    for (const auto& [kind, members] : kinds) {
        if (members.size() < 2) continue;
        const auto [quiet, loud] = std::minmax_element(
            members.begin(), members.end(),
            [](const Clip* a, const Clip* b) { return a->played.loudness < b->played.loudness; });
        EXPECT_LE((*loud)->played.loudness - (*quiet)->played.loudness, kKindSpreadDb)
            << kind << ": " << (*quiet)->name << " and " << (*loud)->name;
    }
}

}  // namespace
}  // namespace stepstone::test
