#pragma once
// A player's action in the model: a tap that walks the character to a column, or a drag of a movable
// block to one of its stops (its partner follows), or a press of the spike button by a lever.

#include <vector>

#include "tools/solve/Model.h"

namespace stepstone::solve {

struct Move {
    enum Kind { Tap, Drag, Press } kind = Tap;
    int column = 0;  // the tap's column
    int block = -1;  // the dragged block, or the pulled lever
    int offset = 0;  // ... and the stop it goes to
};

struct Next {
    Move move;
    State state;
};

}  // namespace stepstone::solve
