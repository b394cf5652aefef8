#pragma once
// What the renderer draws: meshes, lights, cameras, lines, particle effects and sprites.
//
// These are plain data plus the little behaviour game code relies on without a renderer (camera
// projections and screen conversions, particle play state), so scenes run and test headless.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace stepstone {

template <class T>
class ClassBuilder;

class MeshRenderer : public Component {
    STEPSTONE_COMPONENT(MeshRenderer)

  public:
    static void Reflect(ClassBuilder<MeshRenderer>& c);

    // A built-in shape ("box", "sphere", "cylinder", "capsule", "plane") or a model file path.
    std::string mesh;
    Color color;  // material colour
    bool castShadows = true;
    bool receiveShadows = true;
    Color emission = Color::Black();
    // Shading baked by the level for a block of its grid, per edge of the top face (+x, -x, +z, -z): how
    // much it is shadowed by a block standing beside it one step up (0..1), or, below 0, how strongly it
    // is rimmed as an edge that leads nowhere (down to -1). Sides of a shaded block also darken toward
    // their foot. Off unless `gridShaded`.
    bool gridShaded = false;
    std::array<float, 4> edgeShade{};

    // Half the size of the box round the mesh's origin that holds it: a built-in shape's own, a unit
    // box's for a model file.
    Vec3 HalfExtents() const;
    // Thins away as it nears the camera's lens, so a cloud or a piece flying past never fills the view.
    // Off for the character, who always reads whole.
    bool nearFade = true;
};

// How much of a surface this far from the eye is drawn when it fades near the lens: nothing closer than
// NearFadeStart, all of it from NearFadeEnd on, smoothly between.
inline constexpr float NearFadeStart = 1.5f, NearFadeEnd = 4;  // world units
float NearLensFade(float distance);

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    STEPSTONE_COMPONENT(Light)

  public:
    static void Reflect(ClassBuilder<Light>& c);

    LightType lightType = LightType::Point;
    Color color;
    float intensity = 1;
    float range = 10;      // point and spot lights, world units
    float spotAngle = 30;  // full cone angle, degrees
    bool castShadows = false;
};

class Camera : public Component {
    STEPSTONE_COMPONENT(Camera)

  public:
    static void Reflect(ClassBuilder<Camera>& c);

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor = Color::Black();
    int depth = 0;             // cameras draw in increasing depth order
    std::string renderTarget;  // empty: the screen; otherwise the name of an off-screen texture

    // The custom matrix while one is set, else a perspective built from the field of view, the
    // screen's aspect and the clip planes, so it follows screen size changes.
    Mat4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Mat4& projection);
    void ResetProjectionMatrix();
    bool HasCustomProjection() const { return hasCustomProjection_; }

    float Aspect() const;  // screen width over height
    // The camera as the screen conversions see it: the object's world placement and the screen size.
    CameraPose Pose() const;
    Mat4 WorldToCameraMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const;

  private:
    Mat4 customProjection_;
    bool hasCustomProjection_ = false;
};

class LineRenderer : public Component {
    STEPSTONE_COMPONENT(LineRenderer)

  public:
    static void Reflect(ClassBuilder<LineRenderer>& c);

    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's local space
    float width = 0.05f;
    Color color;

    void SetPositions(std::span<const Vec3> points);
    // An index outside the current count is reported and ignored.
    void SetPosition(int index, Vec3 position);
    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Keeps the leading positions; new ones start at the origin.
    void SetPositionCount(int count);
};

// What each particle looks like: a soft round spark, or a bat with its wings spread.
enum class ParticleShape { Spark, Bat };

class ParticleEffect : public Component {
    STEPSTONE_COMPONENT(ParticleEffect)

  public:
    static void Reflect(ClassBuilder<ParticleEffect>& c);

    // Plays whenever the effect becomes enabled: on creation, and again after being disabled.
    bool playOnAwake = true;
    Color startColor;
    float rate = 10;  // particles per second
    float lifetime = 1;
    float startSize = 0.1f;
    float startSpeed = 1;
    ParticleShape shape = ParticleShape::Spark;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool playing_ = false;
};

// A soft dark patch lying flat on the surface at height `surface` under its object, the shade the object
// casts straight down: `size` across (x and z, world units) round the object's position, at `strength`
// (0..1) in the middle and fading out over `softness` either side of its edges. It tells which cell a
// piece stands over, and by how faint and soft it is, how high.
class ContactShadow : public Component {
    STEPSTONE_COMPONENT(ContactShadow)

  public:
    static void Reflect(ClassBuilder<ContactShadow>& c);

    float surface = 0;
    Vec2 size{1, 1};
    float softness = 0.1f;
    float strength = 0.5f;
};

class Sprite : public Component {
    STEPSTONE_COMPONENT(Sprite)

  public:
    static void Reflect(ClassBuilder<Sprite>& c);

    std::string image;
    Color color;
    Vec2 size{1, 1};
};

}  // namespace stepstone
