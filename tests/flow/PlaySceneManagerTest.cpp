// A piece that needs a play-scene manager says once when the scene lacks it, and nothing when it is there.

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameManager.h"
#include "mechanics/projectiles/Cannon.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

long Said(const std::vector<std::string>& errors, const std::string& text) {
    return std::count_if(errors.begin(), errors.end(),
                         [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

TEST(PlaySceneManagerTest, AMissingManagerIsSaidOnceByThePieceThatNeedsIt) {
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "with a game manager" : "without one");
        GameWorld game(GameAssets(), FreshFolder("data"));
        if (withManager) game.world.CreateObject("GameManager")->AddComponent<GameManager>();
        game.world.CreateObject("Cannon")->AddComponent<Cannon>();
        game.Frames(5);
        EXPECT_EQ(Said(game.errors, "object 'Cannon': no GameManager in the scene: Cannon"),
                  withManager ? 0 : 1);
    }
}

}  // namespace
}  // namespace stepstone::test
