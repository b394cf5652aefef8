#pragma once
// A player's action in the model: a tap that walks the character to a column, or a drag of a movable
// block to one of its stops (its partner follows), a press of the context button on a ladder or a
// teleport, or a pull of a lever (the HUD's spike button by it).

#include <vector>

#include "tools/solve/Model.h"

namespace stepstone::solve {

struct Move {
    enum Kind { Tap, Drag, Press, Pull } kind = Tap;
    int column = 0;  // the tap's column
    int block = -1;  // the dragged block, the pressed passage (ladders first, then teleports), or the lever
    int offset = 0;  // ... and the stop it goes to
};

struct Next {
    Move move;
    State state;
};

}  // namespace stepstone::solve
