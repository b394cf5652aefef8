#pragma once
// A menu display that turns about its vertical axis kept inside a room of the screen at every turn: its
// meshes are measured once as a cylinder round that axis; each frame its scale and its stage's place
// follow the window, so no button lies over it in either orientation.

#include "platform/ui/UI.h"

namespace stepstone {

class Camera;
class SceneObject;

struct TurningBounds {
    float radius = 0;           // from the holder's vertical axis, in its own units
    float bottom = 0, top = 0;  // the holder's own heights
    bool empty = true;
};

// The meshes under `holder`, shown or not, in the holder's own frame; parts about to go are left out.
TurningBounds MeasureTurning(const SceneObject& holder);

// Scales `holder` (up to `largest`) and moves `stage`, whose origin the holder rests at, across the
// camera's view until the bounds' picture lies centred in `room`.
void FitIntoRoom(const Camera& camera, const ScreenRect& room, const TurningBounds& bounds,
                 SceneObject& holder, SceneObject& stage, float largest);

}  // namespace stepstone
