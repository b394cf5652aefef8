// The solution script: what each command becomes, and how bad scripts are turned away.

#include <gtest/gtest.h>

#include <string>

#include "flow/Solution.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using Kind = SolutionStepKind;

// Feeds script text to Solution::Parse and checks the steps it builds and the errors it reports.
// One good script uses the commands in their different forms, and its steps are then checked by
// index in script order. Bad scripts form a table of text and expected error, where each error
// starts with the source name and a line number counted from 1. The last test goes through Load to
// see how an unreadable file is reported.
TEST(SolutionTest, ParsesEachCommand) {
    Solution solution;
    std::string error;
    ASSERT_TRUE(
        solution.Parse("# a comment line\n"
                       "level 1 4\n"
                       "wait playing\n"
                       "tap 2 0.5 -3   # walk\n"
                       "\n"
                       "wait still\n"
                       "drag 1 0 2 to 1 2 2\n"
                       "drag screen 100 600 to 600 650 over 12\n"
                       "tap screen 360 200\n"
                       "wait 45\n"
                       "press Ladder Button\n"
                       "slide MirrorSlider -0.25\n"
                       "wait phase 1.5 Level_2/Features/Hammer 1/Pivot\n",
                       "Level_4.solution", &error))
        << error;
    // The level line fills these fields and makes no step of its own.
    EXPECT_EQ(solution.chapter, 1);
    EXPECT_EQ(solution.level, 4);
    EXPECT_EQ(solution.source, "Level_4.solution");
    // Thirteen lines less the comment, the level line and the blank one leave ten steps. The
    // assert ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(solution.steps.size(), 10u);
    const auto& s = solution.steps;
    EXPECT_EQ(s[0].kind, Kind::WaitPlaying);
    EXPECT_EQ(s[1].kind, Kind::Tap);
    EXPECT_EQ(s[1].line, 4);
    EXPECT_FALSE(s[1].onScreen);
    EXPECT_TRUE(test::VecNear(s[1].from, {2, 0.5f, -3}));
    EXPECT_EQ(s[2].kind, Kind::WaitStill);
    EXPECT_EQ(s[3].kind, Kind::Drag);
    EXPECT_TRUE(test::VecNear(s[3].from, {1, 0, 2}));
    EXPECT_TRUE(test::VecNear(s[3].to, {1, 2, 2}));
    // A drag without "over" takes the default length; the next one gives its own, 12.
    EXPECT_EQ(s[3].frames, Solution::DragFrames);
    EXPECT_TRUE(s[4].onScreen);
    // A screen point has only x and y, so z stays 0.
    EXPECT_TRUE(test::VecNear(s[4].from, {100, 600, 0}));
    EXPECT_TRUE(test::VecNear(s[4].to, {600, 650, 0}));
    EXPECT_EQ(s[4].frames, 12);
    EXPECT_EQ(s[5].kind, Kind::Tap);
    EXPECT_TRUE(s[5].onScreen);
    EXPECT_EQ(s[6].kind, Kind::WaitFrames);
    EXPECT_EQ(s[6].frames, 45);
    EXPECT_EQ(s[7].kind, Kind::Press);
    EXPECT_EQ(s[7].control, "Ladder Button") << "a name may hold spaces";
    EXPECT_EQ(s[8].kind, Kind::Slide);
    EXPECT_EQ(s[8].control, "MirrorSlider");
    EXPECT_FLOAT_EQ(s[8].value, -0.25f);
    EXPECT_EQ(s[9].kind, Kind::WaitPhase);
    EXPECT_FLOAT_EQ(s[9].value, 1.5f);
    EXPECT_EQ(s[9].control, "Level_2/Features/Hammer 1/Pivot")
        << "the object's path comes last, spaces and all";
}

TEST(SolutionTest, BadScriptsNameTheLineAndLeaveTheSolutionAlone) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "x:1: no 'level CHAPTER LEVEL' line"},
        {"tap 1 2 3\n", "x:1: the first command names the level"},
        {"level 5 1\n", "x:1: 'level' expects a chapter 1..4 and a level 1..10"},
        {"level 1 11\n", "x:1: 'level' expects"},
        {"level 1\n", "x:1: 'level' expects"},
        {"level 1 1\nlevel 1 2\n", "x:2: the level is named twice"},
        {"level 1 1\nwalk 1 2 3\n", "x:2: unknown command 'walk'"},
        {"level 1 1\nwait\n", "x:2: 'wait' expects one of"},
        {"level 1 1\nwait 0\n", "x:2: frame count '0' is not a whole number"},
        {"level 1 1\nwait forever\n", "x:2: frame count 'forever'"},
        {"level 1 1\nwait phase soon Level_1/Hammer\n", "x:2: the phase's seconds 'soon' are not a number"},
        {"level 1 1\nwait phase 61 Level_1/Hammer\n", "x:2: the phase's seconds '61'"},
        {"level 1 1\nwait phase 1\n", "x:2: 'wait' expects one of"},
        {"level 1 1\n\ntap 1 2\n", "x:3: expects a world point"},
        {"level 1 1\ntap 1 2 nan\n", "x:2: coordinate 'nan' is not a number"},
        {"level 1 1\ntap 1 2 1e9\n", "x:2: coordinate '1e9'"},
        {"level 1 1\ntap 1 2 3 4\n", "x:2: unexpected words after the tap's point"},
        {"level 1 1\ntap screen 1\n", "x:2: expects a screen point"},
        {"level 1 1\ndrag 1 2 3\n", "x:2: a drag reads"},
        {"level 1 1\ndrag 1 2 3 onto 1 2 4\n", "x:2: a drag reads"},
        {"level 1 1\ndrag 1 2 3 to 1 2\n", "x:2: expects a world point"},
        {"level 1 1\ndrag 1 2 3 to 1 2 4 over\n", "x:2: a drag reads"},
        {"level 1 1\ndrag 1 2 3 to 1 2 4 over -3\n", "x:2: frame count '-3'"},
        {"level 1 1\npress\n", "x:2: a press reads: press BUTTON"},
        {"level 1 1\nslide MirrorSlider\n", "x:2: a slide reads: slide SLIDER VALUE"},
        {"level 1 1\nslide MirrorSlider far\n", "x:2: slider value 'far' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Solution solution;
        // No script in the table names chapter 3, so a chapter written by a failed parse would
        // show.
        solution.chapter = 3;
        std::string error;
        EXPECT_FALSE(solution.Parse(c.text, "x", &error));
        // rfind from position 0 can match only at the start, so the table may give just the
        // beginning of a message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(solution.chapter, 3) << "a failed parse changes nothing";
    }
}

TEST(SolutionTest, LoadNamesAMissingFile) {
    Solution solution;
    std::string error;
    // The folder is newly made for this test and nothing puts none.solution into it, so the read
    // has to fail.
    EXPECT_FALSE(solution.Load(test::FreshFolder("solution") / "none.solution", &error));
    // The text may stand anywhere in the message, so whatever comes before the file name does not
    // matter.
    EXPECT_NE(error.find("none.solution: cannot read the solution"), std::string::npos) << error;
}

}  // namespace
}  // namespace stepstone
