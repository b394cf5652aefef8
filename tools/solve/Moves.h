#pragma once
// A player's action in the model: a tap that walks the character to a column, or a drag of a movable
// block to one of its stops (its partner follows), a press of the context button on a ladder or a
// teleport, a pull of a lever (the HUD's spike button by it), or a press of the HUD's pick-up or put-down
// button, a press of the HUD's detonator button, a slide of the mirror control, a step onto a fan or a
// chain's grab, a lift of a floating tile to one of its heights, or a press of the grab-stone button.

#include <vector>

#include "tools/solve/Model.h"

namespace stepstone::solve {

struct Move {
    enum Kind { Tap, Drag, Press, Pull, Carry, Blast, Turn, Throw, Lift, Grab } kind = Tap;
    int column = 0;  // the tap's column
    // the dragged block, the pressed passage (ladders first, then teleports), the lever, or the piece
    // picked up or put down, the mirror turned, the fan or chain stepped on, the lifted tile, or the stone
    // picked up
    int block = -1;
    int offset = 0;  // ... and the stop it goes to, the receptacle it goes in (-1 for a pick-up), or the
                     // mirror's glass turn
};

struct Next {
    Move move;
    State state;
};

}  // namespace stepstone::solve
