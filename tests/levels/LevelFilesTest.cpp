// The level-file check: every shipped level builds through the level manager (which names any part of
// the level contract that is missing), keeps the rules its mechanisms rely on, and rises into play; each
// problem names the level, the object and what is wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/Solution.h"
#include "mechanics/ambient/CloudMovement.h"
#include "mechanics/blocks/GroundMoveFeature.h"
#include "mechanics/blocks/MoveAbleGround.h"
#include "mechanics/exits/Finish.h"
#include "mechanics/exits/Key.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/lasers/LaserReflectTrigger.h"
#include "mechanics/projectiles/Cannon.h"
#include "mechanics/projectiles/Crossbow.h"
#include "mechanics/traps/Detonator.h"
#include "mechanics/traps/Hammer.h"
#include "mechanics/traps/SpikesTrigger.h"
#include "mechanics/traversal/Bridge.h"
#include "mechanics/traversal/Chain.h"
#include "mechanics/traversal/ChainTrigger.h"
#include "mechanics/traversal/Fan.h"
#include "mechanics/traversal/Ladder.h"
#include "mechanics/traversal/Stairs.h"
#include "mechanics/traversal/Teleport.h"
#include "mechanics/weights/DragableObject.h"
#include "mechanics/weights/ObjectChecker.h"
#include "mechanics/weights/ObjectGrabber.h"
#include "mechanics/weights/ScaleWeight.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Render.h"
#include "player/CameraController.h"
#include "tests/PlaySceneFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

template <class T>
void CollectAll(const SceneObject& object, std::vector<const T*>& found) {
    if (const T* component = object.GetComponent<T>()) found.push_back(component);
    for (const SceneObject* child : object.Children()) CollectAll(*child, found);
}

template <class T>
std::vector<const T*> AllIn(const SceneObject& level) {
    std::vector<const T*> found;
    CollectAll(level, found);
    return found;
}

// What a built level breaks of the rules of the level as a whole, beyond the parts the level manager
// checks.
std::vector<std::string> LevelProblems(const SceneObject& level) {
    // Findings are gathered as text instead of asserted here, so the shipped-level test can report
    // each one as its own failure and the tests with broken levels can compare the whole list. An
    // empty list means that none of these rules is broken.
    std::vector<std::string> problems;
    // The path starts with the level's own name, so a problem of the level itself reads "object
    // 'Unfinished': ..." and one deeper down reads "object 'Unfinished/Features/Keys/Key 1': ...".
    // The expected lists below depend on this exact form.
    auto problem = [&](const SceneObject& object, const std::string& what) {
        problems.push_back("object '" + object.PathFrom(&level) + "': " + what);
    };
    // A missing exit and an exit without its component give the same message, and it is reported
    // on the level because there may be no exit object to name.
    const SceneObject* exit = level.FindChild("Finish");
    if (!exit || !exit->GetComponent<Finish>()) problem(level, "needs a direct child 'Finish' with a Finish");
    // Keys are optional: a level without 'Features/Keys' passes. Once that object exists it must
    // hold at least one child, and each direct child must carry a Key, so helper objects cannot be
    // parked beside the keys.
    if (const SceneObject* keys = level.FindChild("Features/Keys")) {
        if (keys->ChildCount() == 0) problem(*keys, "no key: the door would never open");
        for (const SceneObject* key : keys->Children())
            if (!key->GetComponent<Key>()) problem(*key, "a key needs a Key");
    }
    // GroundBlockProblem answers with an empty string for a sound block, so a block adds at most
    // one line here, even if it breaks several rules. Only direct children of 'BaseGround' are
    // asked.
    if (const SceneObject* ground = level.FindChild("BaseGround"))
        for (const SceneObject* block : ground->Children())
            if (const std::string why = LevelManager::GroundBlockProblem(*block); !why.empty())
                problem(*block, why);
    return problems;
}

// What the level's pieces break of the rules their classes declare, every object and component of it.
std::vector<std::string> PieceProblems(const SceneObject& level, const World& world) {
    std::vector<std::string> problems;
    // The list doubles as the work queue of a breadth-first walk: it starts with the level's root,
    // and the loop below appends the children of each entry it reaches until no entry is left.
    std::vector<const SceneObject*> all = {&level};
    // The walk goes by index because push_back may move the vector's storage, which would
    // invalidate an iterator or a range-for over 'all'. The size is read again on every pass, so
    // objects appended on the way are visited too.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const SceneObject* child : all[i]->Children()) all.push_back(child);
    // CheckRules calls back with the field and the reason for a broken rule, and the callback adds
    // the object's path and the component's type, giving lines such as "object
    // 'Unfinished/BaseGround/Lift': MoveAbleGround.otherMoveable: not set". One component can add
    // several lines, and one field can appear more than once.
    for (const SceneObject* object : all)
        for (const auto& component : object->Components())
            world.types.CheckRules(*component, [&](std::string_view field, const std::string& what) {
                problems.push_back("object '" + object->PathFrom(&level) + "': " + component->GetTypeName() +
                                   "." + std::string(field) + ": " + what);
            });
    return problems;
}

// The pieces are checked in the order of the level's objects; the tests below list rules by piece.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    // The vector arrives by value, so sorting leaves the caller's list as it was. Sorting both
    // sides makes a comparison ignore order but still notice a missing, extra or repeated line.
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct ShippedLevel {
    int chapter = 0;
    int level = 0;
};

// GoogleTest asks for this list while it registers the tests, before any of them runs, so it must
// not need a running game. It looks only at which level files exist.
std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> found;
    // Every number is tried, so a gap does not end the search: with level 4 absent, level 5 is
    // still found. A chapter beyond 4 needs this bound raised, or its levels get no tests.
    for (int chapter = 1; chapter <= 4; ++chapter)
        for (int level = 1; level <= DataManager::LevelsPerChapter; ++level)
            if (fs::exists(ShippedLevelFile(chapter, level, ".json"))) found.push_back({chapter, level});
    return found;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, hence "Chapter_2_Level_3" for chapter 2, level 3.
std::string LevelName(const ::testing::TestParamInfo<ShippedLevel>& shipped) {
    return "Chapter_" + std::to_string(shipped.param.chapter) + "_Level_" +
           std::to_string(shipped.param.level);
}

class LevelFile : public ::testing::TestWithParam<ShippedLevel> {};

// The checks go from building to playing: first the errors logged while the level is built, then
// the rules of the level and its pieces before it has risen, then the rise itself, and last the
// solution file. Most checks do not stop the test, so a single run can report problems from
// several stages.
TEST_P(LevelFile, KeepsTheLevelContractAndBuildsUpIntoPlay) {
    const auto [chapter, level] = GetParam();
    const std::string path = LevelManager::LevelPath(chapter, level);
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, chapter, level));
    game.Frames(1);
    for (const std::string& error : game.errors) ADD_FAILURE() << error;
    // This one has to stop the test, because the checks below dereference the current level.
    ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->currentLevel) << path << " was not built";
    for (const std::string& problem : LevelProblems(*LevelManager::Instance->currentLevel))
        ADD_FAILURE() << path << ": " << problem;
    for (const std::string& problem : PieceProblems(*LevelManager::Instance->currentLevel, game.world))
        ADD_FAILURE() << path << ": " << problem;

    // The errors logged so far were already reported above. Remembering their count lets the loop
    // after the rise report only the new ones.
    const std::size_t errorsBefore = game.errors.size();
    EXPECT_TRUE(RunUntilPlaying(game)) << path;
    for (std::size_t i = errorsBefore; i < game.errors.size(); ++i) ADD_FAILURE() << game.errors[i];

    Solution solution;
    std::string error;
    // The numbers inside the solution are compared with the level it is stored for, so a solution
    // copied from another level and not renumbered is caught.
    EXPECT_TRUE(solution.Load(ShippedLevelFile(chapter, level, ".solution"), &error)) << error;
    EXPECT_EQ(solution.chapter, chapter) << path << ".solution names another chapter";
    EXPECT_EQ(solution.level, level) << path << ".solution names another level";
}

// The prefix and the name function together give full names such as
// "Shipped/LevelFile.KeepsTheLevelContractAndBuildsUpIntoPlay/Chapter_1_Level_1", which can be
// used to run one level alone.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelFile, ::testing::ValuesIn(ShippedLevels()), LevelName);

// The start view of every level in the window shapes players use: the whole play area on screen, and no
// cloud anywhere in its drift able to come between the camera and the play area.
struct WindowShape {
    int width, height;
};
// The two landscape windows have the same 16:9 proportions and differ only in pixel size, while
// the two portrait ones differ in proportions as well.
constexpr WindowShape kWindowShapes[] = {{450, 800}, {800, 450}, {320, 900}, {1920, 1080}};

// Whether the segment from `from` to `to` passes through the box (slab test).
bool SegmentCrosses(Vec3 from, Vec3 to, const Bounds& box) {
    // Both are fractions of the segment, 0 at 'from' and 1 at 'to', and hold the part that lies
    // inside the slabs tested so far. Starting at 0 and 1 leaves out a box behind the start or
    // beyond the end.
    float enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        // A segment that hardly moves along this axis would make the divisions below blow up. It
        // stays at one coordinate, so it misses the box if that lies outside the slab, and
        // otherwise this axis sets no limit.
        if (std::fabs(d) < 1e-6f) {
            if (from[k] < box.min[k] || from[k] > box.max[k]) return false;
            continue;
        }
        // These are the fractions at which the segment meets the slab's two planes. From 0 to 10
        // with a box from 4 to 6 they are 0.4 and 0.6.
        float a = (box.min[k] - from[k]) / d, b = (box.max[k] - from[k]) / d;
        // A segment running towards smaller values meets the far plane first: from 10 to 0 with a
        // box from 4 to 6 gives a = 0.6 and b = 0.4, which must be swapped before they narrow the
        // range.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // The slabs share no part of the segment, so the remaining axes cannot change the answer.
        // Equal values pass, which means that a segment just touching the box counts as crossing
        // it.
        if (enter > leave) return false;
    }
    return true;
}

// Sight lines from the eye to a grid of points over the play area's box.
bool BlocksTheView(Vec3 eye, const Bounds& area, const Bounds& obstacle) {
    // Six steps give seven points per axis, 343 sight lines in all, and each may be tested against
    // the obstacle. The cost grows with the cube of this number.
    constexpr int steps = 6;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                // The fractions run from 0 to 1 inclusive, so the grid takes in the corners, edges
                // and faces of the area as well as its inside.
                const Vec3 t{static_cast<float>(i) / steps, static_cast<float>(j) / steps,
                             static_cast<float>(k) / steps};
                const Vec3 p{area.min.x + (area.max.x - area.min.x) * t.x,
                             area.min.y + (area.max.y - area.min.y) * t.y,
                             area.min.z + (area.max.z - area.min.z) * t.z};
                // Each sight line ends at its grid point, so an obstacle wholly behind the area
                // does not count, while one that reaches into the area can.
                if (SegmentCrosses(eye, p, obstacle)) return true;
            }
    return false;
}

// The box a cloud can ever fill: its drift box grown by the cloud's own reach.
Bounds CloudReach(const CloudMovement& cloud) {
    // A cloud without a drift box is treated as standing still: its box shrinks to the single
    // point where it is, and the margin below gives it a size.
    Bounds reach = cloud.movementCollider ? cloud.movementCollider->WorldBounds()
                                          : Bounds{cloud.Owner().Position(), cloud.Owner().Position()};
    const float extent =
        2 * CloudMovement::RegrownScale;  // a cloud's puffs span about two units at full size
    // Both corners move outwards by the full extent, so the box becomes twice the extent larger
    // along each axis.
    reach.min -= Vec3::One() * extent;
    reach.max += Vec3::One() * extent;
    return reach;
}

class LevelView : public ::testing::TestWithParam<ShippedLevel> {};

// The level is brought into play once and the window is then resized around it, so every shape is
// judged on the same running game.
TEST_P(LevelView, ShowsTheWholePlayAreaWithNothingInFrontForEveryWindowShape) {
    const auto [chapter, level] = GetParam();
    const std::string path = LevelManager::LevelPath(chapter, level);
    GameWorld game(GameAssets(), FreshFolder("data"));
    ASSERT_TRUE(OpenLevelScene(game, chapter, level));
    ASSERT_TRUE(RunUntilPlaying(game)) << path;
    // Taken once, after the rise, and used for all the window shapes. Measured earlier, the pieces
    // might still have been on their way up.
    const Bounds area = LevelManager::Instance->PlayAreaBounds();
    const Camera* camera = game.world.MainCamera();
    ASSERT_NE(camera, nullptr);

    for (const WindowShape shape : kWindowShapes) {
        game.world.screen.width = shape.width;
        game.world.screen.height = shape.height;
        // The camera needs a frame after the resize to fit its view to the new window. Without it
        // the corners would be projected with the previous shape's framing.
        game.Frames(1);
        const std::string where =
            path + " in " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        // The three bits of the number choose between min and max on x, y and z: corner 5 is
        // binary 101, so it takes max x, min y and max z. A box is convex, so when all eight
        // corners are in front of the camera and on screen, everything between them is too.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? area.max.x : area.min.x, corner & 2 ? area.max.y : area.min.y,
                         corner & 4 ? area.max.z : area.min.z};
            const Vec3 s = camera->WorldToScreenPoint(p);
            // The depth is checked separately because a point behind the camera can still come out
            // with x and y that lie inside the window.
            EXPECT_GT(s.z, 0) << where << ": a corner of the play area is behind the camera";
            EXPECT_TRUE(s.x >= 0 && s.x <= static_cast<float>(shape.width) && s.y >= 0 &&
                        s.y <= static_cast<float>(shape.height))
                << where << ": the play area's corner (" << p.x << ", " << p.y << ", " << p.z
                << ") is off screen at (" << s.x << ", " << s.y << ")";
        }
        // The test uses the whole box a cloud can reach, not its place in this frame, so one frame
        // per window shape is enough and the result does not depend on where the clouds happen to
        // be.
        for (const CloudMovement* cloud : game.world.FindObjectsOfType<CloudMovement>())
            EXPECT_FALSE(BlocksTheView(camera->Owner().Position(), area, CloudReach(*cloud)))
                << where << ": '" << cloud->Owner().name << "' can drift between the camera and the level";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelView, ::testing::ValuesIn(ShippedLevels()), LevelName);

// The check itself: a level that breaks each rule is told about each of them, by object.
TEST(LevelFilesTest, NamesEachBrokenRuleAndItsObject) {
    // The broken level is instantiated straight into the world and checked without running a
    // frame, so the findings describe the level as it was loaded.
    GameWorld game(FlowAssets(), FreshFolder("data"));
    SceneObject* level = game.world.Instantiate("Levels/Unfinished");
    ASSERT_NE(level, nullptr) << (game.errors.empty() ? "" : game.errors.front());
    const std::vector<std::string> expected = {
        "object 'Unfinished': needs a direct child 'Finish' with a Finish",
        "object 'Unfinished/Features/Keys/Key 1': a key needs a Key",
        "object 'Unfinished/BaseGround/Block 2': a ground block stands off the whole-unit grid",
        "object 'Unfinished/Features/Button': GroundMoveFeature.groundToMove: a floor button needs a movable "
        "block in its level, or the "
        "risen "
        "block never joins the walkable area",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.mMoveUpAndDownOnly: needs exactly one axis flag",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.maxDistance: needs two limit markers",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.otherMoveable: not set",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.tag: a movable block is tagged 'MoveableGround'",
        "object 'Unfinished/BaseGround/Lift': MoveAbleGround.spritesParent: a movable block needs 'Sprites' "
        "with at least one sprite",
    };
    // The first three expected lines come from the level-wide check and the others from the
    // pieces' own rules, so the two lists are joined before comparing. The comparison is exact: a
    // newly added rule that this level also breaks fails the test until its line is listed.
    std::vector<std::string> problems = LevelProblems(*level);
    for (std::string& problem : PieceProblems(*level, game.world)) problems.push_back(std::move(problem));
    EXPECT_EQ(Sorted(problems), Sorted(expected));
}

// The carried pieces' rules, each told about by object.
TEST(LevelFilesTest, NamesEachBrokenCarriedPieceRuleAndItsObject) {
    GameWorld game(FlowAssets(), FreshFolder("data"));
    SceneObject* level = game.world.Instantiate("Levels/UnfinishedPieces");
    ASSERT_NE(level, nullptr) << (game.errors.empty() ? "" : game.errors.front());
    const std::string pan = "object 'UnfinishedPieces/Features/Pan': ";
    const std::string otherPan = "object 'UnfinishedPieces/Features/Other Pan': ";
    // Both pans lack a stop, so they share this text. On the first pan it comes on top of "not
    // set" for the same field, which shows that the two rules are reported independently.
    const std::string noStop =
        "ScaleWeight.finalPosition: no stop tagged 'WeightTrigger' on the pan's way: its rider is never let "
        "off";
    const std::vector<std::string> expected = {
        pan + "ScaleWeight.otherWeight: not set",
        pan + "ScaleWeight.initialPosition: not set",
        pan + "ScaleWeight.finalPosition: not set",
        pan + noStop,
        otherPan + "ScaleWeight.otherWeight: the partner is not a pan",
        otherPan + noStop,
        "object 'UnfinishedPieces/Features/Dish': ObjectChecker.objectToRaiseUp: not set",
        "object 'UnfinishedPieces/Features/Dish': ObjectChecker.objectType: no piece of this colour in the "
        "level",
        "object 'UnfinishedPieces/Features/Orb': ObjectGrabber.objectType: no receptacle of this colour in "
        "the level",
        "object 'UnfinishedPieces/Features/Lift Tile': DragableObject.minY: above maxY",
    };
    // Only the pieces' rules are compared here, so whatever this small level lacks as a whole,
    // such as an exit, plays no part.
    EXPECT_EQ(Sorted(PieceProblems(*level, game.world)), Sorted(expected));
}

// The night pieces' rules, each broken once in a small level; the level still builds and runs, and
// each piece says at run time what it misses.
TEST(LevelFilesTest, NamesEachBrokenNightPieceAndItsObject) {
    GameWorld game(FlowAssets(), FreshFolder("data"));
    SceneObject* level = game.world.Instantiate("Levels/UnfinishedNight");
    ASSERT_NE(level, nullptr) << (game.errors.empty() ? "" : game.errors.front());
    const std::vector<std::string> expected = {
        "object 'UnfinishedNight/Features/Ladder': Ladder.targets: not set",
        "object 'UnfinishedNight/Features/Ladder': Ladder.downStartPosition: not set",
        "object 'UnfinishedNight/Features/Teleport': Teleport.target: not set",
        "object 'UnfinishedNight/Features/Fan': Fan.landingPoint: a fan needs a child 'LandingPoint'",
        "object 'UnfinishedNight/Features/Chain': Chain.endTarget: not set",
        "object 'UnfinishedNight/Features/Chain': Chain.children: a chain needs a child ChainTrigger without "
        "isStart, its "
        "end",
        "object 'UnfinishedNight/Features/Laser': LaserManager.mLineRenderer: an emitter needs a "
        "LineRenderer",
        "object 'UnfinishedNight/Features/Laser': LaserManager.maxBounce: below 1",
        "object 'UnfinishedNight/Features/Mirror/Reach': LaserReflectTrigger.laserReflectParent: its mirror "
        "'Mirror' needs a collider",
        "object 'UnfinishedNight/Features/Mirror/Reach': LaserReflectTrigger.laserReflectParent: its mirror "
        "'Mirror' is on no layer the level's "
        "emitters "
        "bounce off",
        "object 'UnfinishedNight/Features/Stairs/Trigger': Stairs.stairStep: stairs need a step 'StairStep5' "
        "beside their "
        "trigger",
        "object 'UnfinishedNight/Features/Stairs/Trigger': Stairs.stairStep: stairs need a movable block in "
        "their level, or "
        "the "
        "risen steps never join the walkable area",
    };
    EXPECT_EQ(Sorted(PieceProblems(*level, game.world)), Sorted(expected));
    // The rule check above only reads the level. These frames let the pieces run, so that they log
    // what they miss.
    game.Frames(2);
    // Only some of the fields listed above are looked for here. The quotes are part of the
    // searched text, so a message must name exactly this class and field.
    for (const char* field : {"'Ladder.targets'", "'Teleport.target'", "'Fan.landingPoint'",
                              "'Chain.endTarget'", "'LaserManager.mLineRenderer'", "'Stairs.stairStep'",
                              "'LaserReflectTrigger.laserReflectParent'", "'Chain.children'"}) {
        bool logged = false;
        // Any error containing the field will do, whatever its order or the rest of its wording,
        // and other errors in the log do not fail the test.
        for (const std::string& error : game.errors)
            logged = logged || error.find(field) != std::string::npos;
        EXPECT_TRUE(logged) << field << " is logged at run time";
    }
}

// The castle pieces' rules, each broken once; the level still builds and runs, and the shooters and the
// detonator say at run time what they miss.
TEST(LevelFilesTest, NamesEachBrokenCastlePieceAndItsObject) {
    GameWorld game(FlowAssets(), FreshFolder("data"));
    SceneObject* level = game.world.Instantiate("Levels/UnfinishedCastle");
    ASSERT_NE(level, nullptr) << (game.errors.empty() ? "" : game.errors.front());
    // The comparison covers the wording too, so changing a rule's message means changing it here.
    // Adjacent string literals are joined by the compiler, so a line split in two is still a
    // single entry.
    const std::vector<std::string> expected = {
        "object 'UnfinishedCastle/Features/Lever': SpikesTrigger.spikes: no spike field, the lever only "
        "tilts",
        "object 'UnfinishedCastle/Features/Lever': SpikesTrigger.switchObject: not set",
        "object 'UnfinishedCastle/Features/Hammer': Hammer.thisAnim: a hammer needs an Animator on its "
        "object",
        "object 'UnfinishedCastle/Features/Cannon': Cannon.bullet: not set",
        "object 'UnfinishedCastle/Features/Crossbow': Crossbow.bulletPrefab: not set",
        "object 'UnfinishedCastle/Features/Crossbow': Crossbow.shootPoint: not set",
        "object 'UnfinishedCastle/Features/Detonator': Detonator.lr: a wire needs a point",
        "object 'UnfinishedCastle/Features/Detonator': Detonator.dynamite: not set",
        "object 'UnfinishedCastle/Features/Detonator': Detonator.electricityParticle: not set",
    };
    EXPECT_EQ(Sorted(PieceProblems(*level, game.world)), Sorted(expected));
    game.Frames(2);
    for (const char* field : {"'Hammer.thisAnim'", "'Cannon.bullet'", "'Crossbow.bulletPrefab'",
                              "'Detonator.lr'", "'Detonator.dynamite'"}) {
        bool logged = false;
        for (const std::string& error : game.errors)
            logged = logged || error.find(field) != std::string::npos;
        EXPECT_TRUE(logged) << field << " is logged at run time";
    }
    // Pressed anyway, nothing breaks: the lever tilts nothing, the detonator blows without a wire.
    level->FindChild("Features/Lever")->GetComponent<SpikesTrigger>()->TriggerSpike();
    // The calls go directly to the components, without a player or a trigger in between, so they
    // reach pieces whose references were reported as not set above.
    level->FindChild("Features/Detonator")->GetComponent<Detonator>()->Detonate();
    level->FindChild("Features/Cannon")->GetComponent<Cannon>()->Shoot();
    level->FindChild("Features/Crossbow")->GetComponent<Crossbow>()->Shoot();
    // Time for whatever the four calls started to play out. No expectation follows, so this last
    // part passes as long as the game keeps running.
    game.Seconds(4);
}

}  // namespace
}  // namespace stepstone::test
