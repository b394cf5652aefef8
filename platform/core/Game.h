#pragma once
// What the game hands the runtime: its component classes, and the replay of a level's recorded
// solution. Defined by the game, called by the executable.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace stepstone {

class TypeRegistry;
class World;

// Called once per world (the runtime's own components are registered by the world itself).
void RegisterGameTypes(TypeRegistry& types);
// The runtime's demo tour (`--scene DemoScene`), which only the executable carries.
void RegisterDemoTypes(TypeRegistry& types);

enum class ReplayStatus { Running, Finished, Failed };

// A recorded solution being played on a world that has just loaded the boot scene. The frame loop asks
// for each frame's input before the frame and reports the frame when it has run.
class LevelReplay {
  public:
    // Half an hour of frames at 60 a second: no solution needs more, and a longer one fails rather than
    // hangs.
    static constexpr long DefaultMaxFrames = 30 * 60 * 60;

    virtual ~LevelReplay() = default;
    // A replay still running after this many frames has failed.
    virtual void LimitFrames(long frames) = 0;
    virtual std::vector<InputEvent> NextFrameInput() = 0;
    virtual ReplayStatus AfterFrame() = 0;
    // Whether the level is in play: built, taking the character's orders, not lost.
    virtual bool InPlay() const = 0;
    // One line: how the replay ended, with the frames it took.
    virtual std::string Outcome() const = 0;
};

// Null, with *error set to one line naming the file and the line, when the solution cannot be read.
std::unique_ptr<LevelReplay> OpenLevelReplay(World& world, const std::filesystem::path& file,
                                             std::string* error);

}  // namespace stepstone
