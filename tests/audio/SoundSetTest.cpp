// The shipped sound list against the synthesiser's recipes, the one list of the game's sounds: every
// recipe's clip is there and has its own entry, every clip has its recipe, every name the code asks for
// resolves, and every entry's file decodes, is audible and (for loops) joins without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "tests/GameFixture.h"
#include "tools/synth/Recipes.h"

namespace stepstone::test {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

class SoundSetTest : public ::testing::Test {
  protected:
    SoundSetTest() : game(GameAssets(), FreshFolder("data")) {
        EXPECT_TRUE(game.world.LoadSceneNow("InitScene"));
        game.Frames(1);
        manager = AudioManager::Instance.Get();
    }
    GameWorld game;
    AudioManager* manager = nullptr;
};

TEST_F(SoundSetTest, EveryRecipeHasItsClipAndItsOwnEntry) {
    ASSERT_TRUE(manager) << "the boot scene carries the audio manager";
    const std::filesystem::path folder = GameAssets() / "sounds";
    std::set<std::string> clips;
    for (const auto& file : std::filesystem::directory_iterator(folder)) clips.insert(file.path().filename());
    for (const synth::Recipe& recipe : synth::AllRecipes()) {
        SCOPED_TRACE(recipe.name);
        EXPECT_EQ(clips.erase(recipe.name + ".ogg"), 1u) << "not rendered into sounds/";
        const SoundSO* s = manager->Find(recipe.name);
        ASSERT_TRUE(s) << "no entry in the sound list";
        EXPECT_EQ(Lower(s->clipName), recipe.name) << "an earlier entry shadows it";
        EXPECT_EQ(s->clip, recipe.name + ".ogg");
        EXPECT_EQ(s->loop, recipe.loop);
    }
    for (const std::string& stray : clips) ADD_FAILURE() << stray << " has no recipe";
}

// Scans the game's sources for sound requests with a literal name: PlaySound and StopSound, and the
// audio manager's own unqualified Play and Stop calls. A name built from a stem ("arrow" + digit) shows up as
// its stem, which must still find an entry.
TEST_F(SoundSetTest, EverySoundTheCodeRequestsResolves) {
    ASSERT_TRUE(manager);
    const auto root = std::filesystem::path(STEPSTONE_TEST_DATA).parent_path().parent_path();
    const std::regex request(R"((?:^|[^.>\w])(PlaySound|StopSound|Play|Stop)\(\s*"([^"]*)\")");
    int found = 0;
    for (const char* folder : {"flow", "player", "mechanics", "ui", "audio", "services"}) {
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (file.path().extension() != ".cpp" && file.path().extension() != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), request), end; it != end; ++it) {
                ++found;
                EXPECT_TRUE(manager->Find((*it)[2].str()))
                    << file.path().filename() << ": " << (*it)[1] << " " << (*it)[2] << " finds no sound";
            }
        }
    }
    EXPECT_GE(found, 40) << "the scan must see the requests of the mechanisms, the player and the menus";
}

// The largest step between neighbouring samples inside the clip, ignoring the rarest 0.1 %.
float TypicalLargeStep(const std::vector<int16_t>& s) {
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(float(s[i]) - float(s[i - 1])));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000),
                     steps.end());
    return steps[steps.size() * 999 / 1000];
}

TEST_F(SoundSetTest, EveryEntryDecodesAndLoopsJoinWithoutAClick) {
    ASSERT_TRUE(manager);
    const std::filesystem::path sounds = GameAssets() / "sounds";
    std::uintmax_t bytes = 0;
    std::size_t chapter1Frames = 0;
    for (const SoundSO& s : manager->soundsList) {
        SCOPED_TRACE(s.clip);
        std::string error;
        const std::optional<AudioClip> clip = DecodeAudioClip(sounds / s.clip, &error);
        ASSERT_TRUE(clip) << error;
        bytes += std::filesystem::file_size(sounds / s.clip);
        EXPECT_EQ(clip->channels, 1);
        const auto peak = std::max_element(clip->samples.begin(), clip->samples.end(),
                                           [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 3000) << "audible";
        if (s.clipName == "chapter_1") chapter1Frames = clip->Frames();
        if (s.clipName == "chapter_1_2") {
            EXPECT_EQ(clip->Frames(), chapter1Frames) << "the two layers keep in step";
        }
        if (!s.loop) continue;
        const float join = std::fabs(float(clip->samples.back()) - float(clip->samples.front()));
        EXPECT_LE(join, std::max(2 * TypicalLargeStep(clip->samples), 300.0f));
    }
    EXPECT_LT(bytes, 3u << 20) << "the sound set stays small";
}

}  // namespace
}  // namespace stepstone::test
