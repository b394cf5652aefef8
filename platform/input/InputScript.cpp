/*
 * Parses input scripts into a list of events sorted by frame and finds the events of a given
 * frame. Load reads the file and passes its text to Parse, which runs ParseLine on one line after
 * another; LineParser checks the fields and appends events to a shared list. Problems travel back
 * as strings, with an empty one meaning success, and the first problem stops the parse. EventsAt
 * relies on the final sort, so code that edits events directly must keep them in frame order.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace stepstone {
namespace {

constexpr std::size_t kMaxLineLength = 4096;
// The error text in Key spells this limit out as 1..32, and Pointer's does the same for
// kMaxPointerId, so change them together.
constexpr std::size_t kMaxKeyLength = 32;
constexpr std::size_t kMaxScriptBytes = 16u << 20;
constexpr int kMaxPointerId = 9;
constexpr std::size_t kShownLength = 32;  // how much of the script an error message quotes

bool IsKeyName(std::string_view name) {
    // Plain ASCII ranges keep the result independent of the locale and accept negative char
    // values, which std::isalnum does not.
    auto isKeyChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    return !name.empty() && name.size() <= kMaxKeyLength && std::all_of(name.begin(), name.end(), isKeyChar);
}

// Parses the fields of one line into `out`; each step returns the problem, or an empty string if none.
struct LineParser {
    // These are views, so the script text must outlive the parser.
    std::vector<std::string_view> fields;
    std::vector<InputEvent>& out;

    std::string Parse() {
        // fields[0] exists because ParseLine returns early when a line has no fields.
        auto frame = ParseNumber<int>(fields[0]);
        if (!frame || *frame < 0)
            return "frame " + Shown(fields[0], kShownLength) + " is not a whole number in 0..2147483647";
        if (fields.size() < 2) return "missing event after the frame";
        std::string_view event = fields[1];
        if (event == "down") return Pointer(*frame, InputEventKind::PointerDown);
        if (event == "move") return Pointer(*frame, InputEventKind::PointerMove);
        if (event == "up") return Pointer(*frame, InputEventKind::PointerUp);
        if (event == "tap") return Tap(*frame);
        if (event == "key") return Key(*frame);
        return "unknown event " + Shown(event, kShownLength) + " (expected down, move, up, tap or key)";
    }

    // count leaves out the frame and the event name, hence the + 2: a down event expects 3
    // arguments and so 5 fields. Callers run this first, which makes their later indexing into
    // fields valid.
    std::string CheckArgumentCount(std::size_t count, std::string_view expected) const {
        std::string usage = " for '" + std::string(fields[1]) + "' (expects " + std::string(expected) + ")";
        if (fields.size() < count + 2) return "missing argument" + usage;
        if (fields.size() > count + 2) return "too many arguments" + usage;
        return {};
    }

    std::string Position(std::string_view xText, std::string_view yText, InputEvent& event) const {
        auto x = ParseNumber<float>(xText);
        if (!x) return "x " + Shown(xText, kShownLength) + " is not a finite number";
        auto y = ParseNumber<float>(yText);
        if (!y) return "y " + Shown(yText, kShownLength) + " is not a finite number";
        // Both numbers have parsed by now, so a bad y does not leave a half-filled position.
        event.x = *x;
        event.y = *y;
        return {};
    }

    std::string Pointer(int frame, InputEventKind kind) {
        if (auto problem = CheckArgumentCount(3, "pointer id, x, y"); !problem.empty()) return problem;
        auto id = ParseNumber<int>(fields[2]);
        if (!id || *id < 0 || *id > kMaxPointerId)
            return "pointer id " + Shown(fields[2], kShownLength) + " is not in 0..9";
        InputEvent event{.frame = frame, .kind = kind, .pointerId = *id, .x = 0, .y = 0, .key = {}};
        if (auto problem = Position(fields[3], fields[4], event); !problem.empty()) return problem;
        out.push_back(std::move(event));
        return {};
    }

    std::string Tap(int frame) {
        if (auto problem = CheckArgumentCount(2, "x, y"); !problem.empty()) return problem;
        // The release goes at frame + 1, which would overflow int here.
        if (frame == std::numeric_limits<int>::max()) return "tap frame leaves no room for the release";
        InputEvent down{
            .frame = frame, .kind = InputEventKind::PointerDown, .pointerId = 0, .x = 0, .y = 0, .key = {}};
        if (auto problem = Position(fields[2], fields[3], down); !problem.empty()) return problem;
        // Copied before down is moved from. A tap at frame 20 becomes a down at 20 and an up at
        // 21, both at the same position.
        InputEvent up = down;
        up.frame = frame + 1;
        up.kind = InputEventKind::PointerUp;
        out.push_back(std::move(down));
        out.push_back(std::move(up));
        return {};
    }

    std::string Key(int frame) {
        if (auto problem = CheckArgumentCount(2, "key name, down|up"); !problem.empty()) return problem;
        if (!IsKeyName(fields[2]))
            return "key name " + Shown(fields[2], kShownLength) + " is not 1..32 of A-Z a-z 0-9 _";
        InputEventKind kind{};
        if (fields[3] == "down") {
            kind = InputEventKind::KeyDown;
        } else if (fields[3] == "up") {
            kind = InputEventKind::KeyUp;
        } else {
            return "key state " + Shown(fields[3], kShownLength) + " is not down or up";
        }
        // The key is copied into the event, which outlives the text that fields views.
        out.push_back(InputEvent{.frame = frame, .kind = kind, .key = std::string(fields[2])});
        return {};
    }
};

std::string ParseLine(std::string_view line, std::vector<InputEvent>& out) {
    // Checked before the split, so an overlong line costs no field list; 4096 characters still
    // pass.
    if (line.size() > kMaxLineLength)
        return "line is longer than " + std::to_string(kMaxLineLength) + " characters";
    auto fields = SplitFields(line);
    if (fields.empty()) return {};
    return LineParser{std::move(fields), out}.Parse();
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string_view sourceName, std::string* error) {
    // Filled separately and moved into events only at the end, so a failed parse leaves the old
    // script in place.
    std::vector<InputEvent> parsed;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string problem = ParseLine(lines[i], parsed);
        if (!problem.empty()) {
            if (error) *error = std::string(sourceName) + ":" + std::to_string(i + 1) + ": " + problem;
            return false;
        }
    }
    // The sort must be stable to keep file order within a frame: a tap at 20 followed by a line
    // with a down at 21 yields the tap's release first, then the new press.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    events = std::move(parsed);
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, std::string* error) {
    auto text = ReadFile(file, kMaxScriptBytes);
    if (!text) {
        if (error)
            *error = file.string() + ": cannot read the input script (missing, a folder, or over 16 MiB)";
        return false;
    }
    return Parse(*text, file.string(), error);
}

std::span<const InputEvent> InputScript::EventsAt(int frame) const {
    // Not std::ranges: clang 14, which builds the fuzz targets, cannot compile libstdc++ 12's ranges.
    struct ByFrame {
        bool operator()(const InputEvent& e, int f) const { return e.frame < f; }
        bool operator()(int f, const InputEvent& e) const { return f < e.frame; }
    };
    auto [first, last] = std::equal_range(events.begin(), events.end(), frame, ByFrame{});
    // With events at frames 10, 12, 12 and 14, frame 12 gives offset 1 and length 2, while frame
    // 13 gives an empty span. The span views events, so it must not be used after a successful
    // Parse replaces them.
    return std::span(events).subspan(static_cast<std::size_t>(first - events.begin()),
                                     static_cast<std::size_t>(last - first));
}

}  // namespace stepstone
