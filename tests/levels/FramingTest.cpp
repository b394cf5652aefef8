// Every shipped level, once it has risen, fills the space the HUD leaves it on every window shape: whole,
// and wide (portrait) or tall (landscape) enough that the character and the pieces read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

struct Window {
    int width, height;
};

class FramingTest : public ::testing::TestWithParam<Window> {};

// The space between the HUD's button row above and its context and speed-up buttons below, from the
// HUD's own layout.
ScreenRect FreeArea(const World& world) {
    const SceneObject& panel = *world.Find("GameplayHUD/GameplayPanel");
    auto rect = [&](const char* button) { return ScreenRectOf(*panel.FindChild(button)); };
    float top = static_cast<float>(world.screen.height), bottom = 0;
    for (const char* button : {"PauseButton", "KeyCounter", "SettingsButton"})
        top = std::min(top, rect(button).y);
    for (const char* button : {"ContextButtons", "SpeedUpButton"})
        bottom = std::max(bottom, rect(button).y + rect(button).height);
    const float side = rect("PauseButton").x;
    return {side, bottom, static_cast<float>(world.screen.width) - 2 * side, top - bottom};
}

TEST_P(FramingTest, EveryLevelFillsTheSpaceBetweenTheHudBands) {
    const Window window = GetParam();
    GameWorld game(GameAssets(), FreshFolder("data"));
    game.world.screen.width = window.width;
    game.world.screen.height = window.height;
    const bool portrait = window.height > window.width;
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    ASSERT_TRUE(DataManager::Instance);
    int levels = 0;
    for (int chapter = 1; chapter <= 4; ++chapter)
        for (int level = 1; std::filesystem::exists(ShippedLevelFile(chapter, level, ".json")); ++level) {
            SCOPED_TRACE("chapter " + std::to_string(chapter) + " level " + std::to_string(level));
            DataManager& data = *DataManager::Instance;
            data.isPlayingAgain = true;
            data.chapterCountAgain = chapter;
            data.levelCountAgain = level;
            ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
            for (int frame = 0; frame < 60 * 15 && GameManager::Instance->gameState != GameState::Playing;
                 ++frame)
                game.Frames(1);
            ASSERT_EQ(GameManager::Instance->gameState, GameState::Playing);
            game.Seconds(1);  // the build-up's camera eases back to the level view
            ++levels;

            const Camera& camera = *game.world.MainCamera();
            // As built: pieces that a switch raises later wait below until then.
            ASSERT_TRUE(CameraController::Instance->FramedBounds());
            const Bounds bounds = *CameraController::Instance->FramedBounds();
            float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p = camera.WorldToScreenPoint({corner & 1 ? bounds.max.x : bounds.min.x,
                                                          corner & 2 ? bounds.max.y : bounds.min.y,
                                                          corner & 4 ? bounds.max.z : bounds.min.z});
                left = std::min(left, p.x), right = std::max(right, p.x);
                low = std::min(low, p.y), high = std::max(high, p.y);
            }
            const ScreenRect free = FreeArea(game.world);
            constexpr float slack = 2;  // pixels
            EXPECT_GE(left, free.x - slack);
            EXPECT_LE(right, free.x + free.width + slack);
            EXPECT_GE(low, free.y - slack);
            EXPECT_LE(high, free.y + free.height + slack);
            if (portrait)
                EXPECT_GE(right - left, 0.8f * free.width);
            else
                EXPECT_GE(high - low, 0.7f * free.height);
        }
    EXPECT_GE(levels, 10);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Windows, FramingTest,
                         ::testing::Values(Window{450, 800}, Window{800, 450}, Window{320, 900},
                                           Window{1920, 1080}),
                         [](const ::testing::TestParamInfo<Window>& window) {
                             return std::to_string(window.param.width) + "x" +
                                    std::to_string(window.param.height);
                         });

}  // namespace
}  // namespace stepstone::test
