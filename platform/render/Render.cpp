/*
 * Registers the fields and operations of the drawable components by name and gives those
 * components the behaviour they have without a renderer. The camera's screen conversions gather a
 * pose and a projection afresh on each call, so a moved object or a resized screen counts at once
 * and there is no cache to invalidate. Two flags steer later calls: one puts a custom projection
 * in place of the computed one, the other says whether an effect plays and follows its enabling
 * and disabling. Mesh extents are measured on the vertices of the built-in shapes themselves, so
 * they follow any change to those.
 */
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/gles/MeshShapes.h"

namespace stepstone {

// `gridShaded` and `edgeShade` are not registered, so they have to be set from code.
void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh);
    c.Field("color", &MeshRenderer::color);
    c.Field("castShadows", &MeshRenderer::castShadows);
    c.Field("receiveShadows", &MeshRenderer::receiveShadows);
    c.Field("emission", &MeshRenderer::emission);
    c.Field("nearFade", &MeshRenderer::nearFade);
}

// A smoothstep: the clamp holds t in 0..1 and the cubic is flat at both ends, so the fade starts
// and finishes without a visible jump. At distance 2.75, midway between 1.5 and 4, t is 0.5 and so
// is the result; at 2, t is 0.2 and about 0.10 is drawn.
float NearLensFade(float distance) {
    const float t = std::clamp((distance - NearFadeStart) / (NearFadeEnd - NearFadeStart), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void ContactShadow::Reflect(ClassBuilder<ContactShadow>& c) {
    c.Field("surface", &ContactShadow::surface);
    c.Field("size", &ContactShadow::size);
    c.Field("softness", &ContactShadow::softness);
    c.Field("strength", &ContactShadow::strength);
}

void Light::Reflect(ClassBuilder<Light>& c) {
    // The names stand in the order of the LightType enumerators; keep the two lists in step when
    // adding a type.
    c.Field("lightType", &Light::lightType, {"Directional", "Point", "Spot"});
    c.Field("color", &Light::color);
    c.Field("intensity", &Light::intensity);
    c.Field("range", &Light::range);
    c.Field("spotAngle", &Light::spotAngle);
    c.Field("castShadows", &Light::castShadows);
}

// --- Camera ----------------------------------------------------------------------------------------

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClip", &Camera::nearClip);
    c.Field("farClip", &Camera::farClip);
    c.Field("backgroundColor", &Camera::backgroundColor);
    c.Field("depth", &Camera::depth);
    c.Field("renderTarget", &Camera::renderTarget);
    c.Operation("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
}

float Camera::Aspect() const {
    const Screen& screen = GetWorld().screen;
    // A minimised window reports a zero height; a square aspect keeps the matrices finite.
    if (screen.width <= 0 || screen.height <= 0) return 1;
    return static_cast<float>(screen.width) / static_cast<float>(screen.height);
}

Mat4 Camera::ProjectionMatrix() const {
    if (hasCustomProjection_) return customProjection_;
    return Mat4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

void Camera::SetProjectionMatrix(const Mat4& projection) {
    customProjection_ = projection;
    hasCustomProjection_ = true;
}

// Only the flag is cleared. The old matrix stays stored but is not read again until
// SetProjectionMatrix has replaced it.
void Camera::ResetProjectionMatrix() {
    hasCustomProjection_ = false;
}

// Holds the field of view and clip planes even while a custom projection is set, so the pose alone
// does not settle the picture; the screen conversions pass ProjectionMatrix() along with it.
CameraPose Camera::Pose() const {
    const Screen& screen = GetWorld().screen;
    CameraPose pose;
    pose.position = Owner().Position();
    pose.rotation = Owner().Rotation();
    pose.fieldOfView = fieldOfView;
    pose.nearPlane = nearClip;
    pose.farPlane = farClip;
    pose.screenWidth = static_cast<float>(screen.width);
    pose.screenHeight = static_cast<float>(screen.height);
    return pose;
}

Mat4 Camera::WorldToCameraMatrix() const {
    return stepstone::ViewMatrix(Pose());
}

// Builds the whole shape on each call just to measure it, so keep the result rather than asking in
// a tight loop. A cylinder gives (0.5, 1, 0.5) and a plane (5, 0, 5), with no thickness.
Vec3 MeshRenderer::HalfExtents() const {
    const std::optional<MeshData> shape = BuiltInShape(mesh);
    if (!shape) return {0.5f, 0.5f, 0.5f};
    Vec3 half;
    // Vertices are six floats, position then normal; the step of six skips the normals. Absolute
    // values measure from the origin, not from the shape's middle.
    for (std::size_t i = 0; i + 2 < shape->vertices.size(); i += 6) {
        half.x = std::max(half.x, std::fabs(shape->vertices[i]));
        half.y = std::max(half.y, std::fabs(shape->vertices[i + 1]));
        half.z = std::max(half.z, std::fabs(shape->vertices[i + 2]));
    }
    return half;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return stepstone::WorldToScreenPoint(Pose(), ProjectionMatrix(), world);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return stepstone::ScreenToWorldPoint(Pose(), ProjectionMatrix(), screen);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return stepstone::ScreenPointToRay(Pose(), ProjectionMatrix(), screen);
}

// --- LineRenderer ------------------------------------------------------------------------------------

void LineRenderer::Reflect(ClassBuilder<LineRenderer>& c) {
    c.Field("positions", &LineRenderer::positions);
    c.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    c.Field("width", &LineRenderer::width);
    c.Field("color", &LineRenderer::color);
}

// Copies the points, so the caller's buffer may go away afterwards. The span must not view this
// line's own `positions`, since assign may not read from the vector it is replacing.
void LineRenderer::SetPositions(std::span<const Vec3> points) {
    positions.assign(points.begin(), points.end());
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= PositionCount()) {
        GetWorld().LogError("LineRenderer on '" + Owner().name + "': position index " +
                            std::to_string(index) + " is outside 0.." + std::to_string(PositionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

// A negative count empties the line; cast directly to size_t it would ask for an enormous vector.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

// --- ParticleEffect ----------------------------------------------------------------------------------

void ParticleEffect::Reflect(ClassBuilder<ParticleEffect>& c) {
    c.Field("playOnAwake", &ParticleEffect::playOnAwake);
    c.Field("startColor", &ParticleEffect::startColor);
    c.Field("rate", &ParticleEffect::rate);
    c.Field("lifetime", &ParticleEffect::lifetime);
    c.Field("startSize", &ParticleEffect::startSize);
    c.Field("startSpeed", &ParticleEffect::startSpeed);
    c.Field("shape", &ParticleEffect::shape, {"Spark", "Bat"});
    c.Operation("Play", &ParticleEffect::Play);
    c.Operation("Stop", &ParticleEffect::Stop);
}

// Enabling follows right after Awake on creation, so this also covers the first play; doing it here
// means a pooled effect that is switched off and on again replays.
void ParticleEffect::OnEnable() {
    // With `playOnAwake` off, an effect started by Play() stays stopped after being switched off
    // and on, until Play() is called again.
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
}

void Sprite::Reflect(ClassBuilder<Sprite>& c) {
    c.Field("image", &Sprite::image);
    c.Field("color", &Sprite::color);
    c.Field("size", &Sprite::size);
}

}  // namespace stepstone
