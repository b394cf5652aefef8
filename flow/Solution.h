#pragma once
// A level's recorded solution: which level it solves, and the player's gestures in order. It is written
// by hand beside the level (Levels/Chapter_C/Level_L.solution) and played by the replay.
//
//   level 1 4                      # chapter and level; the first command
//   wait playing                   # until the level has risen and the character takes orders
//   tap 2 0.5 3                    # a tap on a world point, projected through the main camera
//   wait still                     # until the character stands, ready for the next order
//   drag 1 0 2 to 1 2 2            # press on a block's centre, hold, drag it to a point, let go
//   drag 1 0 2 to 1 2 2 over 20    # ... moving for 20 frames (30 without `over`)
//   tap screen 360 200             # screen pixels, origin bottom-left
//   drag screen 100 600 to 600 600 # a drag on the screen: on empty sky it turns the camera
//   wait 30                        # frames
//   press LadderButton             # a tap on the HUD button of that object name (it must be shown)
//   slide MirrorSlider 0.75        # the slider of that object name moved to a value
//
// '#' starts a comment. Gestures happen one after another; waits make the script independent of how
// long a walk or a block's flight takes, and the frames they take follow from the game itself.
//
// A level's failing attempt (Level_L.attempt) has the same form: the obvious shortcut, which must not
// reach the exit.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace stepstone {

enum class SolutionStepKind { WaitFrames, WaitPlaying, WaitStill, Tap, Drag, Press, Slide, WaitPhase };

struct SolutionStep {
    SolutionStepKind kind = SolutionStepKind::WaitFrames;
    int line = 0;           // where it stands in the file, for messages
    bool onScreen = false;  // the points are screen pixels (x, y) instead of world points
    Vec3 from;              // the tap's point, or where a drag presses
    Vec3 to;                // where a drag lets go
    int frames = 0;         // frames to wait, or frames a drag moves for
    std::string control;  // the object name of the button pressed or the slider moved, or the animated object
    float value = 0;      // where the slider is moved to, or the seconds into the object's loop waited for
};

struct Solution {
    static constexpr int DragFrames = 30;

    std::string source;  // the file it came from, for messages
    int chapter = 0;
    int level = 0;
    std::vector<SolutionStep> steps;

    // Replaces this solution with the parsed text. On error leaves it untouched, returns false and sets
    // *error to "<sourceName>:<line>: <what is wrong>". Safe on any input.
    bool Parse(std::string_view text, std::string_view sourceName, std::string* error);
    bool Load(const std::filesystem::path& file, std::string* error);
};

}  // namespace stepstone
