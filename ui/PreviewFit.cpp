#include "ui/PreviewFit.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"
#include "ui/MenuMotion.h"

namespace stepstone {
namespace {

// Points round the cylinder's rims; the turning display's picture never leaves theirs by more than the
// rim's sag between two of them.
constexpr int kRimPoints = 24;

// The picture of the bounds scaled by `scale` about `origin`, in screen pixels.
ScreenRect Picture(const Camera& camera, const TurningBounds& bounds, Vec3 origin, float scale) {
    float left = 1e30f, right = -1e30f, low = 1e30f, high = -1e30f;
    // The rims' corners between points lie outside the circle, so the rims are drawn round it.
    const float rim = bounds.radius / std::cos(kPi / kRimPoints);
    for (int i = 0; i < kRimPoints; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kRimPoints;
        for (const float y : {bounds.bottom, bounds.top}) {
            const Vec3 p =
                camera.WorldToScreenPoint(origin + Vec3{rim * std::cos(a), y, rim * std::sin(a)} * scale);
            left = std::min(left, p.x), right = std::max(right, p.x);
            low = std::min(low, p.y), high = std::max(high, p.y);
        }
    }
    return {left, low, right - left, high - low};
}

}  // namespace

TurningBounds MeasureTurning(const SceneObject& holder) {
    TurningBounds bounds;
    std::function<void(const SceneObject&)> measure = [&](const SceneObject& o) {
        if (o.IsDestroyPending()) return;  // a part just taken out of a preview
        if (const MeshRenderer* mesh = o.GetComponent<MeshRenderer>()) {
            const Vec3 half = mesh->HalfExtents();
            for (const float x : {-half.x, half.x})
                for (const float y : {-half.y, half.y})
                    for (const float z : {-half.z, half.z}) {
                        const Vec3 p = holder.InverseTransformPoint(o.TransformPoint({x, y, z}));
                        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
                        if (bounds.empty) bounds.bottom = bounds.top = p.y;
                        bounds.empty = false;
                        bounds.radius = std::max(bounds.radius, radius);
                        bounds.bottom = std::min(bounds.bottom, p.y), bounds.top = std::max(bounds.top, p.y);
                    }
        }
        for (const SceneObject* child : o.Children()) measure(*child);
    };
    measure(holder);
    return bounds;
}

void FitIntoRoom(const Camera& camera, const ScreenRect& room, const TurningBounds& bounds,
                 SceneObject& holder, SceneObject& stage, float largest) {
    if (bounds.empty || room.width <= 0 || room.height <= 0) return;
    // A risen display stops a little short of its stage's origin; a rising or sinking one is fitted
    // where it stops.
    const Vec3 rest = holder.localPosition;
    const Vec3 offset = stage.TransformPoint(Vec3{rest.x, std::max(rest.y, MenuMotion::RiseUntil), rest.z}) -
                        stage.Position();
    Vec3 origin = stage.Position() + offset;
    float scale = std::max(holder.localScale.x, 1e-3f);
    const Vec3 right = camera.Owner().Right(), up = camera.Owner().Up();
    // The picture shrinks nearly in proportion and slides nearly in step; a few rounds settle both.
    for (int round = 0; round < 4; ++round) {
        ScreenRect shown = Picture(camera, bounds, origin, scale);
        if (shown.width <= 0 || shown.height <= 0) return;
        scale = std::min(largest, scale * std::min(room.width / shown.width, room.height / shown.height));
        shown = Picture(camera, bounds, origin, scale);
        const Vec3 centre = origin + Vec3{0, (bounds.bottom + bounds.top) / 2, 0} * scale;
        const Vec3 at = camera.WorldToScreenPoint(centre);
        const float perRight = camera.WorldToScreenPoint(centre + right).x - at.x;
        const float perUp = camera.WorldToScreenPoint(centre + up).y - at.y;
        if (std::fabs(perRight) < 1e-6f || std::fabs(perUp) < 1e-6f) return;
        const float dx = room.x + room.width / 2 - (shown.x + shown.width / 2);
        const float dy = room.y + room.height / 2 - (shown.y + shown.height / 2);
        origin = origin + right * (dx / perRight) + up * (dy / perUp);
    }
    stage.SetPosition(origin - offset);
    holder.SetLocalScale(Vec3{scale, scale, scale});
}

}  // namespace stepstone
