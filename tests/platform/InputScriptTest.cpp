/*
 * Checks the parser that turns input script text into a list of InputEvents ordered by frame.
 * Pointer and Key build the expected events with unused fields zero or empty, so whole events can
 * be compared, and Parsed reports an unexpected parse error as a test failure. The tests cover
 * accepted lines, rejected lines with their messages, ordering within and across frames, random
 * text and loading from disk. Between them they pin down that a failed parse leaves the script's
 * earlier events alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Files.h"
#include "platform/input/InputScript.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;
using Kind = InputEventKind;

// Leaves the key empty, as the parser must for pointer events; a stray value there would break the
// equality checks.
InputEvent Pointer(int frame, Kind kind, int id, float x, float y) {
    return {.frame = frame, .kind = kind, .pointerId = id, .x = x, .y = y, .key = {}};
}

InputEvent Key(int frame, Kind kind, std::string key) {
    return {.frame = frame, .kind = kind, .pointerId = 0, .x = 0, .y = 0, .key = std::move(key)};
}

// Uses a fresh script each time, so no events from an earlier text can slip into the result.
std::vector<InputEvent> Parsed(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, "test", &error)) << error;
    return script.events;
}

TEST(InputScriptTest, ParsesEachEventKind) {
    struct Case {
        std::string text;
        std::vector<InputEvent> expected;
    };
    // 32 characters is the longest key name accepted; the rejection test below uses 33.
    const std::string longestKey(32, 'K');
    // Fields may be split by any run of spaces or tabs, a trailing carriage return is ignored, and
    // '#' starts a comment even right after a word. A tap is shorthand for two events of pointer
    // 0: "20 tap 360 200" gives a down at frame 20 and an up at frame 21.
    const Case cases[] = {
        {"10 down 0 360 640", {Pointer(10, Kind::PointerDown, 0, 360, 640)}},
        {"12\tmove\t3\t400.5\t-2", {Pointer(12, Kind::PointerMove, 3, 400.5f, -2)}},
        {"  14  up  9  1e2  0   # lifted", {Pointer(14, Kind::PointerUp, 9, 100, 0)}},
        {"7 move 0 1 2\r", {Pointer(7, Kind::PointerMove, 0, 1, 2)}},
        {"0 key F11 down", {Key(0, Kind::KeyDown, "F11")}},
        {"40 key Escape up#done", {Key(40, Kind::KeyUp, "Escape")}},
        {"5 key " + longestKey + " down", {Key(5, Kind::KeyDown, longestKey)}},
        {"20 tap 360 200",
         {Pointer(20, Kind::PointerDown, 0, 360, 200), Pointer(21, Kind::PointerUp, 0, 360, 200)}},
        {"# only a comment\n\n \t \r\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parsed(c.text), c.expected);
    }
}

TEST(InputScriptTest, RejectsBadLinesNamingTheLine) {
    struct Case {
        std::string line;
        std::string problem;
    };
    // Some rows sit on a limit. A tap at 2147483647 has no room because its up would need the next
    // frame, past the largest int. Pointer ids end at 9, so 10 is refused, and 1e999 overflows to
    // a value that isn't finite. The row with a NUL byte passes its length, 13, because the string
    // would otherwise end at that byte; the message shows it as '?'.
    const Case cases[] = {
        {"3 jump 0 1 1", "unknown event 'jump'"},
        {"3 Down 0 1 1", "unknown event"},
        {"3", "missing event"},
        {"3 down 0 1", "missing argument"},
        {"3 down 0 1 1 1", "too many arguments"},
        {"3 tap 1", "missing argument"},
        {"3 key F11", "missing argument"},
        {"3 key F11 down now", "too many arguments"},
        {"-1 down 0 1 1", "frame '-1'"},
        {"abc down 0 1 1", "frame 'abc'"},
        {"3x down 0 1 1", "frame '3x'"},
        {"99999999999 down 0 1 1", "frame"},
        {"2147483647 tap 1 1", "no room"},
        {"3 down 10 1 1", "pointer id '10'"},
        {"3 down -1 1 1", "pointer id"},
        {"3 down 1.5 1 1", "pointer id"},
        {"3 down 0 x 1", "x 'x'"},
        {"3 down 0 1 2y", "y '2y'"},
        {"3 move 0 nan 1", "finite"},
        {"3 move 0 1 inf", "finite"},
        {"3 move 0 1e999 1", "finite"},
        {"3 tap 1 -inf", "finite"},
        {"3 key F-11 down", "key name"},
        {"3 key " + std::string(33, 'K') + " down", "key name"},
        {"3 key F11 sideways", "key state 'sideways'"},
        {std::string("3 down\0 0 1 1", 13), "unknown event 'down?'"},
        {std::string(5000, '1'), "longer than"},
    };
    // Three lines, so the bad line that follows is number 4. The comment and the blank line must
    // be counted for that to hold.
    const std::string goodLines = "# header\n\n1 down 0 1 1\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        // Gives the script events to lose, and shows that the error pointer may be null.
        ASSERT_TRUE(script.Parse("1 key A down", "earlier", nullptr));
        const auto before = script.events;
        std::string error;
        EXPECT_FALSE(script.Parse(goodLines + c.line + "\n2 up 0 1 1\n", "level.script", &error));
        // rfind with position 0 matches at the start alone, so this demands that the message begin
        // with the name and line number.
        EXPECT_EQ(error.rfind("level.script:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Whatever bytes the script contains, the message must stay printable ASCII.
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) { return ch >= ' ' && ch <= '~'; }))
            << error;
        // The good line before the bad one must not have leaked in: the events change on full
        // success or not at all.
        EXPECT_EQ(script.events, before);
    }
}

// Enough lines out of order that an unstable sort would visibly shuffle the events of one frame.
TEST(InputScriptTest, SortsByFrameKeepingFileOrderWithinAFrame) {
    std::string text;
    std::vector<InputEvent> fileOrder;
    for (int i = 0; i < 60; ++i) {
        // Multiplication and remainder run left to right, so the frames go 10, 12, 14, 11, 13 and
        // repeat, giving each of the five frames 12 key events.
        const int frame = 10 + i * 7 % 5;
        text += std::to_string(frame) + " key K" + std::to_string(i) + " down\n";
        fileOrder.push_back(Key(frame, Kind::KeyDown, "K" + std::to_string(i)));
        // The tap's implied up lands in frame 14, where it must keep the place of its line: after
        // the keys written earlier and before those written later.
        if (i == 30) {
            text += "13 tap 1 2\n";
            fileOrder.push_back(Pointer(13, Kind::PointerDown, 0, 1, 2));
            fileOrder.push_back(Pointer(14, Kind::PointerUp, 0, 1, 2));
        }
    }
    InputScript script;
    ASSERT_TRUE(script.Parse(text, "test", nullptr));
    for (int frame = 10; frame <= 14; ++frame) {
        std::vector<InputEvent> expected;
        // copy_if keeps the order of its input, so this is the file order reduced to one frame.
        std::copy_if(fileOrder.begin(), fileOrder.end(), std::back_inserter(expected),
                     [frame](const InputEvent& event) { return event.frame == frame; });
        const auto at = script.EventsAt(frame);
        EXPECT_EQ(std::vector<InputEvent>(at.begin(), at.end()), expected) << "frame " << frame;
    }
    // Frames before the first event, after the last one or below zero give an empty range.
    for (int frame : {-1, 0, 9, 15, 1000}) EXPECT_TRUE(script.EventsAt(frame).empty()) << frame;
}

// Arbitrary token soup must either parse into valid events or report an error, never crash.
TEST(InputScriptTest, ToleratesGarbage) {
    // Weighted towards digits, separators and the letters of real event words, so that some texts
    // come close to valid lines. A control byte and a byte outside ASCII are included.
    const std::string alphabet = "0123456789 \t\n\r#-+.eExXnaiNfdownmvuptkyF_\x01\xff";
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 79, so empty text is tried as well.
        std::string text(random() % 80, ' ');
        for (char& c : text) c = alphabet[pick(random)];
        InputScript script;
        std::string error;
        if (!script.Parse(text, "fuzz", &error)) {
            EXPECT_EQ(error.rfind("fuzz:", 0), 0u) << error;
            continue;
        }
        EXPECT_TRUE(
            std::is_sorted(script.events.begin(), script.events.end(),
                           [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; }));
        // Whatever was accepted must respect the limits the parser enforces elsewhere: ids from 0
        // to 9 and finite coordinates.
        for (const auto& event : script.events) {
            EXPECT_TRUE(event.pointerId >= 0 && event.pointerId <= 9 && std::isfinite(event.x) &&
                        std::isfinite(event.y));
        }
    }
}

TEST(InputScriptTest, LoadNamesTheFileInErrors) {
    const fs::path folder = test::FreshFolder("input");
    ASSERT_TRUE(WriteFileAtomic(folder / "good.script", "20 tap 360 200\n"));
    ASSERT_TRUE(WriteFileAtomic(folder / "bad.script", "20 tap 360 200\n21 hover 0 1 1\n"));

    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Load(folder / "good.script", &error)) << error;
    EXPECT_EQ(script.events.size(), 2u);
    EXPECT_FALSE(script.Load(folder / "bad.script", &error));
    EXPECT_EQ(error.rfind((folder / "bad.script").string() + ":2: ", 0), 0u) << error;
    // A file that can't be read has no line to blame, so just its path is looked for.
    EXPECT_FALSE(script.Load(folder / "missing.script", &error));
    EXPECT_NE(error.find((folder / "missing.script").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace stepstone
