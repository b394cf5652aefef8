// Chapter 4 as shipped: every level's solution reaches its exit the same way every time, and every
// level's failing attempt does not: where it walks into a hazard at the wrong moment the hazard kills
// through the death path and the replay names it; elsewhere the exit stays out of reach.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "flow/DataManager.h"
#include "tests/LevelReplay.h"

namespace stepstone::test {
namespace {

constexpr int kChapter = 4;
constexpr int kLevels = 8;

std::string LevelName(const ::testing::TestParamInfo<int>& level) {
    return "Level_" + std::to_string(level.param);
}

class ChapterFourSolution : public ::testing::TestWithParam<int> {};

TEST_P(ChapterFourSolution, ReachesTheExitTheSameWayEveryTime) {
    const std::filesystem::path file = ShippedLevelFile(kChapter, GetParam(), ".solution");
    const ReplayRun first = Replayed(file, "first");
    EXPECT_EQ(first.status, ReplayStatus::Finished) << first.outcome;
    EXPECT_TRUE(first.errors.empty()) << first.errors.front();
    const ReplayRun second = Replayed(file, "second");
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(second.frames, first.frames) << "the same input gives the same frames";
    EXPECT_TRUE(VecNear(second.characterAt, first.characterAt, 0));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterFourSolution, ::testing::Range(1, kLevels + 1), LevelName);

// What kills each attempt; a level missing here keeps its exit out of reach instead.
const std::map<int, std::string> kKilledBy = {
    {1, "spikes"}, {2, "a hammer"}, {3, "a swiper"}, {4, "a cannon ball"}, {5, "an arrow"},
    {6, "a bomb"}, {7, "a bomb"},
};

class ChapterFourAttempt : public ::testing::TestWithParam<int> {};

TEST_P(ChapterFourAttempt, FailsAndSaysWhy) {
    const int level = GetParam();
    const ReplayRun attempt = Replayed(ShippedLevelFile(kChapter, level, ".attempt"), "attempt");
    EXPECT_EQ(attempt.status, ReplayStatus::Failed) << attempt.outcome;
    EXPECT_TRUE(attempt.errors.empty()) << attempt.errors.front();
    const auto killer = kKilledBy.find(level);
    if (killer != kKilledBy.end()) {
        EXPECT_NE(attempt.outcome.find("the level was lost to " + killer->second + " before its exit was reached"),
                  std::string::npos)
            << attempt.outcome;
        EXPECT_NE(attempt.outcome.find("; the level began again"), std::string::npos) << attempt.outcome;
    } else {
        EXPECT_NE(attempt.outcome.find("the solution ended, but the level was not finished"), std::string::npos)
            << attempt.outcome;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterFourAttempt, ::testing::Range(1, kLevels + 1), LevelName);

}  // namespace
}  // namespace stepstone::test
