// The level-file check: every shipped level builds through the level manager (which names any part of
// the level contract that is missing), keeps the rules its mechanisms rely on, and rises into play; each
// problem names the level, the object and what is wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/Solution.h"
#include "mechanics/CloudMovement.h"
#include "mechanics/Finish.h"
#include "mechanics/GroundMoveFeature.h"
#include "mechanics/Key.h"
#include "mechanics/MoveAbleGround.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

// Walks depth first, an object before its children, so hits come out in the tree's own order. That
// order carries through to the list of problems, which one test compares entry by entry. One
// GetComponent call per object adds at most one hit for it, and `found` is appended to, not
// cleared.
template <class T>
void CollectAll(const SceneObject& object, std::vector<const T*>& found) {
    if (const T* component = object.GetComponent<T>()) found.push_back(component);
    for (const SceneObject* child : object.Children()) CollectAll(*child, found);
}

// The root itself is searched too, not just what lies below it.
template <class T>
std::vector<const T*> AllIn(const SceneObject& level) {
    std::vector<const T*> found;
    CollectAll(level, found);
    return found;
}

// Tolerates the rounding of float positions: 2.00005 counts as whole, 2.5 does not. Rounding goes
// to the nearest unit, so 2.99995 and -3 pass as well.
bool Whole(float v) {
    return std::fabs(v - std::round(v)) < 1e-4f;
}

// What a built level breaks of the rules its pieces rely on, beyond the parts the level manager checks.
std::vector<std::string> LevelProblems(const SceneObject& level, const World& world) {
    std::vector<std::string> problems;
    // Problems are gathered, not stopped at the first, so one run lists everything wrong with a
    // level. The path is taken relative to the level.
    auto problem = [&](const SceneObject& object, const std::string& what) {
        problems.push_back("object '" + object.PathFrom(&level) + "': " + what);
    };
    const SceneObject* exit = level.FindChild("Finish");
    if (!exit || !exit->GetComponent<Finish>()) problem(level, "needs a direct child 'Finish' with a Finish");
    // Keys are optional: without the folder there is nothing to check. A folder that exists but is
    // empty is reported, since it holds no key to collect.
    if (const SceneObject* keys = level.FindChild("Features/Keys")) {
        if (keys->ChildCount() == 0) problem(*keys, "no key: the door would never open");
        for (const SceneObject* key : keys->Children())
            if (!key->GetComponent<Key>()) problem(*key, "a key needs a Key");
    }
    // Only direct children are checked, by their position relative to BaseGround. A movable block
    // placed there must rest on the grid as well.
    if (const SceneObject* ground = level.FindChild("BaseGround"))
        for (const SceneObject* block : ground->Children())
            if (!Whole(block->localPosition.x) || !Whole(block->localPosition.y) ||
                !Whole(block->localPosition.z))
                problem(*block, "a ground block stands off the whole-unit grid");

    // Looked up by tag across the whole world, which is why the world is passed in. A block that
    // has MoveAbleGround but lacks the tag does not count here, so a mistagged block can also
    // bring up the button problem below.
    const bool changesGround = world.FindWithTag("MoveableGround") || world.FindWithTag("Detonator");
    for (const GroundMoveFeature* button : AllIn<GroundMoveFeature>(level)) {
        if (!button->groundToMove) problem(button->Owner(), "GroundMoveFeature.groundToMove: not set");
        if (!changesGround)
            problem(button->Owner(),
                    "a floor button needs a movable block in its level, or the risen block "
                    "never joins the walkable area");
    }
    for (const MoveAbleGround* block : AllIn<MoveAbleGround>(level)) {
        const SceneObject& o = block->Owner();
        // The flags are added as numbers to count them: 0 means the block has no axis, 2 or 3 that
        // its axes conflict.
        const int axes = int(block->mMoveUpAndDownOnly) + int(block->mMoveLeftAndRightOnly) +
                         int(block->mMoveForwardAndBackOnly);
        if (axes != 1) problem(o, "MoveAbleGround: needs exactly one axis flag");
        // The size is tested first, so the two index reads happen only when both entries exist.
        if (block->maxDistance.size() != 2 || !block->maxDistance[0] || !block->maxDistance[1])
            problem(o, "MoveAbleGround.maxDistance: needs two limit markers");
        // The partner matters only for a double block; a single one may leave it unset.
        if (block->isDouble && !block->otherMoveable) problem(o, "MoveAbleGround.otherMoveable: not set");
        if (o.tag != "MoveableGround") problem(o, "a movable block is tagged 'MoveableGround'");
        if (o.layer != world.NameToLayer("Ground")) problem(o, "a movable block is on the 'Ground' layer");
        if (!o.FindChild("Sprites") || o.FindChild("Sprites")->ChildCount() == 0)
            problem(o, "a movable block needs 'Sprites' with at least one sprite");
    }
    return problems;
}

struct ShippedLevel {
    int chapter = 0;
    int level = 0;
};

// Picks levels by their template, not by their solution as ShippedSolutions does. A level shipped
// without a solution therefore still gets its cases, and fails where the solution is loaded
// instead of dropping out unnoticed.
std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> found;
    for (int chapter = 1; chapter <= 4; ++chapter)
        for (int level = 1; level <= DataManager::LevelsPerChapter; ++level)
            if (fs::exists(ShippedLevelFile(chapter, level, ".json"))) found.push_back({chapter, level});
    return found;
}

// GoogleTest needs unique case names of letters, digits and underscores; {2, 5} becomes
// "Chapter_2_Level_5".
std::string LevelName(const ::testing::TestParamInfo<ShippedLevel>& shipped) {
    return "Chapter_" + std::to_string(shipped.param.chapter) + "_Level_" + std::to_string(shipped.param.level);
}

class LevelFile : public ::testing::TestWithParam<ShippedLevel> {};

// InitScene comes first because DataManager::Instance is used right after it. The chapter and
// level must be written there before PlayScene loads, since that is where the level gets built.
TEST_P(LevelFile, KeepsTheLevelContractAndBuildsUpIntoPlay) {
    const auto [chapter, level] = GetParam();
    const std::string path = LevelManager::LevelPath(chapter, level);
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    DataManager::Instance->chapterCount = chapter;
    DataManager::Instance->levelCount = level;
    ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
    game.Frames(1);
    // Logged errors are reported before the assertion below, which ends the test; otherwise the
    // reason for a failed build would be lost.
    for (const std::string& error : game.errors) ADD_FAILURE() << error;
    ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->currentLevel) << path << " was not built";
    for (const std::string& problem : LevelProblems(*LevelManager::Instance->currentLevel, game.world))
        ADD_FAILURE() << path << ": " << problem;

    // Errors up to here are already reported; remembering the count keeps them from being listed
    // again after the wait.
    const std::size_t errorsBefore = game.errors.size();
    // The wait ends after 3600 frames, so a level that gets stuck fails the check below instead of
    // hanging the run.
    for (int frames = 0; GameManager::Instance->gameState != GameState::Playing && frames < 60 * 60; ++frames)
        game.Frames(1);
    EXPECT_EQ(GameManager::Instance->gameState, GameState::Playing) << path << " never comes into play";
    for (std::size_t i = errorsBefore; i < game.errors.size(); ++i) ADD_FAILURE() << game.errors[i];

    // The solution is only loaded here, not played. Comparing its chapter and level catches a file
    // copied from another level and not renumbered.
    Solution solution;
    std::string error;
    EXPECT_TRUE(solution.Load(ShippedLevelFile(chapter, level, ".solution"), &error)) << error;
    EXPECT_EQ(solution.chapter, chapter) << path << ".solution names another chapter";
    EXPECT_EQ(solution.level, level) << path << ".solution names another level";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFile, ::testing::ValuesIn(ShippedLevels()),
                         LevelName);

// The start view of every level in the window shapes players use: the whole play area on screen, and no
// cloud anywhere in its drift able to come between the camera and the play area.
struct WindowShape {
    int width, height;
};
// Width over height runs from about 0.36 (320x900) to 1.78. The two landscape shapes share that
// last ratio and differ only in size.
constexpr WindowShape kWindowShapes[] = {{450, 800}, {800, 450}, {320, 900}, {1920, 1080}};

// Whether the segment from `from` to `to` passes through the box (slab test).
bool SegmentCrosses(Vec3 from, Vec3 to, const Bounds& box) {
    // The part of the segment inside the box so far, as fractions of its length: 0 at `from`, 1 at
    // `to`. Starting at 0 and 1 ignores boxes beyond either end.
    float enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        // Nearly parallel to this pair of faces, so dividing by d is avoided. Outside them the
        // segment misses the box; between them this axis sets no limit.
        if (std::fabs(d) < 1e-6f) {
            if (from[k] < box.min[k] || from[k] > box.max[k]) return false;
            continue;
        }
        // From 0 to 10 with a box from 4 to 6 this gives 0.4 and 0.6. Going from 10 to 0 gives 0.6
        // and 0.4, hence the swap.
        float a = (box.min[k] - from[k]) / d, b = (box.max[k] - from[k]) / d;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // A box from 12 to 14 on that 0 to 10 segment enters at 1.2, past the end at 1, and is
        // missed. Equal values pass, so a mere touch counts as crossing.
        if (enter > leave) return false;
    }
    return true;
}

// Sight lines from the eye to a grid of points over the play area's box.
bool BlocksTheView(Vec3 eye, const Bounds& area, const Bounds& obstacle) {
    // Six steps give seven points per axis with both faces included, so up to 343 sight lines are
    // tried.
    constexpr int steps = 6;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                // The casts matter: integer division would give 0 for every step but the last.
                const Vec3 t{static_cast<float>(i) / steps, static_cast<float>(j) / steps,
                             static_cast<float>(k) / steps};
                const Vec3 p{area.min.x + (area.max.x - area.min.x) * t.x, area.min.y + (area.max.y - area.min.y) * t.y,
                             area.min.z + (area.max.z - area.min.z) * t.z};
                if (SegmentCrosses(eye, p, obstacle)) return true;
            }
    return false;
}

// The box a cloud can ever fill: its drift box grown by the cloud's own reach.
Bounds CloudReach(const CloudMovement& cloud) {
    // A cloud without a drift box starts from a box of no size at its own position.
    Bounds reach = cloud.movementCollider ? cloud.movementCollider->WorldBounds()
                                          : Bounds{cloud.Owner().Position(), cloud.Owner().Position()};
    const float extent = 2 * CloudMovement::RegrownScale;  // a cloud's puffs span about two units at full size
    // The extent is added on both sides, so the box grows by twice the extent along each axis.
    reach.min -= Vec3::One() * extent;
    reach.max += Vec3::One() * extent;
    return reach;
}

class LevelView : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(LevelView, ShowsTheWholePlayAreaWithNothingInFrontForEveryWindowShape) {
    const auto [chapter, level] = GetParam();
    const std::string path = LevelManager::LevelPath(chapter, level);
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    DataManager::Instance->chapterCount = chapter;
    DataManager::Instance->levelCount = level;
    ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
    // The view is measured only once play has begun, after the level's build-up.
    for (int frames = 0; GameManager::Instance->gameState != GameState::Playing && frames < 60 * 60; ++frames)
        game.Frames(1);
    ASSERT_EQ(GameManager::Instance->gameState, GameState::Playing) << path;
    const Bounds area = LevelManager::Instance->PlayAreaBounds();
    const Camera* camera = game.world.MainCamera();
    ASSERT_NE(camera, nullptr);

    for (const WindowShape shape : kWindowShapes) {
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        // A frame has to run after the resize, so that the camera can respond to the new shape
        // before corners are projected.
        game.Frames(1);
        const std::string where = path + " in " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` choose min or max for x, y and z: corner 5 is binary 101,
            // giving max x, min y, max z.
            const Vec3 p{corner & 1 ? area.max.x : area.min.x, corner & 2 ? area.max.y : area.min.y,
                         corner & 4 ? area.max.z : area.min.z};
            const Vec3 s = camera->WorldToScreenPoint(p);
            // Checked apart from x and y, because a point behind the camera can still project to a
            // spot within the screen.
            EXPECT_GT(s.z, 0) << where << ": a corner of the play area is behind the camera";
            EXPECT_TRUE(s.x >= 0 && s.x <= static_cast<float>(shape.width) && s.y >= 0 &&
                        s.y <= static_cast<float>(shape.height))
                << where << ": the play area's corner (" << p.x << ", " << p.y << ", " << p.z
                << ") is off screen at (" << s.x << ", " << s.y << ")";
        }
        for (const CloudMovement* cloud : game.world.FindObjectsOfType<CloudMovement>())
            EXPECT_FALSE(BlocksTheView(camera->Owner().Position(), area, CloudReach(*cloud)))
                << where << ": '" << cloud->Owner().name << "' can drift between the camera and the level";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelView, ::testing::ValuesIn(ShippedLevels()),
                         LevelName);

// The check itself: a level that breaks each rule is told about each of them, by object.
TEST(LevelFilesTest, NamesEachBrokenRuleAndItsObject) {
    // The level is instantiated directly, without the level manager or any frames, so
    // LevelProblems sees it just as its file describes it.
    GameWorld game(FlowAssets(), FreshFolder("data"));
    SceneObject* level = game.world.Instantiate("Levels/Unfinished");
    ASSERT_NE(level, nullptr) << (game.errors.empty() ? "" : game.errors.front());
    // The comparison covers order as well as text: exit, keys, ground blocks, buttons, then
    // movable blocks. Reordering or rewording the checks in LevelProblems means updating this
    // list.
    const std::vector<std::string> expected = {
        "object 'Unfinished': needs a direct child 'Finish' with a Finish",
        "object 'Unfinished/Features/Keys/Key 1': a key needs a Key",
        "object 'Unfinished/BaseGround/Block 2': a ground block stands off the whole-unit grid",
        "object 'Unfinished/Features/Button': a floor button needs a movable block in its level, or the "
        "risen "
        "block never joins the walkable area",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround: needs exactly one axis flag",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.maxDistance: needs two limit markers",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.otherMoveable: not set",
        "object 'Unfinished/BaseGround/Lift': a movable block is tagged 'MoveableGround'",
        "object 'Unfinished/BaseGround/Lift': a movable block needs 'Sprites' with at least one sprite",
    };
    EXPECT_EQ(LevelProblems(*level, game.world), expected);
}

}  // namespace
}  // namespace stepstone::test
