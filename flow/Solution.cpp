/*
 * Parses the text of a recorded solution into a Solution, one command per line. Load reads the
 * file and hands its text to Parse, which splits each line into words, takes the level line itself
 * and passes the other commands to ParseWait, ParseGesture or ParseControl. These fill one
 * SolutionStep and return an empty string on success or the problem in words, which Parse prefixes
 * with the source and line number. The level line must come before any step, and the first problem
 * ends the parse.
 */
#include "flow/Solution.h"

#include <optional>
#include <span>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace stepstone {
namespace {

constexpr std::size_t kMaxSolutionBytes = 1u << 20;
constexpr int kMaxFrames = 60 * 60 * 10;  // ten minutes at 60 frames a second
constexpr float kMaxCoordinate = 100000;

using Fields = std::span<const std::string_view>;

std::optional<float> Coordinate(std::string_view text) {
    auto value = ParseNumber<float>(text);
    if (!value || *value < -kMaxCoordinate || *value > kMaxCoordinate) return std::nullopt;
    return value;
}

// Reads a point at the front of `fields`: x y z for a world point, x y on the screen.
std::string ReadPoint(Fields& fields, bool onScreen, Vec3& point) {
    const std::size_t count = onScreen ? 2 : 3;
    if (fields.size() < count)
        return onScreen ? "expects a screen point: x y" : "expects a world point: x y z";
    float* out[3] = {&point.x, &point.y, &point.z};
    for (std::size_t i = 0; i < count; ++i) {
        auto value = Coordinate(fields[i]);
        if (!value) return "coordinate " + Shown(fields[i], 32) + " is not a number in -100000..100000";
        *out[i] = *value;
    }
    // Drops the words just read, so the caller goes on with what follows: from `1 2 3 to 4 5 6` it
    // is left with `to 4 5 6`.
    fields = fields.subspan(count);
    return {};
}

std::string ReadFrames(std::string_view text, int& frames) {
    auto value = ParseNumber<int>(text);
    // Zero is refused; the longest count is 36000.
    if (!value || *value < 1 || *value > kMaxFrames)
        return "frame count " + Shown(text, 32) + " is not a whole number in 1.." +
               std::to_string(kMaxFrames);
    frames = *value;
    return {};
}

std::string ParseWait(Fields args, SolutionStep& step) {
    // A wait for a moment of an animated object's loop, as a player watching a hazard makes.
    // The object's path may hold spaces, so it comes last.
    if (args.size() >= 3 && args[0] == "phase") {
        auto seconds = ParseNumber<float>(args[1]);
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!seconds || !(*seconds >= 0 && *seconds <= 60))
            return "the phase's seconds " + Shown(args[1], 32) + " are not a number in 0..60";
        step.kind = SolutionStepKind::WaitPhase;
        step.value = *seconds;
        step.control = std::string(args[2]);
        // `wait phase 1.5 Moving Block` gives value 1.5 and control `Moving Block`.
        for (std::string_view word : args.subspan(3)) step.control += " " + std::string(word);
        return {};
    }
    if (args.size() != 1) return "'wait' expects one of: playing, still, phase SECONDS OBJECT, a frame count";
    if (args[0] == "playing")
        step.kind = SolutionStepKind::WaitPlaying;
    else if (args[0] == "still")
        step.kind = SolutionStepKind::WaitStill;
    else
        return ReadFrames(args[0], step.frames);
    return {};
}

std::string ParseGesture(std::string_view verb, Fields args, SolutionStep& step) {
    step.kind = verb == "tap" ? SolutionStepKind::Tap : SolutionStepKind::Drag;
    if (!args.empty() && args[0] == "screen") {
        // One `screen` covers both ends of a drag: `drag screen 10 20 to 30 40 over 30` reads two
        // numbers for each point and then 30 frames.
        step.onScreen = true;
        args = args.subspan(1);
    }
    if (std::string problem = ReadPoint(args, step.onScreen, step.from); !problem.empty()) return problem;
    if (step.kind == SolutionStepKind::Tap)
        return args.empty() ? "" : "unexpected words after the tap's point";
    if (args.empty() || args[0] != "to") return "a drag reads: drag POINT to POINT [over FRAMES]";
    args = args.subspan(1);
    if (std::string problem = ReadPoint(args, step.onScreen, step.to); !problem.empty()) return problem;
    // The default must be set before the optional `over` part, which overwrites it.
    step.frames = Solution::DragFrames;
    if (args.empty()) return {};
    if (args.size() != 2 || args[0] != "over") return "a drag reads: drag POINT to POINT [over FRAMES]";
    return ReadFrames(args[1], step.frames);
}

// `press NAME` and `slide NAME VALUE`; a name may hold spaces, so it is every word up to the value.
std::string ParseControl(std::string_view verb, Fields args, SolutionStep& step) {
    const bool slide = verb == "slide";
    step.kind = slide ? SolutionStepKind::Slide : SolutionStepKind::Press;
    if (args.size() < (slide ? 2u : 1u))
        return slide ? "a slide reads: slide SLIDER VALUE" : "a press reads: press BUTTON";
    if (slide) {
        auto value = Coordinate(args.back());
        if (!value) return "slider value " + Shown(args.back(), 32) + " is not a number in -100000..100000";
        step.value = *value;
        // The value is the last word, so it is cut off before the rest is joined: `slide Music
        // Volume 0.5` gives control `Music Volume` and value 0.5. A press keeps a trailing number
        // in its name.
        args = args.first(args.size() - 1);
    }
    for (std::string_view word : args) step.control += (step.control.empty() ? "" : " ") + std::string(word);
    return {};
}

}  // namespace

bool Solution::Parse(std::string_view text, std::string_view sourceName, std::string* error) {
    // Filled on the side and moved into *this at the end, so a failed parse leaves the previous
    // solution as it was.
    Solution parsed;
    parsed.source = std::string(sourceName);
    int lineNumber = 1;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& problem) {
        if (error) *error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + problem;
        return false;
    };
    const std::vector<std::string_view> lines = SplitLines(text);
    for (; lineNumber <= static_cast<int>(lines.size()); ++lineNumber) {
        const auto words = SplitFields(lines[static_cast<std::size_t>(lineNumber - 1)]);
        // Blank lines are skipped but still counted, and the first word taken below needs a line
        // that has one.
        if (words.empty()) continue;
        const Fields args = Fields(words).subspan(1);
        if (words[0] == "level") {
            // Chapter 0 stands for no level line yet, which works because accepted chapters start
            // at 1.
            if (parsed.chapter != 0) return fail("the level is named twice");
            // A wrong number of words ends up as nullopt and so shares the error for a bad number.
            auto c = args.size() == 2 ? ParseNumber<int>(args[0]) : std::nullopt;
            auto l = args.size() == 2 ? ParseNumber<int>(args[1]) : std::nullopt;
            if (!c || !l || *c < 1 || *c > 4 || *l < 1 || *l > 10)
                return fail("'level' expects a chapter 1..4 and a level 1..10");
            parsed.chapter = *c;
            parsed.level = *l;
            continue;
        }
        if (parsed.chapter == 0) return fail("the first command names the level: level CHAPTER LEVEL");
        SolutionStep step;
        step.line = lineNumber;
        std::string problem;
        if (words[0] == "wait")
            problem = ParseWait(args, step);
        else if (words[0] == "tap" || words[0] == "drag")
            problem = ParseGesture(words[0], args, step);
        else if (words[0] == "press" || words[0] == "slide")
            problem = ParseControl(words[0], args, step);
        else
            problem = "unknown command " + Shown(words[0], 32) +
                      " (expected level, wait, tap, drag, press or slide)";
        if (!problem.empty()) return fail(problem);
        parsed.steps.push_back(step);
    }
    if (parsed.chapter == 0) return fail("no 'level CHAPTER LEVEL' line");
    *this = std::move(parsed);
    return true;
}

bool Solution::Load(const std::filesystem::path& file, std::string* error) {
    auto text = ReadFile(file, kMaxSolutionBytes);
    if (!text) {
        if (error) *error = file.string() + ": cannot read the solution (missing, a folder, or over 1 MiB)";
        return false;
    }
    // The file's path becomes the source name, so parse errors read as path:line: problem.
    return Parse(*text, file.string(), error);
}

}  // namespace stepstone
