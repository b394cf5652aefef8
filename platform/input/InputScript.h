#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepstone {

enum class InputEventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    int frame = 0;
    InputEventKind kind{};
    int pointerId = 0;   // pointer events only
    float x = 0, y = 0;  // screen pixels, origin bottom-left; pointer events only
    std::string key;     // key events only, e.g. "F11", "Escape"

    bool operator==(const InputEvent&) const = default;
};

// Scripted input for the headless frame loop. One event per line, fields separated by spaces or tabs,
// '#' starts a comment and blank lines are ignored:
//
//   10  down  0  360 640     # pointer id 0..9, x, y
//   12  move  0  400 640
//   14  up    0  400 640
//   20  tap   360 200        # pointer 0 down at this frame and up at the next, same position
//   30  key   F11 down       # key name ([A-Za-z0-9_], up to 32 characters), down|up
struct InputScript {
    // Sorted by frame; events of the same frame keep their file order (a tap's release counts as sitting on
    // the tap's line).
    std::vector<InputEvent> events;

    // Replaces `events` with the parsed text. On error leaves `events` untouched, returns false and sets
    // *error (if given) to "<sourceName>:<line>: <what is wrong>". Safe on any input, however malformed.
    bool Parse(std::string_view text, std::string_view sourceName, std::string* error);
    bool Load(const std::filesystem::path& file, std::string* error);

    // The events of one frame in order; a binary search, cheap enough to call every frame.
    std::span<const InputEvent> EventsAt(int frame) const;
};

}  // namespace stepstone
