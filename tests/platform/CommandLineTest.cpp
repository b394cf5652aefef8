/*
 * Checks the command line parser from the outside: argument lists go in, and the status, the
 * options and the error text are compared. Good arguments must change just the options they name,
 * and bad ones must give a single line of a fixed form. A request for help takes precedence over
 * other valid flags, but not over errors. The help text is scanned for flags as well, which ties
 * it to an explicit list and to what the parser accepts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CommandLine.h"

namespace stepstone {
namespace {

// Lets the tests write an argument list in braces. The list holds only the arguments, without a
// program name in front, so an empty one is valid and means all defaults.
ParseResult Parse(const std::vector<const char*>& args) {
    return ParseCommandLine(args);
}

TEST(CommandLineTest, AcceptsGoodArguments) {
    // `expect` edits a default CommandLine into the expected result, so each case names only what
    // it changes and every other compared option must keep its default.
    struct Case {
        std::vector<const char*> args;
        std::function<void(CommandLine&)> expect;
    };
    // Values may follow their flag or be joined to it by an equals sign. Only the first such sign
    // separates, so --data-dir=a=b yields "a=b". The size 16x16384 and the frame time 1 are
    // accepted limits; the next test rejects 15, 16385 and 1.5.
    const Case cases[] = {
        {{}, [](CommandLine&) {}},
        {{"--headless", "--frames", "120"},
         [](CommandLine& o) {
             o.headless = true;
             o.frames = 120;
         }},
        {{"--frames=1"}, [](CommandLine& o) { o.frames = 1; }},
        {{"--data-dir", "my saves"}, [](CommandLine& o) { o.dataDir = "my saves"; }},
        {{"--data-dir=a=b"}, [](CommandLine& o) { o.dataDir = "a=b"; }},
        {{"--assets", "data"}, [](CommandLine& o) { o.assetsDir = "data"; }},
        {{"--scene=Level2"}, [](CommandLine& o) { o.scene = "Level2"; }},
        {{"--input", "walk.script"}, [](CommandLine& o) { o.inputFile = "walk.script"; }},
        {{"--replay", "Level_1.solution"}, [](CommandLine& o) { o.replay = "Level_1.solution"; }},
        {{"--services", "online.json"}, [](CommandLine& o) { o.servicesFile = "online.json"; }},
        {{"--frame-time", "0.5"}, [](CommandLine& o) { o.frameTime = 0.5f; }},
        {{"--frame-time=1"}, [](CommandLine& o) { o.frameTime = 1.0f; }},
        {{"--size", "1280x720"}, [](CommandLine& o) { o.size = std::pair(1280, 720); }},
        {{"--size=16x16384"}, [](CommandLine& o) { o.size = std::pair(16, 16384); }},
        {{"--dev-keys"}, [](CommandLine& o) { o.devKeys = true; }},
        {{"--quiet", "--headless"},
         [](CommandLine& o) {
             o.quiet = true;
             o.headless = true;
         }},
    };
    for (const auto& c : cases) {
        CommandLine expected;
        c.expect(expected);
        auto result = Parse(c.args);
        EXPECT_EQ(result.status, ParseStatus::Ok) << result.error;
        // Options are compared as a whole, so a flag that also disturbs an unrelated option fails
        // here. The arguments are printed to identify the case.
        EXPECT_TRUE(result.options == expected) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLineTest, RejectsBadArgumentsWithOneLine) {
    // `problem` is only a part of the message; the common beginning and end are checked in the
    // loop for all cases.
    struct Case {
        std::vector<const char*> args;
        std::string problem;
    };
    // After --frames, another known flag such as --headless counts as a missing value, whereas -5
    // is taken as the value and then refused as a number. -h and --help are one flag, so giving
    // both is a repetition reported under the long name. An unknown flag is still an error after
    // --help.
    const Case cases[] = {
        {{"--fly"}, "unknown flag '--fly'"},
        {{"--fly=high"}, "unknown flag '--fly'"},
        {{"-x"}, "unknown flag '-x'"},
        {{"level1"}, "unexpected argument 'level1'"},
        {{"--headless", "-"}, "unexpected argument '-'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames expects a whole number"},
        {{"--frames", "-5"}, "--frames expects"},
        {{"--frames", "12abc"}, "'12abc'"},
        {{"--frames", " 12"}, "--frames expects"},
        {{"--frames", "99999999999999999999999"}, "--frames expects"},
        {{"--frames="}, "--frames expects"},
        {{"--frame-time", "0"}, "--frame-time expects"},
        {{"--frame-time", "1.5"}, "--frame-time expects"},
        {{"--frame-time", "-0.1"}, "--frame-time expects"},
        {{"--frame-time", "nan"}, "--frame-time expects"},
        {{"--frame-time", "0.1s"}, "--frame-time expects"},
        {{"--size", "1280"}, "--size expects"},
        {{"--size", "15x100"}, "--size expects"},
        {{"--size", "100x16385"}, "--size expects"},
        {{"--size", "100x"}, "--size expects"},
        {{"--size", "x100"}, "--size expects"},
        {{"--size", "100x100x3"}, "--size expects"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--headless"}, "--headless given more than once"},
        {{"--frames=1", "--frames", "2"}, "--frames given more than once"},
        {{"-h", "--help"}, "--help given more than once"},
        {{"--help", "--fly"}, "unknown flag"},
        {{"--frames", "5\nrm"}, "'5?rm'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto result = Parse(c.args);
        EXPECT_EQ(result.status, ParseStatus::Error);
        // rfind with position 0 can match only at the very start, so this tests for the prefix.
        EXPECT_EQ(result.error.rfind("stepstone: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.problem), std::string::npos) << result.error;
        EXPECT_TRUE(result.error.ends_with(" (see --help)")) << result.error;
        // Arguments are quoted back in the message, so a line break inside one must not split it:
        // "5\nrm" has to appear as '5?rm'.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(CommandLineTest, HelpWinsOverOtherGoodFlags) {
    for (const auto& args :
         {std::vector<const char*>{"--help"}, {"-h"}, {"--headless", "-h", "--frames=3"}}) {
        // Help must win wherever it stands among the flags, including between two others.
        auto result = Parse(args);
        EXPECT_EQ(result.status, ParseStatus::Help) << result.error;
    }
}

// The help text and the parser must agree: every flag listed is known to the parser and none is missing.
TEST(CommandLineTest, HelpListsExactlyTheFlagsTheParserKnows) {
    const std::string help = HelpText();
    EXPECT_EQ(help.rfind("usage: stepstone", 0), 0u) << help;
    std::set<std::string> listed;
    // A flag counts only at the start of the text or after white space, so hyphens inside words
    // are not picked up. The second group holds the flag without that leading space.
    const std::regex flag(R"((^|\s)(--?[a-z][a-z-]*))");
    for (std::sregex_iterator it(help.begin(), help.end(), flag), end; it != end; ++it)
        listed.insert((*it)[2]);
    // Comparing whole sets catches both a flag missing from the help and an extra one, so adding
    // or removing a flag in the help text means changing this list too.
    const std::set<std::string> expected = {
        "--headless",   "--frames", "--data-dir", "--assets",  "--scene",     "--input",
        "--frame-time", "--size",   "--quiet",    "--help",    "--services",  "-h",
        "--screenshot", "--replay", "--dev-keys", "--version", "--max-frames"};
    EXPECT_EQ(listed, expected) << help;
    for (const auto& name : listed) {
        // Each flag is given alone, so those that take a value may well fail for lack of one. Only
        // being unknown to the parser counts as a failure here.
        auto result = Parse({name.c_str()});
        EXPECT_EQ(result.error.find("unknown flag"), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace stepstone
