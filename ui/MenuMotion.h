#pragma once
// The carousel's and the level grid's three motions, each a child routine that takes one step a frame:
// a display object sinks out of view, rises into it, and the backdrop and the camera's background
// shift to a colour. Each approaches its goal by the fraction frame delta time x k (held within 0..1)
// of the distance left.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace stepstone {

class Camera;
class MeshRenderer;
class World;

struct MenuMotion {
    static constexpr float SinkUntil = -25;  // a sinking object is out of view below this height
    static constexpr float RiseUntil = -1;   // a rising object counts as up above this height
    static constexpr float RiseRate = 5;
    static constexpr Vec3 SinkTarget{0, -32, 0};
    static constexpr Vec3 HiddenPlace{0, -30, 0};  // where objects wait out of view

    static Routine Sink(World& world, Ref<SceneObject> object, float k);
    static Routine Rise(World& world, Ref<SceneObject> object);
    static Routine ColourShift(World& world, Ref<MeshRenderer> backdrop, Ref<Camera> camera, Color target,
                               float k);
    // The colours count as equal once the sum of the squared differences of the four channels is below this.
    static bool SameColour(Color a, Color b);
};

}  // namespace stepstone
