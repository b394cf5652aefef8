/*
 * Turns achievement rows and leaderboards into indented plain text, line by line, in the order the
 * caller supplies them.
 */
#include "platform/GamesService.h"

namespace stepstone {
namespace {

// Formats as h:mm:ss and drops the leftover milliseconds: 3725999 becomes 3725 seconds, shown as
// 1:02:05. Hours are neither padded nor wrapped into days.
std::string PlayTime(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    std::string minutes = std::to_string(seconds / 60 % 60), secs = std::to_string(seconds % 60);
    if (minutes.size() < 2) minutes.insert(0, "0");
    if (secs.size() < 2) secs.insert(0, "0");
    return std::to_string(seconds / 3600) + ":" + minutes + ":" + secs;
}

}  // namespace

std::string RenderScreenText(const std::vector<AchievementRow>& achievements) {
    std::string text = "Achievements\n";
    for (const AchievementRow& a : achievements) {
        text += a.unlocked ? "  [x] " : "  [ ] ";
        text += a.name;
        // Progress is added for achievements with several steps; for a single step the checkbox
        // already tells everything.
        if (a.totalSteps > 1)
            text += " (" + std::to_string(a.currentSteps) + "/" + std::to_string(a.totalSteps) + ")";
        text += " - " + a.description + "\n";
    }
    return text;
}

std::string RenderScreenText(const std::vector<LeaderboardView>& leaderboards) {
    std::string text = "Leaderboards\n";
    for (const LeaderboardView& board : leaderboards) {
        text += "  " + board.name + "\n";
        if (board.scores.empty()) text += "    no scores yet\n";
        for (const ScoreEntry& s : board.scores) {
            // The board decides how its raw values are read: as a duration or as a plain number.
            const std::string value = board.timeInMilliseconds ? PlayTime(s.value) : std::to_string(s.value);
            text += "    " + std::to_string(s.rank) + ". " + s.userName + "  " + value + "\n";
        }
    }
    return text;
}

}  // namespace stepstone
