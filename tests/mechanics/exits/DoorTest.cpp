// The unlocked door's flight away: it stays below the key counter at the top of the screen in every
// window shape, and it is gone in time for the replays' wait after the last key.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mechanics/exits/Door.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

// The highest screen point of the door's meshes (origin bottom-left).
float PictureTop(const SceneObject& door, const Camera& camera) {
    float top = -1e9f;
    std::function<void(const SceneObject&)> corners = [&](const SceneObject& o) {
        if (o.GetComponent<MeshRenderer>())
            for (const float x : {-0.5f, 0.5f})
                for (const float y : {-0.5f, 0.5f})
                    for (const float z : {-0.5f, 0.5f})
                        top = std::max(top, camera.WorldToScreenPoint(o.TransformPoint({x, y, z})).y);
        for (const SceneObject* child : o.Children()) corners(*child);
    };
    corners(door);
    return top;
}

TEST(DoorTest, TheFlightAwayKeepsBelowTheKeyCounterAndEndsInTime) {
    const struct {
        int chapter, level, width, height;
    } cases[] = {{1, 1, 1280, 720},  {1, 1, 450, 800},  {1, 1, 800, 450},
                 {1, 1, 1920, 1080}, {2, 1, 1280, 720}, {3, 1, 450, 800}};
    for (const auto c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.chapter << "-" << c.level << " at " << c.width << "x" << c.height);
        GameWorld game(GameAssets(), FreshFolder("data"));
        game.world.screen.width = c.width;
        game.world.screen.height = c.height;
        ASSERT_TRUE(OpenLevelScene(game, c.chapter, c.level));
        game.Frames(2);
        ASSERT_TRUE(RunUntilPlaying(game));
        game.Seconds(2);  // the camera settles on the level
        const SceneObject* counter = game.world.Find("GameplayHUD/GameplayPanel/KeyCounter");
        const Camera* camera = game.world.MainCamera();
        ASSERT_TRUE(counter && camera && LevelManager::Instance);
        ASSERT_NE(game.world.FindObjectOfType<Door>(), nullptr);
        const float counterBottom = ScreenRectOf(*counter).y;
        LevelManager::Instance->allKeysCollected.Raise();
        int frames = 0;
        for (; frames < 240; ++frames) {
            const Door* door = game.world.FindObjectOfType<Door>();
            if (!door) break;
            EXPECT_LT(PictureTop(door->Owner(), *camera), counterBottom) << "frame " << frames;
            game.Frames(1);
        }
        EXPECT_LT(frames, 240) << "the door is still there";
    }
}

}  // namespace
}  // namespace stepstone::test
