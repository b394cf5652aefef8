/*
 * Runs each motion as a coroutine that re-checks its object and its end condition, takes one step,
 * then waits for the next frame. Fraction turns the frame time into a share of the remaining
 * distance, which Sink and Rise apply to positions and ColourShift applies through Toward. Because
 * such steps keep shrinking, every loop stops at a limit short of its goal. The World is held by
 * reference across frames, so it must outlive the routines.
 */
#include "ui/MenuMotion.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

float Fraction(const World& world, float k) {
    // The upper clamp keeps a long frame from overshooting: 0.5 s at a rate of 5 gives 2.5, held
    // to 1, which lands on the goal.
    return std::clamp(world.time.deltaTime * k, 0.0f, 1.0f);
}

Color Toward(Color from, Color to, float f) {
    return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
            from.a + (to.a - from.a) * f};
}

}  // namespace

Routine MenuMotion::Sink(World& world, Ref<SceneObject> object, float k) {
    // The target of -32 lies below the limit of -25, so the loop ends; aiming at the limit itself
    // would only creep towards it.
    while (object && object->localPosition.y >= SinkUntil) {
        const Vec3 p = object->localPosition;
        object->SetLocalPosition(p + (SinkTarget - p) * Fraction(world, k));
        co_await NextFrame{};
    }
}

Routine MenuMotion::Rise(World& world, Ref<SceneObject> object) {
    while (object && object->localPosition.y < RiseUntil) {
        const Vec3 p = object->localPosition;
        // The goal is the origin, so the step just shrinks the position: at -30 with a fraction of
        // 0.1 the next height is -27.
        object->SetLocalPosition(p - p * Fraction(world, RiseRate));
        co_await NextFrame{};
    }
}

bool MenuMotion::SameColour(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Routine MenuMotion::ColourShift(World& world, Ref<MeshRenderer> backdrop, Ref<Camera> camera, Color target,
                                float k) {
    // The camera alone decides when the shift ends. The backdrop is optional and takes the same
    // fraction, but its own distance is not checked.
    while (camera && !SameColour(camera->backgroundColor, target)) {
        const float f = Fraction(world, k);
        camera->backgroundColor = Toward(camera->backgroundColor, target, f);
        if (backdrop) backdrop->color = Toward(backdrop->color, target, f);
        co_await NextFrame{};
    }
}

}  // namespace stepstone
