// The level solver's model on small hand-made levels: what connects, what a drag may do, what a tied pair
// allows, the points of no return a walling button makes, where ladders and teleports carry the
// character, spike fields with their levers, a timed hazard's deadly stretches, what a carried piece
// raises; the castle's timed hazards, its shields and its detonators; the scales, stones and floating
// tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mechanics/ambient/RotateAroundSelf.h"
#include "mechanics/lasers/LaserManager.h"
#include "mechanics/projectiles/CrossbowArrow.h"
#include "mechanics/traps/Hammer.h"
#include "mechanics/traps/Swiper.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "tests/GameFixture.h"
#include "tools/solve/Beams.h"
#include "tools/solve/Cycle.h"
#include "tools/solve/Hazards.h"
#include "tools/solve/LevelReader.h"
#include "tools/solve/Rush.h"
#include "tools/solve/Script.h"
#include "tools/solve/Search.h"
#include "tools/solve/Swipers.h"

namespace stepstone::solve {
namespace {

// Rows from the far side (high z) to the near one (z = 0): '.' ground, 'S' start, 'K' key, 'D' door,
// 'E' exit, anything else water.
Level Drawn(const std::vector<std::string>& rows) {
    Level level;
    const int depth = static_cast<int>(rows.size());
    for (int r = 0; r < depth; ++r)
        for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
            const char c = rows[r][x];
            const Cell cell{x, 0, depth - 1 - r};
            if (std::string(".SKDE").find(c) == std::string::npos) continue;
            level.ground.push_back(cell);
            if (c == 'S') level.start = cell;
            if (c == 'K') level.keys.push_back(cell);
            if (c == 'D') level.hasDoor = true, level.door = cell;
            if (c == 'E') level.exit = cell;
        }
    level.minX = level.minZ = -1;
    level.maxX = static_cast<int>(rows[0].size());
    level.maxZ = depth;
    return level;
}

Block Low(int x, int z, int partner = -1) {
    Block block;
    block.start = {x, -1, z};
    block.axis = 1;
    block.hi = 1;
    block.partner = partner;
    block.tied = partner >= 0;
    return block;
}

TEST(SolveTest, ColumnsTouchingAtACornerDoNotConnect) {
    EXPECT_FALSE(Search(Drawn({" K", "S "}), {}).solved);
    const SearchResult straight = Search(Drawn({"EK", "S."}), {});
    ASSERT_TRUE(straight.solved);
    EXPECT_EQ(straight.minActions, 2) << "to the key, then to the exit";
    EXPECT_TRUE(straight.proven);
}

// A slider fetched to an islet, then sent on from there: it never passes under the character, and a
// block the character stands on takes no finger.
TEST(SolveTest, ASliderServesTwoGapsFromTheIsletBetweenThem) {
    Level level = Drawn({"E  ", "K  ", ". .", "  .", "S ."});
    Block slider;
    slider.start = {1, 0, 1};
    slider.axis = 2;
    slider.lo = -1;
    slider.hi = 1;
    level.blocks.push_back(slider);
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 4) << "drag, cross, drag, walk to the exit (taking the key on the way)";
    EXPECT_EQ(result.optimalSolutions, 1);
    EXPECT_FALSE(Search(level, {Family::Slider}).solved);
    EXPECT_FALSE(Rush(level).finished) << "the first drag leads away from the key";

    // With the character standing on it, the slider has no drag to offer.
    State onIt = StartState(level);
    onIt.offsets[0] = -1;
    onIt.column = level.Column(1, 0);
    for (const Next& next : Successors(level, {}, onIt)) EXPECT_NE(next.move.kind, Move::Drag);
}

// Raising one of a tied pair sinks the other, so a way over both at once does not exist; an islet
// between them lets the player cross one half at a time.
TEST(SolveTest, ATiedPairNeverHoldsBothHalvesUp) {
    Level level = Drawn({"S  .E"});
    level.keys.push_back(level.exit);
    level.blocks = {Low(1, 0, 1), Low(2, 0, 0)};
    level.blocks[1].start.y = 0;
    level.blocks[1].lo = -1;
    level.blocks[1].hi = 0;
    EXPECT_FALSE(Search(level, {}).solved);

    level = Drawn({"S . .E"});
    level.keys.push_back(level.exit);
    level.blocks = {Low(1, 0, 1), Low(3, 0, 0)};
    level.blocks[1].start.y = 0;
    level.blocks[1].lo = -1;
    level.blocks[1].hi = 0;
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 4) << "raise, cross, raise the other, walk on";
    EXPECT_EQ(result.optimalSolutions, 1) << "dragging either half of the pair is the same plan";
    EXPECT_FALSE(Search(level, {Family::TiedBlocks}).solved);
}

// A half sunk behind the block in front of it (seen from the camera's side, -z) is hidden from the
// finger, so the pair is dragged by its other half; in plain view either half will do.
TEST(SolveTest, ATiedPairIsDraggedByTheHalfTheCameraSees) {
    Level level = Drawn({"S. . ", "  .  "});
    level.blocks = {Low(2, 1, 1), Low(4, 1, 0)};
    level.blocks[1].start.y = 0;
    level.blocks[1].lo = -1;
    level.blocks[1].hi = 0;
    std::set<int> pressed;
    for (const Next& next : Successors(level, {}, StartState(level)))
        if (next.move.kind == Move::Drag) pressed.insert(next.move.block);
    EXPECT_EQ(pressed, (std::set<int>{1})) << "the sunk half stands behind the ground at (2, 0)";

    level.ground.erase(std::find(level.ground.begin(), level.ground.end(), Cell{2, 0, 0}));
    pressed.clear();
    for (const Next& next : Successors(level, {}, StartState(level)))
        if (next.move.kind == Move::Drag) pressed.insert(next.move.block);
    EXPECT_EQ(pressed, (std::set<int>{0, 1})) << "nothing in front of it now";
}

// A button on the only way to a decoy raises a wall across the real way: crossing it is a point of no
// return, which the rush player walks into.
TEST(SolveTest, AWallingButtonMakesDeadEnds) {
    Level level = Drawn({"S..  K", ".    .", ".  ..."});
    level.blocks = {Low(1, 0), Low(2, 0), Low(3, 2)};
    const SearchResult open = Search(level, {});
    ASSERT_TRUE(open.solved);
    EXPECT_EQ(open.deadEnds, 0);

    level.buttons.push_back({"Button", {2, 0, 2}, 0});
    level.risers.push_back({0, 1, 1});
    const SearchResult walled = Search(level, {});
    ASSERT_TRUE(walled.solved);
    EXPECT_EQ(walled.minActions, open.minActions);
    EXPECT_GT(walled.deadEnds, 0);
    EXPECT_FALSE(Rush(level).finished);
    EXPECT_TRUE(Search(level, {Family::FloorButton}).solved) << "held still, the button walls nothing";
}

// The character takes a shortest way, whichever the navigation picks: a button beside the start on one of
// two equally short ways may be met, so a careful plan first steps off the button's side.
TEST(SolveTest, AButtonOnAnyShortestWayIsMet) {
    Level level = Drawn({"E.K", "..", "S."});
    const SearchResult open = Search(level, {});
    ASSERT_TRUE(open.solved);
    EXPECT_EQ(open.minActions, 2) << "to the key, then to the exit";

    level.buttons.push_back({"Button", {0, 0, 1}, 0});
    level.risers.push_back({1, 1, 2});
    const SearchResult careful = Search(level, {});
    ASSERT_TRUE(careful.solved);
    EXPECT_EQ(careful.minActions, 3) << "a step away from the button before heading for the key";
    EXPECT_GT(careful.deadEnds, 0);
    ASSERT_FALSE(careful.deadEnd.empty()) << "a way into a dead end is found";
    EXPECT_EQ(careful.deadEnd.size(), 1u) << "the nearest dead end is one careless walk away";
}

// A cliff two blocks up, reachable only by its ladder: the climb is the one way to the key, and the way
// back down is the ladder's other end.
TEST(SolveTest, ALadderClimbsToACliffAndBack) {
    Level level = Drawn({"   ", "   ", "S.E"});
    level.ground.push_back({1, 2, 1});
    level.ground.push_back({1, 2, 2});
    level.keys.push_back({1, 2, 2});
    level.ladders = {{"Up", {1, 0, 0}, {1, 2, 1}, 4}, {"Down", {1, 2, 1}, {1, 0, 0}, 4}};
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 6) << "to the foot, climb, the key, back to the top, climb down, the exit";
    EXPECT_EQ(result.optimalSolutions, 1);
    EXPECT_FALSE(Search(level, {Family::Ladder}).solved);
    const std::string script = ScriptOf(level, result.solution, "test");
    EXPECT_NE(script.find("press ClimbLadderButton\nwait "), std::string::npos) << script;

    // The button is offered only on the ladder's foot.
    for (const Next& next : Successors(level, {}, StartState(level))) EXPECT_NE(next.move.kind, Move::Press);
}

// A teleport lands only on standing ground: its pair's far pad is in the water until a slider fills it.
TEST(SolveTest, ATeleportNeedsGroundToLandOn) {
    Level level = Drawn({"   K", "S  E"});
    level.teleports = {{"West", {0, 0, 0}, {3, 0, 0}, 1}, {"East", {3, 0, 0}, {0, 0, 0}, 1}};
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "jump, the key, the exit";
    EXPECT_FALSE(Search(level, {Family::Teleport}).solved);
    const std::string script = ScriptOf(level, result.solution, "test");
    EXPECT_NE(script.find("press TeleportButton\nwait "), std::string::npos) << script;

    level.teleports[0].to = {2, 0, 1};
    level.teleports[1].from = {2, 0, 1};
    Block slider;
    slider.start = {2, 0, 0};
    slider.axis = 2;
    slider.hi = 1;
    level.blocks.push_back(slider);
    const SearchResult filled = Search(level, {});
    ASSERT_TRUE(filled.solved);
    EXPECT_EQ(filled.minActions, 3) << "the slider under the far pad, jump, then the exit past the key";
    EXPECT_FALSE(Search(level, {Family::Slider}).solved);
}

// The shipped ladder is read from its piece: the climb starts on the block at its foot and ends on the
// cliff's edge two blocks up, and the climb down goes back. Teleports are read with their targets, and a
// pad standing on a movable block rides with it.
TEST(SolveTest, ALadderIsReadFromItsPiece) {
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel(std::string(STEPSTONE_ASSET_DIR) + "/resources/Levels/Chapter_2/Level_8.json",
                          level, &error))
        << error;
    ASSERT_EQ(level.ladders.size(), 2u);
    EXPECT_TRUE(level.teleports.empty());
    const Passage& up = level.ladders[0].from.y == 0 ? level.ladders[0] : level.ladders[1];
    const Passage& down = &up == &level.ladders[0] ? level.ladders[1] : level.ladders[0];
    EXPECT_EQ(up.from, (Cell{6, 0, 4}));
    EXPECT_EQ(up.to, (Cell{6, 2, 5}));
    EXPECT_EQ(down.from, up.to);
    EXPECT_EQ(down.to, up.from);
    EXPECT_GT(up.seconds, 2 / 0.75 - 0.01) << "at least the rise at the game's climbing pace";

    level = Level{};
    ASSERT_TRUE(ReadLevel(std::string(STEPSTONE_ASSET_DIR) + "/resources/Levels/Chapter_2/Level_5.json",
                          level, &error))
        << error;
    ASSERT_EQ(level.teleports.size(), 2u);
    EXPECT_EQ(level.teleports[0].from, (Cell{2, 0, 4})) << "from the mirror's island";
    EXPECT_EQ(level.teleports[0].to, (Cell{1, 0, 0}));
    EXPECT_EQ(level.teleports[1].from, (Cell{1, 0, 1}));
    EXPECT_EQ(level.teleports[1].to, (Cell{3, 0, 4}));
    EXPECT_EQ(level.teleports[0].block, -1);

    level = Level{};
    ASSERT_TRUE(ReadLevel(std::string(STEPSTONE_ASSET_DIR) + "/resources/Levels/Chapter_2/Level_7.json",
                          level, &error))
        << error;
    ASSERT_EQ(level.teleports.size(), 1u);
    ASSERT_EQ(level.blocks.size(), 1u);
    EXPECT_EQ(level.teleports[0].block, 0) << "the pad stands on the sliding block";
    State state = StartState(level);
    state.column = level.Column(2, 0);
    auto presses = [&](const State& at) {
        int count = 0;
        for (const Next& next : Successors(level, {}, at)) count += next.move.kind == Move::Press;
        return count;
    };
    EXPECT_EQ(presses(state), 0) << "the pad is still out in the water";
    state.offsets[0] = -1;
    EXPECT_EQ(presses(state), 1) << "slid to the shore, the pad is under the character";
}

// A raised spike field across the only way: the lever beside it must be pulled first, and a player who
// may not pull it cannot pass.
TEST(SolveTest, ALeverLowersTheSpikesAcrossTheWay) {
    Level level = Drawn({"S..E"});
    level.keys.push_back(level.exit);
    level.spikes.push_back({"Spikes", {2, 0, 0}, true});
    EXPECT_FALSE(Search(level, {}).solved) << "nobody walks into raised spikes";

    level.levers.push_back({"Lever", {1, 0, 0}, {0}});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "to the lever, press, walk on";
    ASSERT_EQ(result.solution.size(), 3u);
    EXPECT_EQ(result.solution[1].kind, Move::Pull);
    EXPECT_EQ(result.optimalSolutions, 1);
    EXPECT_FALSE(Search(level, {Family::Lever}).solved);

    level.spikes[0].raised = false;
    EXPECT_EQ(Search(level, {}).minActions, 1) << "a field that starts covered is walked over";
}

// One lever raising one field as it lowers the other: pulled at the start, it opens the first field and
// closes the second, so only a second lever between them lets the player through.
TEST(SolveTest, ALeverTogglesItsFieldsInOppositePhase) {
    Level level = Drawn({"S.....E"});
    level.keys.push_back(level.exit);
    level.spikes = {{"Near", {1, 0, 0}, true}, {"Far", {4, 0, 0}, false}};
    level.levers = {{"Start", level.start, {0, 1}}};
    const SearchResult stuck = Search(level, {});
    EXPECT_FALSE(stuck.solved);
    EXPECT_EQ(stuck.states, 5) << "the start, the pull, and the three cells before the far field";

    level.levers.push_back({"Middle", {3, 0, 0}, {1}});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 4) << "press, walk to the second lever, press, walk on";
    EXPECT_EQ(result.optimalSolutions, 1);
    EXPECT_FALSE(Search(level, {Family::Lever}).solved);
}

// A fresh resources folder holding copies of the game's `files` and an empty chapter 4 folder for the
// level file a test writes.
std::filesystem::path ResourcesWith(std::initializer_list<const char*> files) {
    namespace fs = std::filesystem;
    const fs::path root = test::FreshFolder("levels") / "resources";
    fs::create_directories(root / "Levels/Chapter_4");
    for (const char* file : files) {
        fs::create_directories((root / file).parent_path());
        fs::copy_file(test::GameAssets() / "resources" / file, root / file);
    }
    return root;
}

// A level file's spike fields, raised or covered as their piece starts, and the fields its lever toggles;
// a lever naming no field is an error naming the file, the lever and the field.
TEST(SolveTest, ALevelFileGivesItsSpikeFieldsAndLevers) {
    namespace fs = std::filesystem;
    const fs::path root = ResourcesWith({"Pieces/Spikes.json", "Pieces/CoveredSpikes.json"});
    auto write = [&](const std::string& fields) {
        std::ofstream(root / "Levels/Chapter_4/Level_1.json") << R"({ "name": "Level_1", "children": [
          { "name": "PlayerPosition", "position": [0, 0.5, 0] },
          { "name": "Finish", "position": [4, 0.5, 0] },
          { "name": "BaseGround", "children": [
            { "template": "Blocks/CastleStone", "name": "A", "position": [0, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "B", "position": [4, 0, 0] } ] },
          { "name": "Features", "children": [
            { "template": "Pieces/Spikes", "name": "Near", "position": [2, 0.5, 0] },
            { "template": "Pieces/CoveredSpikes", "name": "Far", "position": [3, 0.5, 0] },
            { "name": "Lever", "position": [1, 0.5, 0],
              "components": [ { "type": "SpikesTrigger", "spikes": [)" +
                                                                     fields + R"(] } ] } ] } ] })";
    };
    write(R"("Level_1/Features/Far", "Level_1/Features/Near")");
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), level, &error)) << error;
    ASSERT_EQ(level.spikes.size(), 2u);
    ASSERT_EQ(level.levers.size(), 1u);
    const Lever& lever = level.levers[0];
    EXPECT_EQ(lever.stand, (Cell{1, 0, 0}));
    ASSERT_EQ(lever.fields.size(), 2u);
    const SpikeField &far = level.spikes[lever.fields[0]], &near = level.spikes[lever.fields[1]];
    EXPECT_EQ(far.path, "Level_1/Features/Far");
    EXPECT_FALSE(far.raised);
    EXPECT_EQ(far.cell, (Cell{3, 0, 0}));
    EXPECT_TRUE(near.raised);
    EXPECT_EQ(near.cell, (Cell{2, 0, 0}));

    write(R"("Level_1/Features/Gone")");
    EXPECT_FALSE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), level, &error));
    for (const char* part : {"Level_1.json", "Level_1/Features/Lever", "SpikesTrigger.spikes"})
        EXPECT_NE(error.find(part), std::string::npos) << error;
}

// A stay in a hazard's cell survives when it meets no deadly stretch of any loop, also one wrapping around
// the loop's end.
TEST(SolveTest, AStaySurvivesOnlyBetweenDeadlyStretches) {
    const Cycle drop{3, 1.2, 1.9}, wrapped{3, 2.5, 0.5};
    const struct {
        const Cycle& cycle;
        double enter, leave;
        bool survives;
    } cases[] = {
        {drop, 0, 1.1, true},       {drop, 1.1, 1.3, false},   {drop, 1.9, 4.1, true},
        {drop, 1.0, 1.2, false},    {drop, 7.0, 7.3, false},   {drop, -2.9, -1.9, true},
        {drop, 0.5, 4.0, false},    {wrapped, 0.5, 2.4, true}, {wrapped, 2.9, 3.1, false},
        {wrapped, 0.4, 0.4, false}, {wrapped, 3.6, 5.4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Survives(c.cycle, c.enter, c.leave), c.survives)
            << c.cycle.armed << "-" << c.cycle.disarmed << " of " << c.cycle.length << " from " << c.enter
            << " to " << c.leave;
    EXPECT_TRUE(DeadlyAt(drop, 1.5));
    EXPECT_FALSE(DeadlyAt(drop, 1.9)) << "harmless again the moment it is disarmed";
}

// The solver times the hammer by the game's own swing: frame by frame over two swings, the game's hammer
// can hit exactly while the cycle read from its animation says it is deadly (a frame's slack at each edge).
TEST(SolveTest, AHammersCycleIsTheGamesOwnSwing) {
    test::GameWorld game(test::GameAssets(), test::FreshFolder("data"));
    Cycle cycle;
    std::string error;
    ASSERT_TRUE(
        ReadCycle(game.world.resources, "Animations/Hammer", "EnableHit", "DisableHit", cycle, &error))
        << error;
    ASSERT_GT(cycle.length, 0);
    const Resource* piece = game.world.resources.Load("Pieces/Hammer");
    ASSERT_TRUE(piece);
    SceneObject* hammerPiece = game.world.Instantiate(*piece);
    ASSERT_TRUE(hammerPiece);
    const Hammer* hammer = hammerPiece->FindChild("Pivot")->GetComponent<Hammer>();
    ASSERT_TRUE(hammer);
    constexpr double kFrame = 1.0 / 60;
    int deadly = 0, harmless = 0;
    for (int frame = 1; frame <= static_cast<int>(2 * cycle.length / kFrame); ++frame) {
        game.Frames(1);
        const double t = frame * kFrame;
        if (DeadlyAt(cycle, t - kFrame) != DeadlyAt(cycle, t + kFrame)) continue;
        EXPECT_EQ(hammer->canHit, DeadlyAt(cycle, t)) << "at " << t << " s";
        ++(DeadlyAt(cycle, t) ? deadly : harmless);
    }
    EXPECT_GT(deadly, 0);
    EXPECT_GT(harmless, 0);
    EXPECT_FALSE(ReadCycle(game.world.resources, "Animations/Hammer", "EnableHit", "Nothing", cycle, &error));
    EXPECT_NE(error.find("Nothing"), std::string::npos) << error;
}

// The cube carried to its tray raises the bridge piece over the gap; held still, or offered a tray of
// the other colour, the cube bridges nothing. The rush player carries the cube it finds to its tray, and
// so gets over.
TEST(SolveTest, OnlyTheCubeInItsTrayBridgesTheGap) {
    Level level = Drawn({"S.. .E"});
    level.pieces.push_back({"Cube", {1, 0, 0}, 1});
    level.receptacles.push_back({"Tray", {2, 0, 0}, 1, 0});
    level.risers.push_back({3, 0, 0});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 5) << "walk to the cube, pick it up, walk to the tray, put it in, walk on";
    EXPECT_EQ(result.optimalSolutions, 1);
    EXPECT_EQ(result.deadEnds, 0);
    EXPECT_FALSE(Search(level, {Family::CarriedPiece}).solved);
    EXPECT_TRUE(Rush(level).finished) << "the nearest piece goes straight to its tray";

    level.receptacles[0].colour = 0;
    EXPECT_FALSE(Search(level, {}).solved) << "a round dish takes no cube";
}

// The rush player takes the nearest piece to its receptacle without looking ahead: the orb's dish raises
// a wall across the way to the cube, whose tray alone bridges the gap to the exit. Hands that hold a stone
// it can lay nowhere take no piece either.
TEST(SolveTest, TheRushPlayerCarriesTheNearestPieceAndWallsItselfOff) {
    Level level = Drawn({"   .   ", "S.... E"});
    level.pieces = {{"Orb", {0, 0, 1}, 0}, {"Cube", {4, 0, 0}, 1}};
    level.risers = {{2, 1, 0}, {5, 0, 0}};
    level.receptacles = {{"Dish", {1, 0, 0}, 0, 0}, {"Tray", {3, 0, 0}, 1, 1}};
    level.ground.push_back({0, 0, 1});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 5) << "the cube to its tray, then on; the orb is never needed";
    const RushResult rush = Rush(level);
    EXPECT_FALSE(rush.finished);
    ASSERT_GE(rush.moves.size(), 4u);
    EXPECT_EQ(rush.moves[0].column, level.Column(0, 1)) << "to the orb, the nearest piece";
    EXPECT_EQ(rush.moves[1].kind, Move::Carry);
    EXPECT_EQ(rush.moves[2].column, level.Column(1, 0)) << "to the dish";
    EXPECT_EQ(rush.moves[3].kind, Move::Carry);
    EXPECT_EQ(rush.moves[3].offset, 0) << "the orb goes in the dish, which walls off the cube";

    // Without the orb, the cube is the nearest piece, and the rush wins.
    level.pieces.erase(level.pieces.begin());
    EXPECT_TRUE(Rush(level).finished);
    // A stone nearer than the cube, with a pan waiting for it out of reach: picked up, it fills the hands.
    level.stones.push_back({"Stone", {0, 0, 1}});
    level.pans = {{"Pan A", 6, 1, 0, 2, 1, true}, {"Pan B", 6, 2, 0, 2, 0, false}};
    EXPECT_FALSE(Rush(level).finished);
    level.pans[0].needsStone = false;
    EXPECT_TRUE(Rush(level).finished) << "with no pan waiting, a stone is not worth picking up";
}

// A key a dish raises lies on the way to the exit, but is taken only once it has risen; and hands that
// hold the orb are offered no second piece.
TEST(SolveTest, TheDishRaisesTheKeyAndHandsHoldOnePiece) {
    Level level = Drawn({"S...E"});
    level.keys.push_back({2, 0, 0});
    level.pieces = {{"Orb", {1, 0, 0}, 0}, {"Cube", {1, 0, 0}, 1}};
    level.receptacles.push_back({"Dish", {3, 0, 0}, 0, -1, 0});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 6) << "orb, pick up, dish, put in, back for the key, exit";
    EXPECT_FALSE(Search(level, {Family::CarriedPiece}).solved);

    State holding = StartState(level);
    holding.column = level.Column(1, 0);
    holding.held = 0;
    for (const Next& next : Successors(level, {}, holding)) EXPECT_NE(next.move.kind, Move::Carry);
    holding.held = -1;
    int offered = 0;
    for (const Next& next : Successors(level, {}, holding)) offered += next.move.kind == Move::Carry;
    EXPECT_EQ(offered, 2) << "empty hands may take either piece";
}

// A level file's pieces take their colours from their templates, and each receptacle raises what it
// names by the game's rise: the sunk bridge up to the ground's height, the buried key onto its tile.
TEST(SolveTest, CarriedPiecesAreReadFromTheLevelFile) {
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel(std::string(STEPSTONE_TEST_DATA) + "/solve/resources/Levels/Chapter_3/Level_1.json",
                          level, &error))
        << error;
    ASSERT_EQ(level.pieces.size(), 2u);
    ASSERT_EQ(level.receptacles.size(), 2u);
    for (const Piece& piece : level.pieces)
        EXPECT_EQ(piece.colour, piece.path == "Level_1/Features/Cube" ? 1 : 0);
    for (const Receptacle& receptacle : level.receptacles) {
        if (receptacle.path == "Level_1/Features/Tray") {
            ASSERT_GE(receptacle.riser, 0);
            EXPECT_EQ(level.risers[receptacle.riser], (Cell{3, 0, 0}));
        } else {
            ASSERT_EQ(receptacle.key, 0);
            EXPECT_EQ(level.keys[0], (Cell{6, 0, 0}));
        }
    }
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 9) << "cube to the tray, cross, orb to the dish, walk on over the key";
    EXPECT_FALSE(Search(level, {Family::CarriedPiece}).solved);
}

// The castle's timed pieces on hand-made levels: the character walks a cell in a quarter second and its
// body reaches a fifth of a cell, as the game's player does.
Level Castle(const std::vector<std::string>& rows) {
    Level level = Drawn(rows);
    level.cellSeconds = 0.25;
    level.bodyRadius = 0.2;
    return level;
}

Hazard HammerOn(const Cell& cell) {
    Hazard hammer{"Hammer", "Hammer/Pivot", cell};
    hammer.length = 3, hammer.armed = 1.2, hammer.disarmed = 1.9;
    hammer.reach = 0.3;
    hammer.family = Family::Hammer;
    return hammer;
}

Hazard CannonAt(const Cell& cell, int dx, int dz) {
    Hazard cannon{"Cannon", "Cannon", cell, dx, dz};
    cannon.length = 3, cannon.speed = 6, cannon.muzzle = 0.55, cannon.reach = 0.15;
    cannon.family = Family::Cannon;
    return cannon;
}

std::vector<int> TimedColumns(const Level& level, const State& state) {
    std::vector<int> columns;
    for (const TimedCell& cell : TimedCells(level, SurfaceOf(level, state))) columns.push_back(cell.column);
    return columns;
}

// A key under a hammer is taken in passing, at a moment the walk gets through; stopping on it is never
// offered, since whoever stands there is hit sooner or later, and the rush player who heads straight for
// it fails from every start. Frozen, the hammer is a wall.
TEST(SolveTest, AKeyUnderAHammerIsTakenInPassingNeverByStoppingOnIt) {
    Level level = Castle({"E", ".", "K", ".", "S"});
    level.hazards.push_back(HammerOn(level.keys[0]));
    const State start = StartState(level);
    const Surface surface = SurfaceOf(level, start);
    const int key = level.Column(0, 2), exit = level.Column(0, 4);
    for (const Next& next : Successors(level, {}, start))
        EXPECT_NE(next.move.column, key) << "a walk that ends under the hammer";
    const Timing timing = TimeWalk(level, surface, TimedCells(level, surface), start.column, exit);
    ASSERT_TRUE(timing.safe);
    EXPECT_EQ(timing.hazard, 0);
    EXPECT_TRUE(SurvivesWalkAt(level, surface, start.column, exit, timing.start));
    EXPECT_FALSE(SurvivesWalkAt(level, surface, start.column, exit, 1.2)) << "setting off as it falls";
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 1);
    EXPECT_FALSE(Search(level, {Family::Hammer}).solved);
    const RushResult rush = Rush(level);
    EXPECT_FALSE(rush.finished);
    EXPECT_GT(rush.starts, 1);
    EXPECT_EQ(rush.finishedStarts, 0);
}

// The rush player never waits: walking straight past a hammer it gets through from some starts and is hit
// from others, so it is played from each start over the hammer's loop.
TEST(SolveTest, TheRushPlayerIsPlayedFromEveryStartOfTheLoop) {
    Level level = Castle({"E", ".", ".", "S"});
    level.hazards.push_back(HammerOn({0, 0, 1}));
    EXPECT_TRUE(RushFrom(level, 0).finished);
    EXPECT_FALSE(RushFrom(level, 1.2).finished);
    const RushResult rush = Rush(level);
    EXPECT_TRUE(rush.finished);
    EXPECT_GT(rush.finishedStarts, 0);
    EXPECT_LT(rush.finishedStarts, rush.starts);
    EXPECT_FALSE(rush.moves.empty()) << "the play that fails is the one kept";
}

// A cannon's ball flies over lower ground and on past the cannon's level until a block stands in its way:
// the wall that catches it, or a block moved into the line as a shield. Each cell of the line is reached
// later than the one before it. A line no block ends is an error naming the cannon.
TEST(SolveTest, ACannonsLineEndsAtTheFirstBlockInItsWay) {
    Level level = Castle({"S...."});
    level.hazards.push_back(CannonAt({-1, 0, 0}, 1, 0));
    std::string error;
    EXPECT_FALSE(CheckLines(level, &error));
    EXPECT_NE(error.find("Cannon"), std::string::npos) << error;
    level.ground.push_back({3, 1, 0});
    EXPECT_TRUE(CheckLines(level, &error)) << error;
    Block shield;
    shield.start = {1, 0, 0};
    shield.axis = 1;
    shield.hi = 1;
    level.blocks.push_back(shield);
    State state = StartState(level);
    EXPECT_EQ(TimedColumns(level, state),
              (std::vector<int>{level.Column(0, 0), level.Column(1, 0), level.Column(2, 0)}));
    const std::vector<TimedCell> cells = TimedCells(level, SurfaceOf(level, state));
    for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_GT(cells[i].armed, cells[i - 1].armed);
    state.offsets[0] = 1;
    EXPECT_EQ(TimedColumns(level, state), (std::vector<int>{level.Column(0, 0)}))
        << "the raised block shields";
}

// Hammers and a cannon keep different time, so no walk crosses both: the character stops on the safe cell
// between them. No action leaves it standing in a line either: the shield it stands behind stays.
TEST(SolveTest, AWalkKeepsOneClockAndNoActionLeavesTheCharacterInALine) {
    Level level = Castle({"E", ".", ".", ".", "S"});
    level.hazards.push_back(HammerOn({0, 0, 1}));
    level.hazards.push_back(CannonAt({-1, 0, 3}, 1, 0));
    level.ground.push_back({1, 1, 3});
    const State start = StartState(level);
    const Surface surface = SurfaceOf(level, start);
    EXPECT_FALSE(TimeWalk(level, surface, TimedCells(level, surface), start.column, level.Column(0, 4)).safe);
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2);
    EXPECT_EQ(result.solution[0].column, level.Column(0, 2)) << "the safe cell between";

    Level sheltered = Castle({"S.E"});
    sheltered.hazards.push_back(CannonAt({-2, 0, 0}, 1, 0));
    sheltered.ground.push_back({3, 1, 0});
    Block shield = Low(-1, 0);
    shield.start.y = 1, shield.lo = -1, shield.hi = 0;
    sheltered.blocks.push_back(shield);
    for (const Next& next : Successors(sheltered, {}, StartState(sheltered)))
        EXPECT_NE(next.move.kind, Move::Drag) << "lowering the shield with the character in the line";
}

Hazard SwiperAt(const Cell& cell, double turn) {
    Hazard swiper{"Swiper", "Swiper/Rotor", cell};
    swiper.family = Family::Swiper;
    swiper.turn = turn, swiper.length = 360 / std::abs(turn);
    swiper.inner = 0.15, swiper.outer = 1.15, swiper.reach = 0.06;
    return swiper;
}

// The stretch of the loop each cell about a swiper's post is deadly in, or none.
std::map<int, const TimedCell*> SweptBy(const std::vector<TimedCell>& cells) {
    std::map<int, const TimedCell*> swept;
    for (const TimedCell& cell : cells) swept[cell.column] = &cell;
    return swept;
}

bool DeadlyIn(const Level& level, const TimedCell& cell, double seconds) {
    const double length = level.hazards[cell.hazard].length;
    const double span = std::min(cell.disarmed - cell.armed, length);
    return std::fmod(std::fmod(seconds - cell.armed, length) + length, length) < span;
}

// Which cells about a swiper's post its blade sweeps: the four beside it and the four at its corners,
// whose middle lines pass within the blade's reach of the body; the post's own cell all the time; none
// two cells away. A cell at another level is out of its reach.
TEST(SolveTest, ASwiperSweepsTheCellsAroundItsPost) {
    Level level = Castle({".....", ".....", ".....", ".....", "S...."});
    level.ground.push_back({4, 1, 3});
    level.hazards.push_back(SwiperAt({2, 0, 2}, 90));
    const std::vector<TimedCell> cells = TimedCells(level, SurfaceOf(level, StartState(level)));
    const auto swept = SweptBy(cells);
    const struct {
        int dx, dz;
        bool swept;
        double least, most;  // how long a loop the cell is deadly, in seconds of the 4 s loop
    } table[] = {
        {0, 0, true, 4, 4},        // the post
        {1, 0, true, 0.9, 2},      // beside it
        {0, -1, true, 0.9, 2},     //
        {1, 1, true, 0.3, 1.2},    // a corner: its middle lines pass the post at a little over a cell
        {-1, -1, true, 0.3, 1.2},  //
        {2, 0, false, 0, 0},       // two cells off
        {0, 2, false, 0, 0},       //
        {2, 1, false, 0, 0},       // at another level
    };
    for (const auto& row : table) {
        const int column = level.Column(2 + row.dx, 2 + row.dz);
        auto it = swept.find(column);
        ASSERT_EQ(it != swept.end(), row.swept) << row.dx << "," << row.dz;
        if (!row.swept) continue;
        const double span = it->second->disarmed - it->second->armed;
        EXPECT_GE(span, row.least) << row.dx << "," << row.dz;
        EXPECT_LE(span, row.most) << row.dx << "," << row.dz;
    }
    for (const Next& next : Successors(level, {}, StartState(level))) {
        const int x = next.move.column % level.Width() + level.minX,
                  z = next.move.column / level.Width() + level.minZ;
        EXPECT_FALSE(std::abs(x - 2) <= 1 && std::abs(z - 2) <= 1) << "a walk that ends in the sweep";
    }
}

// The solver's clock for a swiper is the game's: as the piece turns in the game, frame by frame, the cell
// its blade points at is deadly at the moment the blade's turn gives, and the cell behind the post is not,
// whichever way the blade turns.
TEST(SolveTest, ASwipersSweepIsTheGamesOwnTurn) {
    for (const float direction : {1.0f, -1.0f}) {
        test::GameWorld game(test::GameAssets(), test::FreshFolder("data"));
        const Resource* piece = game.world.resources.Load("Pieces/Swiper");
        ASSERT_TRUE(piece);
        SceneObject* swiperPiece = game.world.Instantiate(*piece);
        ASSERT_TRUE(swiperPiece);
        SceneObject* rotor = swiperPiece->FindChild("Rotor");
        ASSERT_TRUE(rotor);
        RotateAroundSelf* spin = rotor->GetComponent<RotateAroundSelf>();
        ASSERT_TRUE(spin);
        spin->rotateSpeed *= direction;
        Level level = Castle({"...", "...", "..."});
        level.hazards.push_back(SwiperAt({1, 0, 1}, spin->rotateSpeed));
        const std::vector<TimedCell> cells = TimedCells(level, SurfaceOf(level, StartState(level)));
        const auto swept = SweptBy(cells);
        int checked = 0;
        float last = SweepSeconds(rotor->Rotation(), spin->rotateSpeed);
        for (int frame = 0; frame < 300; ++frame) {
            game.Frames(1);
            const float now = SweepSeconds(rotor->Rotation(), spin->rotateSpeed);
            EXPECT_NEAR(std::fmod(now - last + 4.5f, 4.0f), 0.5f + 1.0f / 60, 1e-3) << "one frame a frame";
            last = now;
            const Vec3 blade = rotor->Rotation() * Vec3{1, 0, 0};
            if (std::max(std::abs(blade.x), std::abs(blade.z)) < 0.99f) continue;
            const int dx = static_cast<int>(std::lround(blade.x)),
                      dz = static_cast<int>(std::lround(blade.z));
            EXPECT_TRUE(DeadlyIn(level, *swept.at(level.Column(1 + dx, 1 + dz)), now)) << dx << "," << dz;
            EXPECT_FALSE(DeadlyIn(level, *swept.at(level.Column(1 - dx, 1 - dz)), now)) << -dx << "," << -dz;
            ++checked;
        }
        EXPECT_GT(checked, 4) << "the blade pointed along the grid now and then";
    }
}

// A corridor past a swiper and a hammer with one safe stone between: no walk crosses both clocks, so the
// character stops on that stone; with the swiper frozen the way is shut. The rush player, who never
// waits, gets through from some starts only.
TEST(SolveTest, AHammerAndASwiperKeepDifferentTimeAndTheCharacterStopsBetween) {
    Level level = Castle({"E", ".", ".", ".", ".", ".", "S"});
    level.hazards.push_back(HammerOn({0, 0, 5}));
    level.hazards.push_back(SwiperAt({1, 0, 2}, 90));
    level.ground.push_back({1, 0, 2});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2);
    EXPECT_EQ(result.solution[0].column, level.Column(0, 4)) << "the safe stone between";
    EXPECT_FALSE(Search(level, {Family::Swiper}).solved);
    EXPECT_TRUE(Search(level, {Family::Cannon}).solved);
    const RushResult rush = Rush(level);
    EXPECT_GT(rush.finishedStarts, 0);
    EXPECT_LT(rush.finishedStarts, rush.starts);
}

// Each crossbow shoots on a clock of its own, from its own random start: a walk crosses one crossbow's
// line when its arrow has passed, but two lines only with a stop between them. Frozen, the crossbows'
// lines are walls.
TEST(SolveTest, EachCrossbowShootsOnItsOwnClock) {
    Level level = Castle({"E", ".", ".", ".", "S"});
    for (int z : {1, 3}) {
        Hazard crossbow = CannonAt({-1, 0, z}, 1, 0);
        crossbow.path = crossbow.clock = "Crossbow " + std::to_string(z);
        crossbow.family = Family::Crossbow, crossbow.length = 2, crossbow.speed = 8, crossbow.muzzle = 0.45;
        crossbow.reach = 0.25;
        level.hazards.push_back(crossbow);
        level.ground.push_back({1, 1, z});
    }
    const State start = StartState(level);
    const Surface surface = SurfaceOf(level, start);
    const std::vector<TimedCell> cells = TimedCells(level, surface);
    EXPECT_FALSE(TimeWalk(level, surface, cells, start.column, level.Column(0, 4)).safe);
    const Timing one = TimeWalk(level, surface, cells, start.column, level.Column(0, 2));
    ASSERT_TRUE(one.safe);
    EXPECT_EQ(level.hazards[one.hazard].family, Family::Crossbow);
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2);
    EXPECT_FALSE(Search(level, {Family::Crossbow}).solved);
    EXPECT_TRUE(Search(level, {Family::Cannon}).solved);
}

// A detonator fires once, from its stand: its blast takes the rubble away and brings the fallen masonry
// down, here on the only way back.
TEST(SolveTest, ADetonatorsBlastClearsOneWayAndBuriesAnotherOnce) {
    Level level = Castle({"E", ".", ".", "..", "S"});
    level.detonators.push_back({"Detonator", {1, 0, 1}, {{0, 1, 3}}, {{0, 1, 0}}, 3});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "to the detonator, fire, walk on";
    EXPECT_EQ(result.solution[1].kind, Move::Blast);
    EXPECT_FALSE(Search(level, {Family::Detonator}).solved);
    State blasted = StartState(level);
    blasted.column = level.Column(1, 1);
    blasted.blasted = 1;
    for (const Next& next : Successors(level, {}, blasted)) {
        EXPECT_NE(next.move.kind, Move::Blast) << "a detonator fires once";
        EXPECT_NE(next.move.column, level.Column(0, 0)) << "the start lies under the fallen masonry";
    }
}

// The navigation knows nothing of spikes: where its shortest way runs through a raised field the walk is
// not offered, and the character goes round by a stop that leaves the field off every shortest way.
TEST(SolveTest, NoWalkIsOfferedWhoseShortestWayRunsThroughRaisedSpikes) {
    Level level = Castle({"....", ".  .", "S..E"});
    level.spikes.push_back({"Spikes", {1, 0, 0}, true});
    const State start = StartState(level);
    for (const Next& next : Successors(level, {}, start))
        EXPECT_NE(next.move.column, level.Column(3, 0)) << "straight through the field";
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2);
}

// A level file's hammer, cannon and detonator as read: the hammer is timed by its pivot's swing, the
// cannon fires the way it is turned, the detonator's rubble leaves the fixed ground, and the walker's pace
// comes from the game's player, and a bomb lies on its block. A cannon whose line no block ends is an error
// naming the file, the cannon and the field.
TEST(SolveTest, ALevelFileGivesItsHammersCannonsAndDetonators) {
    namespace fs = std::filesystem;
    const fs::path root =
        ResourcesWith({"Pieces/Hammer.json", "Pieces/Cannon.json", "Pieces/Bomb.json",
                       "Animations/Hammer.json", "Animations/Cannon.json", "Player/Player.json"});
    auto write = [&](const std::string& catcher) {
        std::ofstream(root / "Levels/Chapter_4/Level_1.json") << R"({ "name": "Level_1", "children": [
          { "name": "PlayerPosition", "position": [0, 0.5, 0] },
          { "name": "Finish", "position": [3, 0.5, 0] },
          { "name": "BaseGround", "children": [
            { "template": "Blocks/CastleStone", "name": "A", "position": [0, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "B", "position": [1, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "C", "position": [2, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "D", "position": [3, 0, 0] },
            { "template": "Blocks/CastleWall", "name": "Rubble", "position": [2, 1, 0] })" +
                                                                     catcher + R"( ] },
          { "name": "Features", "children": [
            { "template": "Pieces/Hammer", "name": "Hammer", "position": [1, 0.5, 0] },
            { "template": "Pieces/Cannon", "name": "Cannon", "position": [-3, 0.5, 0], "rotation": [0, 90, 0] },
            { "template": "Pieces/Bomb", "name": "Bomb", "position": [3, 0.5, 0] },
            { "name": "Detonator", "position": [0, 0.5, 0],
              "components": [ { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [0.8, 1, 0.8] },
                              { "type": "Detonator", "OnExplodeEvent": [
                                { "target": "Level_1/BaseGround/Rubble", "setActive": false } ] } ] } ] } ] })";
    };
    write(R"(, { "template": "Blocks/CastleWall", "name": "Catch", "position": [4, 1, 0] })");
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), level, &error)) << error;
    ASSERT_EQ(level.hazards.size(), 2u);
    const Hazard& cannon =
        level.hazards[0].path == "Level_1/Features/Cannon" ? level.hazards[0] : level.hazards[1];
    const Hazard& hammer = &cannon == &level.hazards[0] ? level.hazards[1] : level.hazards[0];
    EXPECT_EQ(hammer.clock, "Level_1/Features/Hammer/Pivot");
    EXPECT_EQ(hammer.cell, (Cell{1, 0, 0}));
    EXPECT_LT(hammer.armed, hammer.disarmed);
    EXPECT_LT(hammer.disarmed, hammer.length);
    EXPECT_EQ(cannon.clock, "Level_1/Features/Cannon");
    EXPECT_EQ(cannon.cell, (Cell{-3, 0, 0}));
    EXPECT_EQ(std::pair(cannon.dx, cannon.dz), std::pair(1, 0));
    EXPECT_GT(cannon.speed, 0);
    EXPECT_GT(level.cellSeconds, 0);
    EXPECT_GT(level.bodyRadius, 0);
    ASSERT_EQ(level.detonators.size(), 1u);
    EXPECT_EQ(level.detonators[0].stand, (Cell{0, 0, 0}));
    EXPECT_EQ(level.detonators[0].cleared, (std::vector<Cell>{{2, 1, 0}}));
    EXPECT_EQ(std::count(level.ground.begin(), level.ground.end(), Cell{2, 1, 0}), 0);
    ASSERT_EQ(level.bombs.size(), 1u);
    EXPECT_EQ(level.bombs[0].path, "Level_1/Features/Bomb");
    EXPECT_EQ(level.bombs[0].cell, (Cell{3, 0, 0}));
    EXPECT_GT(level.detonators[0].seconds, 0);

    write("");
    Level open;
    EXPECT_FALSE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), open, &error));
    for (const char* part : {"Level_1.json", "Level_1/Features/Cannon", "rotation"})
        EXPECT_NE(error.find(part), std::string::npos) << error;
}

// A level file's swiper and crossbow as read: the swiper's clock is its rotor, turning as its data turns
// it, its blade as long as its collider; the crossbow shoots the way it is turned, timed by its own
// animation, its arrow as fast as the game's push on the arrow's mass makes it. A crossbow turned off the
// grid is an error naming the file, the crossbow and the field.
TEST(SolveTest, ALevelFileGivesItsSwipersAndCrossbows) {
    namespace fs = std::filesystem;
    const fs::path root =
        ResourcesWith({"Pieces/Swiper.json", "Pieces/Crossbow.json", "Pieces/CrossbowArrow.json",
                       "Animations/Crossbow.json", "Player/Player.json"});
    auto write = [&](int turn) {
        std::ofstream(root / "Levels/Chapter_4/Level_1.json") << R"({ "name": "Level_1", "children": [
          { "name": "PlayerPosition", "position": [0, 0.5, 0] },
          { "name": "Finish", "position": [3, 0.5, 0] },
          { "name": "BaseGround", "children": [
            { "template": "Blocks/CastleStone", "name": "A", "position": [0, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "B", "position": [1, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "C", "position": [2, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "D", "position": [3, 0, 0] },
            { "template": "Blocks/CastleStone", "name": "Post", "position": [1, 0, 1] },
            { "template": "Blocks/CastleWall", "name": "Catch", "position": [4, 1, 0] } ] },
          { "name": "Features", "children": [
            { "template": "Pieces/Swiper", "name": "Swiper", "position": [1, 0.5, 1] },
            { "template": "Pieces/Crossbow", "name": "Crossbow", "position": [-3, 0.5, 0], "rotation": [0, )" +
                                                                     std::to_string(turn) +
                                                                     R"(, 0] } ] } ] })";
    };
    write(90);
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), level, &error)) << error;
    ASSERT_EQ(level.hazards.size(), 2u);
    const Hazard& swiper = level.hazards[0].family == Family::Swiper ? level.hazards[0] : level.hazards[1];
    const Hazard& crossbow = &swiper == &level.hazards[0] ? level.hazards[1] : level.hazards[0];

    test::GameWorld game(test::GameAssets(), test::FreshFolder("data"));
    SceneObject* rotor =
        game.world.Instantiate(*game.world.resources.Load("Pieces/Swiper"))->FindChild("Rotor");
    EXPECT_EQ(swiper.clock, "Level_1/Features/Swiper/Rotor");
    EXPECT_EQ(swiper.cell, (Cell{1, 0, 1}));
    EXPECT_DOUBLE_EQ(swiper.turn, rotor->GetComponent<RotateAroundSelf>()->rotateSpeed);
    EXPECT_DOUBLE_EQ(swiper.length, 360 / std::abs(swiper.turn));
    EXPECT_LT(swiper.inner, swiper.outer);
    EXPECT_GT(swiper.outer, 1) << "the blade reaches over the cells beside its post";

    SceneObject* arrow = game.world.Instantiate(*game.world.resources.Load("Pieces/CrossbowArrow"));
    const double pushed =
        arrow->GetComponent<CrossbowArrow>()->shootForce / arrow->GetComponent<Rigidbody>()->mass;
    EXPECT_EQ(crossbow.family, Family::Crossbow);
    EXPECT_EQ(crossbow.clock, "Level_1/Features/Crossbow");
    EXPECT_EQ(crossbow.cell, (Cell{-3, 0, 0}));
    EXPECT_EQ(std::pair(crossbow.dx, crossbow.dz), std::pair(1, 0));
    EXPECT_NEAR(crossbow.speed, pushed, 1e-6);
    EXPECT_GT(crossbow.muzzle, 0);
    EXPECT_GT(crossbow.length, 0);

    write(45);
    Level turned;
    EXPECT_FALSE(ReadLevel((root / "Levels/Chapter_4/Level_1.json").string(), turned, &error));
    for (const char* part : {"Level_1.json", "Level_1/Features/Crossbow", "rotation"})
        EXPECT_NE(error.find(part), std::string::npos) << error;
}

// A beam along the middle row of a field: from the emitter at its west end it runs east to a mirror
// with a receiver north and one south of it; the south one raises the block before the key.
Level BeamRow() {
    Level level = Drawn({"....", "....", "S..."});
    level.emitters.push_back({"Laser", {0, 0, 1}, 1, 0, 6, 20});
    level.mirrors.push_back({"Mirror", {3, 0, 1}, 0, 0});
    for (const auto& [receiver, riser] :
         {std::pair(Cell{3, 0, 2}, Cell{4, 0, 2}), std::pair(Cell{3, 0, 0}, Cell{2, 0, -1})}) {
        level.beamReceivers.push_back({"Receiver", receiver, static_cast<int>(level.risers.size())});
        level.risers.push_back(riser);
    }
    level.ground.push_back({2, 0, -2});
    level.keys.push_back({2, 0, -2});
    level.exit = {2, 0, -2};
    level.minZ = -3;
    return level;
}

// Square to the beam (or edge on) the glass sends it back; at an eighth it turns a quarter, which way
// by the eighth. The piece's own turn adds to the glass's. A block a level up, or the character, stops it.
TEST(SolveTest, ABeamTurnsAtAMirrorAndRestsOnAReceiver) {
    struct Case {
        double yaw;
        int turn;
        uint16_t reached;  // 1 the north receiver, 2 the south one
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, 0}, Case{0, 3, 2}, Case{-45, 0, 2},
                          Case{-45, 2, 1}, Case{90, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.turn));
        Level level = BeamRow();
        level.mirrors[0].yaw = c.yaw;
        State state = StartState(level);
        state.mirrorTurns = static_cast<uint32_t>(c.turn);
        const BeamPath path = Trace(level, state, SurfaceOf(level, state), false);
        EXPECT_EQ(path.reached, c.reached);
        EXPECT_TRUE(path.burning[level.Column(2, 1)]) << "the row before the mirror is in the beam";
        EXPECT_FALSE(path.burning[level.Column(0, 0)]);
    }
    Level level = BeamRow();
    State state = StartState(level);
    state.mirrorTurns = 1;
    state.column = level.Column(2, 1);
    EXPECT_EQ(Trace(level, state, SurfaceOf(level, state), true).reached, 0) << "the character stands in it";
    EXPECT_EQ(Trace(level, state, SurfaceOf(level, state), false).reached, 1);
    level.ground.push_back({1, 1, 1});
    EXPECT_EQ(Trace(level, state, SurfaceOf(level, state), false).reached, 0) << "a block a level up";
}

// Beside the mirror the control offers one turn for each way the beam does not go yet; away from it, or
// with mirrors frozen, none. Lighting the south receiver raises its block, the bridge to the key, for good.
TEST(SolveTest, AMirrorTurnedBesideItOpensTheWayForGood) {
    Level level = BeamRow();
    auto turns = [&](const State& state, const Rules& rules) {
        std::vector<int> offered;
        for (const Next& next : Successors(level, rules, state))
            if (next.move.kind == Move::Turn) offered.push_back(next.move.offset);
        return offered;
    };
    State state = StartState(level);
    EXPECT_TRUE(turns(state, {}).empty()) << "two blocks from the mirror";
    state.column = level.Column(2, 0);
    EXPECT_EQ(turns(state, {}), (std::vector<int>{1, 3})) << "the square turns 0 and 2 send it alike";
    EXPECT_TRUE(turns(state, {Family::Mirror}).empty());

    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "beside the mirror, turn it south, walk over the risen block";
    EXPECT_FALSE(Search(level, {Family::Mirror}).solved);
    ASSERT_EQ(result.solution.size(), 3u);
    EXPECT_EQ(result.solution[1].kind, Move::Turn);
    EXPECT_EQ(result.solution[1].offset, 3);
}

// The beam's dwell: an action that keeps the character standing in a beam as long as the dwell kills,
// one that ends sooner does not, and out of the beam nothing does.
TEST(SolveTest, StandingInABeamKillsOnlyOnceTheDwellIsReached) {
    Level level = BeamRow();
    State state = StartState(level);
    const double dwell = LaserManager::PlayerSeconds;
    state.column = level.Column(2, 1);
    EXPECT_TRUE(BeamOutlasts(level, state, SurfaceOf(level, state), dwell));
    EXPECT_FALSE(BeamOutlasts(level, state, SurfaceOf(level, state), dwell - 0.1));
    state.column = level.Column(2, 0);
    EXPECT_FALSE(BeamOutlasts(level, state, SurfaceOf(level, state), dwell * 2));

    // A receiver's wait outlasts the dwell: lit from inside another beam, the action is not offered.
    level.emitters.push_back({"Laser 2", {2, 0, 3}, 0, -1, 6, 20});
    level.ground.push_back({2, 0, 3});
    state.column = level.Column(2, 0);
    for (const Next& next : Successors(level, {}, state)) EXPECT_NE(next.move.kind, Move::Turn);
}

// A bomb on the only way to the key: the navigation would walk into it, so no walk past it is offered
// until the mirror, turned from beside it, sends the beam down onto it; then the way is open and the beam
// burns where the bomb was.
TEST(SolveTest, ABombSetOffByTheBeamOpensTheWay) {
    Level level = Drawn({"..  ", ". K ", "... ", "S   "});
    level.exit = {2, 0, 2};
    level.emitters.push_back({"Laser", {0, 0, 3}, 1, 0, 6, 20});
    level.mirrors.push_back({"Mirror", {1, 0, 3}, 0, 0});
    level.bombs.push_back({"Bomb", {1, 0, 1}});
    State state = StartState(level);
    for (const Next& next : Successors(level, {}, state)) {
        EXPECT_NE(next.move.column, level.Column(1, 1)) << "into the bomb";
        EXPECT_NE(next.move.column, level.Column(2, 1)) << "past the bomb";
        EXPECT_EQ(next.state.blown, 0) << "the glass still sends the beam back";
    }
    state.mirrorTurns = 3;
    BeamPath path = Trace(level, state, SurfaceOf(level, state), false);
    EXPECT_EQ(path.bombs, 1);
    EXPECT_FALSE(path.burning[level.Column(1, 1)]);
    state.blown = 1;
    path = Trace(level, state, SurfaceOf(level, state), false);
    EXPECT_EQ(path.bombs, 0);
    EXPECT_TRUE(path.burning[level.Column(1, 1)]) << "the beam runs on where the bomb was";

    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "beside the mirror, turn it onto the bomb, walk to the key";
    ASSERT_EQ(result.solution.size(), 3u);
    EXPECT_EQ(result.solution[1].kind, Move::Turn);
    EXPECT_FALSE(Search(level, {Family::Mirror}).solved);
}

// A fan throws whoever steps on it to its landing, only while there is ground there; a walk never crosses
// it. A chain carries the character once.
TEST(SolveTest, FansThrowAndChainsRideOnce) {
    Level level = Drawn({"  .E", "    ", "S.. "});
    level.keys.push_back(level.exit);
    level.fans.push_back({"Fan", {2, 0, 0}, {2, 0, 2}});
    SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2) << "onto the fan, then to the exit";
    EXPECT_EQ(result.solution[0].kind, Move::Throw);
    EXPECT_FALSE(Search(level, {Family::Fan}).solved);
    level.ground.erase(std::find(level.ground.begin(), level.ground.end(), Cell{2, 0, 2}));
    EXPECT_FALSE(Search(level, {}).solved) << "the landing is water";

    // Once ridden, the chain's grab is plain ground: a character back beside it walks onto it.
    level = Drawn({"..E", "   ", "S. "});
    level.keys.push_back({0, 0, 2});
    level.chains.push_back({"Chain", {1, 0, 0}, {1, 0, 2}});
    result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 3) << "the ride, the key, the exit";
    EXPECT_FALSE(Search(level, {Family::Chain}).solved);
    State state = StartState(level);
    for (const Next& next : Successors(level, {}, state)) {
        if (next.move.kind != Move::Throw) continue;
        EXPECT_EQ(next.state.column, level.Column(1, 2));
        State back = next.state;
        back.column = level.Column(0, 0);
        bool walksOver = false;
        for (const Next& after : Successors(level, {}, back)) {
            EXPECT_NE(after.move.kind, Move::Throw);
            walksOver =
                walksOver || (after.move.kind == Move::Tap && after.move.column == level.Column(1, 0));
        }
        EXPECT_TRUE(walksOver) << "a ridden chain's grab is plain ground";
    }
}

// Two pans in a row of ground at the start's height, beside a terrace two blocks up: `rest` and `far`
// are the first pan's levels, the second pan's are the other way round.
Level Scale(bool firstNeedsStone, bool secondNeedsStone) {
    Level level = Drawn({"S   E"});
    level.ground.push_back({2, 2, 0});
    level.keys.push_back({2, 2, 0});
    level.pans = {{"Pan A", 1, 0, 0, 2, 1, firstNeedsStone}, {"Pan B", 3, 0, 2, 0, 0, secondNeedsStone}};
    return level;
}

// A pan carries its rider to the terrace; stepping off sends it back, and the partner, now at the
// terrace's height, carries the rider down on the far side. A partner that waits for a stone never moves:
// the rider is stranded up there.
TEST(SolveTest, APanCarriesItsRiderUpAndItsPartnerBringsItDown) {
    const Level level = Scale(false, false);
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 4)
        << "onto the pan, off onto the key (the partner is down while the pan is up), onto the partner, on";
    EXPECT_EQ(result.deadEnds, 0);
    EXPECT_FALSE(Search(level, {Family::Scale}).solved);

    const SearchResult stranded = Search(Scale(false, true), {});
    EXPECT_FALSE(stranded.solved);
    EXPECT_GT(stranded.deadEnds, 0);
    EXPECT_FALSE(Search(Scale(true, false), {}).solved) << "the first pan waits for a stone there is none of";
}

// The navigation takes a pan for ground, so a walk that could cross a pan ready to ride is never planned:
// it would end on the pan. A pan still waiting for its stone is crossed like any ground.
TEST(SolveTest, AWalkNeverCrossesAPanThatWouldCarryItOff) {
    Level level = Drawn({"S...E"});
    const int exit = level.Column(4, 0);
    auto offers = [&](const Level& l) {
        for (const Next& next : Successors(l, {}, StartState(l)))
            if (next.move.kind == Move::Tap && next.move.column == exit) return true;
        return false;
    };
    level.pans = {{"Pan A", 2, 0, 0, 2, 1, false}, {"Pan B", 2, 2, 2, 0, 0, true}};
    EXPECT_FALSE(offers(level));
    level.pans[0].needsStone = true;
    EXPECT_TRUE(offers(level));
}

// Hands hold one thing: a stone, or a coloured piece. A carried stone is laid on the first pan it is
// carried onto, for good, and rides it; a walk with it passes no other pan it could brush.
TEST(SolveTest, AStoneSharesTheHandsAndStaysOnThePanItIsCarriedOnto) {
    Level level = Scale(true, false);
    level.ground.push_back({0, 0, 1});
    level.stones.push_back({"Stone", {0, 0, 0}});
    level.pieces.push_back({"Orb", {0, 0, 0}, 0});
    level.receptacles.push_back({"Dish", {0, 0, 1}, 0, -1, -1});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 5) << "pick up the stone, onto the pan, the key, onto the partner, on";
    EXPECT_FALSE(Search(level, {Family::Stone}).solved);

    State state = StartState(level);
    state.held = 0;
    for (const Next& next : Successors(level, {}, state)) EXPECT_NE(next.move.kind, Move::Grab);
    state.held = -1;
    state.stone = 0;
    bool rode = false;
    for (const Next& next : Successors(level, {}, state)) {
        EXPECT_NE(next.move.kind, Move::Carry) << "no piece for hands that hold a stone";
        if (next.move.kind != Move::Tap || next.move.column != level.Column(1, 0)) continue;
        rode = true;
        EXPECT_EQ(next.state.riding, 0);
        EXPECT_EQ(next.state.stone, -1);
        EXPECT_EQ(next.state.loaded, 1u) << "the stone stays on the pan";
        EXPECT_EQ(next.state.laid, 1u);
    }
    EXPECT_TRUE(rode);
    // Past the pan's corner to the dish: refused with the stone in the hands, open with them empty.
    level.ground.push_back({-1, 0, 0});
    state.column = level.Column(-1, 0);
    auto offered = [&](const State& from) {
        for (const Next& next : Successors(level, {}, from))
            if (next.move.kind == Move::Tap && next.move.column == level.Column(0, 1)) return true;
        return false;
    };
    EXPECT_FALSE(offered(state)) << "the stone would brush the pan and be laid there";
    state.stone = -1;
    EXPECT_TRUE(offered(state));
}

// A floating tile stops at each whole height between its limits, is never moved under the character, and
// bridges only at the height of the ground beside it.
TEST(SolveTest, AFloatingTileBridgesAtTheHeightOfTheGroundBesideIt) {
    Level level = Drawn({"S. .E"});
    level.tiles.push_back({"Tile", {2, 2, 0}, -2, 0});
    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 2) << "lower the tile, walk over it";
    EXPECT_FALSE(Search(level, {Family::FloatingTile}).solved);
    std::vector<int> stops;
    for (const Next& next : Successors(level, {}, StartState(level)))
        if (next.move.kind == Move::Lift) stops.push_back(next.move.offset);
    EXPECT_EQ(stops, (std::vector<int>{-2, -1}));

    State on = StartState(level);
    on.heights[0] = -2;
    on.column = level.Column(2, 0);
    for (const Next& next : Successors(level, {}, on)) EXPECT_NE(next.move.kind, Move::Lift);
}

// Stepping onto a receptacle beside another, the carried piece may leave the other's volume after entering
// this one's, which takes the put-down button away: no put-down is planned there.
TEST(SolveTest, NoPieceIsPutDownInAReceptacleBesideAnother) {
    Level level = Drawn({"S...E"});
    level.pieces.push_back({"Orb", {1, 0, 0}, 0});
    level.receptacles = {{"Dish", {2, 0, 0}, 0, -1, -1}, {"Tray", {3, 0, 0}, 1, -1, -1}};
    State holding = StartState(level);
    holding.held = 0;
    holding.column = level.Column(2, 0);
    for (const Next& next : Successors(level, {}, holding)) EXPECT_NE(next.move.kind, Move::Carry);
    level.receptacles[1].cell = {4, 0, 0};
    int offered = 0;
    for (const Next& next : Successors(level, {}, holding)) offered += next.move.kind == Move::Carry;
    EXPECT_EQ(offered, 1);
}

// A level file's pans take their levels from the marks they name and their partner from its path, the
// stone its block, the floating tile its limits; the solution's script grabs the stone, waits out the
// rides and drags the tile past its upper limit, where the game holds it exactly.
TEST(SolveTest, ScalesStonesAndFloatingTilesAreReadFromTheLevelFile) {
    Level level;
    std::string error;
    ASSERT_TRUE(ReadLevel(std::string(STEPSTONE_TEST_DATA) + "/solve/resources/Levels/Chapter_3/Level_2.json",
                          level, &error))
        << error;
    ASSERT_EQ(level.pans.size(), 2u);
    const Pan& a = level.pans[0].path == "Level_2/Features/Pan A" ? level.pans[0] : level.pans[1];
    const Pan& b = &a == &level.pans[0] ? level.pans[1] : level.pans[0];
    EXPECT_EQ(std::vector<int>({a.x, a.z, a.rest, a.far}), std::vector<int>({2, 0, 0, 2}));
    EXPECT_EQ(std::vector<int>({b.x, b.z, b.rest, b.far}), std::vector<int>({2, 1, 2, 0}));
    EXPECT_EQ(&level.pans[a.partner], &b);
    EXPECT_TRUE(a.needsStone);
    EXPECT_FALSE(b.needsStone);
    EXPECT_DOUBLE_EQ(a.seconds, 1);
    EXPECT_DOUBLE_EQ(b.seconds, 1.5);
    ASSERT_EQ(level.stones.size(), 1u);
    EXPECT_EQ(level.stones[0].cell, (Cell{1, 0, 0}));
    ASSERT_EQ(level.tiles.size(), 1u);
    EXPECT_EQ(level.tiles[0].start, (Cell{4, 0, 0}));
    EXPECT_EQ(level.tiles[0].lo, 0);
    EXPECT_EQ(level.tiles[0].hi, 2);

    const SearchResult result = Search(level, {});
    ASSERT_TRUE(result.solved);
    EXPECT_EQ(result.minActions, 5) << "the stone, onto the pan, raise the tile, walk on";
    for (Family frozen : {Family::Scale, Family::Stone, Family::FloatingTile})
        EXPECT_FALSE(Search(level, {frozen}).solved);
    const std::string script = ScriptOf(level, result.solution, "test");
    EXPECT_NE(script.find("press GrabStoneButton\n"), std::string::npos) << script;
    EXPECT_NE(script.find("drag 4 0 0 to 4 3 0\n"), std::string::npos) << script;
    EXPECT_NE(script.find("wait 120\nwait still\n"), std::string::npos) << "the ride's second and a settle";
}

}  // namespace
}  // namespace stepstone::solve
