// stepstone_solve: proves facts about shipped levels by searching every state of their model. Prints one
// line a level (or, with --json, an array of records), writes the shortest solution and the rush
// player's play beside the level with --write, and fails when a judged chapter breaks a rule of its curve.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/solve/LevelReader.h"
#include "tools/solve/Rush.h"
#include "tools/solve/Script.h"
#include "tools/solve/Search.h"

using namespace stepstone::solve;

namespace {

// What one level yields: main's loop fills it, and the curve rules, the table and the JSON records
// read it. Later steps keep pointers to these reports, so the vector that holds them must not grow
// or be reordered once those are taken.
struct Report {
    Level level;
    SearchResult search;
    bool ideaNeeded = false;
    RushResult rush;
    int shipped = -1;
};

// Cuts the five characters of ".json" off the file name without checking that they are there, so
// "a/Level_4.json" with ".solution" gives "a/Level_4.solution".
std::string Beside(const Level& level, const std::string& extension) {
    return level.file.substr(0, level.file.size() - 5) + extension;
}

// The columns taken by ground, risers and blocks at their start, counted from the level's lowest x
// and z, so that the same shape elsewhere on the grid compares equal. Height is dropped and the
// set merges stacked cells: with minX 3 and minZ 5, cells (4, 0, 7) and (4, 2, 7) both become (1,
// 2).
std::set<std::pair<int, int>> Footprint(const Level& level) {
    std::vector<Cell> cells = level.ground;
    cells.insert(cells.end(), level.risers.begin(), level.risers.end());
    for (const Block& block : level.blocks) cells.push_back(block.start);
    std::set<std::pair<int, int>> footprint;
    for (const Cell& c : cells) footprint.insert({c.x - level.minX, c.z - level.minZ});
    return footprint;
}

// The chapters held to the curve; the others are reported only, until they are rebuilt and every piece
// they use is modelled.
const std::set<int> kJudgedChapters = {1, 2, 3, 4};
// From this level on the rush player must fail; chapter 4's hazards leave no easy level after the first.
int RushFailsFrom(int chapter) {
    return chapter == 4 ? 2 : 3;
}

// The rules of a climbing chapter; the broken ones are printed, and counted.
int JudgeCurve(const std::vector<const Report*>& chapter) {
    // Expects ten reports in ascending level number, since every rule finds level n at index n -
    // 1. One level can break several rules, and each is counted.
    int broken = 0;
    auto breaks = [&](const std::string& what) {
        std::cout << "curve: " << what << '\n';
        ++broken;
    };
    auto min = [&](int n) { return chapter[n - 1]->search.minActions; };
    int deadEndLevels = 0;
    for (int n = 1; n <= 10; ++n) {
        const Report& r = *chapter[n - 1];
        const std::string name = r.level.name;
        if (!r.search.solved) breaks(name + " cannot be finished");
        if (!r.search.proven) breaks(name + " is not proven");
        // ideaNeeded also stays false for a level that was not solved or whose idea names no
        // family, so an unsolvable level breaks at least two rules.
        if (!r.ideaNeeded) breaks(name + " can be finished without its idea '" + r.level.idea + "'");
        if (n >= RushFailsFrom(r.level.chapter) && r.rush.finished)
            breaks(name + " is finished by the rush player");
        if (r.shipped != r.search.minActions) breaks(name + " ships a solution that is not the shortest");
        // Comparing with the level two before lets a single level be easier than its neighbour:
        // after minimums of 8 and 12, a third level of 9 passes and one of 7 does not.
        if (n >= 3 && min(n) < min(n - 2))
            breaks(name + " needs fewer actions than level " + std::to_string(n - 2));
        if (n >= 6 && r.search.optimalSolutions > 3) breaks(name + " has more than 3 shortest plans");
        if (n >= 6 && r.search.deadEnds > 0) ++deadEndLevels;
        // Looks only at earlier levels, so a matching pair is reported once, under the later
        // level.
        for (int m = 1; m < n; ++m)
            if (Footprint(chapter[m - 1]->level) == Footprint(r.level))
                breaks(name + " has the footprint of level " + std::to_string(m));
    }
    if (deadEndLevels < 3) breaks("fewer than 3 of levels 6-10 have a point of no return");
    // With a minimum of 7 at level 3, level 10 passes from 14 actions on.
    if (min(10) < 2 * min(3)) breaks("level 10 needs fewer than twice the actions of level 3");
    return broken;
}

}  // namespace

// Exits with 0 when no rule is broken, 1 when one is, and 2 when no file is given or a level
// cannot be read.
int main(int argc, char** argv) {
    bool json = false, write = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json")
            json = true;
        else if (arg == "--write")
            write = true;
        else if (arg == "--help") {
            std::cout << "usage: stepstone_solve [--json] [--write] LEVEL.json...\n"
                         "  --write  writes the shortest solution (.solution), the rush player's play "
                         "(.attempt) and a way into a dead end (.deadend)\n";
            return 0;
        } else
            files.push_back(arg);
    }
    if (files.empty()) {
        std::cerr << "stepstone_solve: no level files given\n";
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    std::vector<Report> reports(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        Report& r = reports[i];
        std::string error;
        // The first unreadable level ends the run before any result is printed, though files
        // already written for earlier levels stay.
        if (!ReadLevel(files[i], r.level, &error)) {
            std::cerr << error << '\n';
            return 2;
        }
        r.search = Search(r.level, Rules{});
        const Family idea = FamilyNamed(r.level.idea);
        // The idea is needed when the level is solved with every piece in play but not with that
        // family frozen. The tests before the second search skip it where it would tell nothing:
        // freezing None would only repeat the first search.
        r.ideaNeeded = idea != Family::None && r.search.solved && !Search(r.level, Rules{idea}).solved;
        r.rush = Rush(r.level);
        // An unsolved level leaves the files beside it as they were.
        if (write && r.search.solved) {
            std::ofstream(Beside(r.level, ".solution"))
                << ScriptOf(r.level, r.search.solution,
                            r.level.name + ": a shortest solution, written by tools/solve.sh --write");
            // An attempt shows a rush that fails; where rushing wins there is none to show.
            const std::string attempt = Beside(r.level, ".attempt");
            // Removing the file keeps an attempt from an earlier run from outliving the failure it
            // showed. The result is ignored because there may be no such file.
            if (r.rush.finished)
                std::remove(attempt.c_str());
            else
                std::ofstream(attempt)
                    << ScriptOf(r.level, r.rush.moves,
                                r.level.name + ": the rush player's play, written by tools/solve.sh --write");
            const std::string deadEnd = Beside(r.level, ".deadend");
            if (r.search.deadEnd.empty())
                std::remove(deadEnd.c_str());
            else
                std::ofstream(deadEnd) << ScriptOf(r.level, r.search.deadEnd,
                                                   r.level.name +
                                                       ": a way past the point of no return, then a tap on "
                                                       "the exit; written by tools/solve.sh --write")
                                       << TapOn(r.level.exit);
        }
        // Read after the write above, whose temporary stream has closed the file by the end of its
        // statement, so with --write this counts the new solution.
        r.shipped = ActionsIn(Beside(r.level, ".solution"));
    }
    // Puts the output in chapter and level order whatever the order of the arguments. It has to
    // come before the chapter map below takes addresses of the reports.
    std::sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
        return std::pair(a.level.chapter, a.level.number) < std::pair(b.level.chapter, b.level.number);
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    nlohmann::json out = nlohmann::json::array();
    for (const Report& r : reports) {
        if (json) {
            out.push_back({{"level", r.level.name},
                           {"idea", r.level.idea},
                           {"min_actions", r.search.minActions},
                           {"proven", r.search.proven},
                           {"optimal_solutions", r.search.optimalSolutions},
                           {"shipped_actions", r.shipped},
                           {"idea_needed", r.ideaNeeded},
                           {"dead_ends", r.search.deadEnds},
                           {"rush", r.rush.finished ? "finishes" : "fails"},
                           {"states", r.search.states},
                           {"rush_starts", r.rush.starts},
                           {"rush_finishing_starts", r.rush.finishedStarts}});
            continue;
        }
        std::printf(
            "%-18s idea %-12s min %3d%s  plans %3d  shipped %3d  idea %-10s  dead ends %7ld  rush %-8s  "
            "states %ld\n",
            r.level.name.c_str(), r.level.idea.empty() ? "-" : r.level.idea.c_str(), r.search.minActions,
            r.search.proven ? "" : " (not proven)", r.search.optimalSolutions, r.shipped,
            r.ideaNeeded ? "needed" : "NOT needed", r.search.deadEnds, r.rush.finished ? "finishes" : "fails",
            r.search.states);
    }
    if (json) std::cout << out.dump(2) << '\n';

    std::map<int, std::map<int, const Report*>> chapters;
    // A level number given twice in a chapter keeps only its last report, so ten files with one
    // repeated make nine levels and the chapter is not judged.
    for (const Report& r : reports) chapters[r.level.chapter][r.level.number] = &r;
    int broken = 0;
    // With --json the remarks go to the error stream, so that standard output holds nothing but
    // the array.
    std::ostream& notes = json ? std::cerr : std::cout;
    for (const auto& [number, levels] : chapters) {
        const std::string name = "chapter " + std::to_string(number);
        if (!kJudgedChapters.count(number)) {
            notes << name
                  << ": reported, not judged against the curve (not all its pieces are modelled yet)\n";
            continue;
        }
        if (levels.size() != 10) {
            notes << name << " is judged only when all its 10 levels are given\n";
            continue;
        }
        std::vector<const Report*> chapter;
        for (const auto& [level, report] : levels) chapter.push_back(report);
        // JudgeCurve prints to std::cout, so its buffer is swapped for that of notes during the
        // call and put back after it. Without --json both are the same buffer and nothing changes.
        std::streambuf* saved = std::cout.rdbuf(notes.rdbuf());
        const int rules = JudgeCurve(chapter);
        std::cout.rdbuf(saved);
        notes << (rules ? name + " breaks " + std::to_string(rules) + " rule(s) of the curve\n"
                        : name + " keeps every rule of the curve\n");
        broken += rules;
    }
    // The castle is the hardest chapter: on average its levels ask for more than the ones before it. Only
    // a judged chapter's minimums are known for every level.
    auto whole = [&](int number) {
        // The count test comes before the indexing because operator[] would add an empty chapter
        // to the map. The size test also keeps the average from dividing by zero.
        return kJudgedChapters.count(number) && chapters.count(number) && chapters[number].size() == 10;
    };
    if (whole(3) && whole(4)) {
        auto average = [](const std::map<int, const Report*>& levels) {
            double sum = 0;
            for (const auto& [level, report] : levels) sum += report->search.minActions;
            return sum / static_cast<double>(levels.size());
        };
        const double third = average(chapters[3]), fourth = average(chapters[4]);
        // A tie breaks the rule too: totals of 90 and 90 over ten levels average 9 each, and
        // chapter 4 has to be above that.
        if (fourth <= third) {
            notes << "curve: chapter 4 needs " << fourth
                  << " actions a level on average, not more than chapter 3's " << third << '\n';
            ++broken;
        }
    }
    notes << "searched " << reports.size() << " level(s) in " << seconds << " s\n";
    // Chapters that were only reported, or given incomplete, add nothing to the count and so
    // cannot fail the run.
    return broken ? 1 : 0;
}
