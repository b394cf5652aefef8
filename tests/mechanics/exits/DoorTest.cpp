// The unlocked door's flight away: it stays clear of the HUD's top band (the key counter, pause,
// settings and the camera buttons) in every window shape, and it is gone in time for the replays' wait after
// the last key.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mechanics/exits/Door.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

// The door's meshes as the camera shows them (origin bottom-left).
ScreenRect Picture(const SceneObject& door, const Camera& camera) {
    // Starts inside out so that the first corner replaces all four values. With no mesh the width
    // and height stay negative, and such a box overlaps nothing.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const SceneObject&)> corners = [&](const SceneObject& o) {
        if (o.GetComponent<MeshRenderer>())
            for (const float x : {-0.5f, 0.5f})
                for (const float y : {-0.5f, 0.5f})
                    for (const float z : {-0.5f, 0.5f}) {
                        // Takes each mesh as a unit cube around its own origin. All eight corners
                        // are projected because rotation and perspective can make any of them the
                        // outermost.
                        const Vec3 s = camera.WorldToScreenPoint(o.TransformPoint({x, y, z}));
                        left = std::min(left, s.x), right = std::max(right, s.x);
                        bottom = std::min(bottom, s.y), top = std::max(top, s.y);
                    }
        for (const SceneObject* child : o.Children()) corners(*child);
    };
    corners(door);
    return {left, bottom, right - left, top - bottom};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: a box from 0 to
// 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(DoorTest, TheFlightAwayKeepsOutOfTheTopBandAndEndsInTime) {
    const struct {
        int chapter, level, width, height;
    } cases[] = {{1, 1, 1280, 720},  {1, 1, 450, 800},  {1, 1, 800, 450},
                 {1, 1, 1920, 1080}, {2, 1, 1280, 720}, {3, 1, 450, 800}};
    for (const auto c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.chapter << "-" << c.level << " at " << c.width << "x" << c.height);
        GameWorld game(GameAssets(), FreshFolder("data"));
        // The window shape is set before the scene opens, so the HUD and camera start out with it.
        game.world.screen.width = c.width;
        game.world.screen.height = c.height;
        ASSERT_TRUE(OpenLevelScene(game, c.chapter, c.level));
        game.Frames(2);
        ASSERT_TRUE(RunUntilPlaying(game));
        game.Seconds(2);  // the camera settles on the level
        const Camera* camera = game.world.MainCamera();
        ASSERT_TRUE(camera && LevelManager::Instance);
        ASSERT_NE(game.world.FindObjectOfType<Door>(), nullptr);
        std::vector<std::pair<const char*, ScreenRect>> band;
        for (const char* name :
             {"KeyCounter", "PauseButton", "SettingsButton", "CameraButton", "CameraButton/ZoomButton"})
            if (const SceneObject* o = game.world.Find(std::string("GameplayHUD/GameplayPanel/") + name))
                band.emplace_back(name, ScreenRectOf(*o));
        // Names that are not found are skipped above; without this minimum an empty band would let
        // every frame pass.
        ASSERT_GE(band.size(), 3u);
        // Raises the event directly, so the door unlocks without any key being collected.
        LevelManager::Instance->allKeysCollected.Raise();
        int frames = 0;
        for (; frames < 240; ++frames) {
            // Looked up anew each frame because the door destroys itself, and a kept pointer would
            // then dangle.
            const Door* door = game.world.FindObjectOfType<Door>();
            if (!door) break;
            const ScreenRect picture = Picture(door->Owner(), *camera);
            for (const auto& [name, r] : band)
                EXPECT_FALSE(Overlap(picture, r)) << name << " at frame " << frames;
            game.Frames(1);
        }
        EXPECT_LT(frames, 240) << "the door is still there";
    }
}

}  // namespace
}  // namespace stepstone::test
