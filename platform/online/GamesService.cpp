/*
 * Turns achievements and leaderboards into the text rows of the built-in screens, keeping the
 * order of the input. Scores become plain numbers or play times, as each board asks.
 */
#include "platform/online/GamesService.h"

namespace stepstone {
namespace {

// Fractions of a second are dropped: 3723999 ms is 3723 s, so hours are 3723 / 3600 = 1, minutes
// 62 % 60 = 2 and seconds 3723 % 60 = 3, giving "1:02:03". Hours are not padded and do not wrap at
// 24.
std::string PlayTime(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    std::string minutes = std::to_string(seconds / 60 % 60), secs = std::to_string(seconds % 60);
    if (minutes.size() < 2) minutes.insert(0, "0");
    if (secs.size() < 2) secs.insert(0, "0");
    return std::to_string(seconds / 3600) + ":" + minutes + ":" + secs;
}

}  // namespace

std::vector<ScreenRow> ScreenRows(const std::vector<AchievementRow>& achievements) {
    std::vector<ScreenRow> rows;
    for (const AchievementRow& a : achievements) {
        std::string progress = a.unlocked ? "Unlocked" : "Locked";
        // Step counts replace the locked state, so an achievement at 30 of 30 steps reads "30/30",
        // not "Unlocked".
        if (a.totalSteps > 1) progress = std::to_string(a.currentSteps) + "/" + std::to_string(a.totalSteps);
        rows.push_back({a.name, a.description, std::move(progress)});
    }
    return rows;
}

std::vector<ScreenRow> ScreenRows(const std::vector<LeaderboardView>& leaderboards) {
    std::vector<ScreenRow> rows;
    for (const LeaderboardView& board : leaderboards) {
        // An empty board still gets a row, so its name stays on the screen.
        if (board.scores.empty()) rows.push_back({board.name, "No scores yet", ""});
        for (const ScoreEntry& s : board.scores)
            rows.push_back({board.name, std::to_string(s.rank) + ". " + s.userName,
                            board.timeInMilliseconds ? PlayTime(s.value) : std::to_string(s.value)});
    }
    return rows;
}

}  // namespace stepstone
