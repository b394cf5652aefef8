#pragma once
// A player's action in the model: a tap that walks the character to a column, or a drag of a movable
// block to one of its stops (its partner follows), or a press of the HUD's pick-up or put-down button.

#include <vector>

#include "tools/solve/Model.h"

namespace stepstone::solve {

struct Move {
    enum Kind { Tap, Drag, Press } kind = Tap;
    int column = 0;  // the tap's column
    int block = -1;  // the dragged block, or the piece picked up or put down
    int offset = 0;  // ... and the stop it goes to, or the receptacle it goes in (-1 for a pick-up)
};

struct Next {
    Move move;
    State state;
};

}  // namespace stepstone::solve
