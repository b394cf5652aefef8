#pragma once
// A piece the player drags along one world axis in whole stops (a movable block): the game controller's
// cursor carries the pointer a stop at a time along it.

#include "platform/core/Math.h"

namespace stepstone {

class IDragAlongAxis {
  public:
    virtual ~IDragAlongAxis() = default;
    // The unit world axis it slides along.
    virtual Vec3 DragAxis() const = 0;
    // How many whole stops it can still go from where it stands, back along the axis and forward.
    virtual void DragStops(int& back, int& forward) const = 0;
};

}  // namespace stepstone
