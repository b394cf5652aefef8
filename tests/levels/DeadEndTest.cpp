// Every shipped way past a point of no return (a level's .deadend, written by the solver) ends with a tap
// on the exit: the game agrees the exit is out of reach. In the castle the way may instead end where the
// spikes or the hammer that close it strike.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "tests/GameFixture.h"
#include "tests/LevelReplay.h"

namespace stepstone::test {
namespace {

constexpr int kCastleChapter = 4;

std::vector<Shipped> ShippedDeadEnds() {
    std::vector<Shipped> found;
    for (int chapter = 1; chapter <= kCastleChapter; ++chapter)
        for (int level = 1; level <= DataManager::LevelsPerChapter; ++level)
            if (std::filesystem::exists(ShippedLevelFile(chapter, level, ".deadend")))
                found.push_back({chapter, level});
    return found;
}

class ShippedDeadEnd : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedDeadEnd, AWayPastThePointOfNoReturnNeverFinishes) {
    const Shipped level = GetParam();
    const ReplayRun run = Replayed(ShippedLevelFile(level.chapter, level.level, ".deadend"), "dead-end");
    EXPECT_EQ(run.status, ReplayStatus::Failed) << run.outcome;
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    if (level.chapter == kCastleChapter && run.outcome.find("the level was lost to") != std::string::npos)
        ExpectLostTo(run, run.outcome.find("lost to a hammer") != std::string::npos ? "a hammer" : "spikes");
    else
        ExpectUnfinished(run);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedDeadEnd, ::testing::ValuesIn(ShippedDeadEnds()), ShippedName);

}  // namespace
}  // namespace stepstone::test
