// The level solver's model on small hand-made levels: what connects, what a drag may do, what a tied pair
// allows, the points of no return a walling button makes, and what a carried piece raises.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/solve/LevelReader.h"
#include "tools/solve/Rush.h"
#include "tools/solve/Search.h"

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

// The cube carried to its tray raises the bridge piece over the gap; held still, or offered a tray of
// the other colour, the cube bridges nothing.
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
    EXPECT_FALSE(Rush(level).finished);

    level.receptacles[0].colour = 0;
    EXPECT_FALSE(Search(level, {}).solved) << "a round dish takes no cube";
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
    for (const Next& next : Successors(level, {}, holding)) EXPECT_NE(next.move.kind, Move::Press);
    holding.held = -1;
    int offered = 0;
    for (const Next& next : Successors(level, {}, holding)) offered += next.move.kind == Move::Press;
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

}  // namespace
}  // namespace stepstone::solve
