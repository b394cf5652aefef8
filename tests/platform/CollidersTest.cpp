/*
 * Checks ray queries against box and sphere colliders at two levels. Some tests ask one collider
 * directly whether and how far away a ray meets it, covering rotation, scale, offset centres and
 * parent transforms. The others go through the world's physics, which must pick the nearest object
 * and pass over whatever the query or the object's state excludes. Each test starts with a fresh
 * world and data folder, and expected distances are worked out by hand in world units.
 */
#include "platform/physics/Colliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;

// Infinity as the maximum distance leaves the ray uncut, as no finite hit distance exceeds it.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();
constexpr uint32_t kAllLayers = ~0u;

class ColliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = test::FreshFolder("colliders");
        world = NewWorld();
    }
    void TearDown() override {
        // The world goes before the folder it was configured with. The error code keeps a failed
        // removal from throwing out of the teardown.
        world.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Each call gives an independent world over the same folders, so a test can build one per case
    // beside the fixture's own.
    std::unique_ptr<World> NewWorld() const {
        return std::make_unique<World>(WorldConfig{STEPSTONE_ASSET_DIR, folder});
    }

    // Takes the world as a parameter so that it also serves worlds made by NewWorld. The box keeps
    // its default size, a unit cube by the distances expected below: placed at z = 10, its near
    // face is at 9.5.
    static SceneObject* AddBox(World& w, const char* name, Vec3 position) {
        SceneObject* object = w.CreateObject(name);
        object->SetLocalPosition(position);
        object->AddComponent<BoxCollider>();
        return object;
    }

    fs::path folder;
    std::unique_ptr<World> world;
};

// Objects sit at z = 10 in front of rays along +z from the origin unless a case says otherwise.
TEST_F(ColliderTest, RaycastHonoursPlacementAndShape) {
    // One collider and one ray. `size` is read only for boxes and `radius` only for spheres, and
    // `distance` is compared only when a hit is expected.
    struct Case {
        const char* name;
        bool sphere;
        Vec3 euler, scale, center;
        Vec3 size;     // box
        float radius;  // sphere
        Ray ray;
        float maxDistance;
        bool hit;
        float distance;
    };
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
    const Vec3 one = Vec3::One();
    // Distances follow from centre and half extent. In "box centre turns and scales", the offset
    // 0.5 on x grows to 2 and turns to -z, moving the centre from 10 to 8; the half depth is 2, so
    // the ray meets the face at 6. At 45 degrees the box shows an edge, half a diagonal or
    // sqrt(0.5) before its centre. A sphere scaled by 1, 3 and 2 takes the 3, so its radius of 0.5
    // becomes 1.5 and the hit is at 8.5. A ray starting inside a shape hits at 0.
    const std::vector<Case> cases{
        // +90 about y turns the local x axis onto world -z, so a scale of 4 on x deepens the box along z.
        {"box turned and stretched", false, {0, 90, 0}, {4, 1, 1}, {}, one, 0, ahead, kNoLimit, true, 8},
        {"turned box is narrow across x",
         false,
         {0, 90, 0},
         {4, 1, 1},
         {},
         one,
         0,
         {{1, 0, 0}, {0, 0, 1}},
         kNoLimit,
         false,
         0},
        {"box centre turns and scales",
         false,
         {0, 90, 0},
         {4, 1, 1},
         {0.5f, 0, 0},
         one,
         0,
         ahead,
         kNoLimit,
         true,
         6},
        {"box edge-on at 45 degrees",
         false,
         {0, 45, 0},
         one,
         {},
         one,
         0,
         ahead,
         kNoLimit,
         true,
         10 - std::sqrt(0.5f)},
        {"long direction still measures world units",
         false,
         {},
         one,
         {},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 5}},
         kNoLimit,
         true,
         9},
        {"flat box", false, {}, one, {}, {2, 0, 2}, 0, {{0.5f, 5, 10}, {0, -1, 0}}, kNoLimit, true, 5},
        {"box behind the ray", false, {}, one, {}, one, 0, {{0, 0, 0}, {0, 0, -1}}, kNoLimit, false, 0},
        {"ray starting inside the box",
         false,
         {0, 30, 0},
         one,
         {},
         one,
         0,
         {{0.2f, 0, 10.3f}, {1, 0, 0}},
         kNoLimit,
         true,
         0},
        {"box face beyond max distance", false, {}, one, {}, one, 0, ahead, 9.4f, false, 0},
        {"box face within max distance", false, {}, one, {}, one, 0, ahead, 9.6f, true, 9.5f},
        {"sphere radius follows the largest scale",
         true,
         {},
         {1, 3, 2},
         {},
         {},
         0.5f,
         ahead,
         kNoLimit,
         true,
         8.5f},
        // The local forward offset turns to world right and doubles with the scale.
        {"sphere centre turns and scales",
         true,
         {0, 90, 0},
         {2, 2, 2},
         {0, 0, 1},
         {},
         0.5f,
         {{2, 0, 0}, {0, 0, 1}},
         kNoLimit,
         true,
         9},
        {"sphere passed by", true, {}, one, {}, {}, 0.5f, {{0, 0.6f, 0}, {0, 0, 1}}, kNoLimit, false, 0},
        {"sphere behind the ray", true, {}, one, {}, {}, 0.5f, {{0, 0, 20}, {0, 0, 1}}, kNoLimit, false, 0},
        {"ray starting inside the sphere",
         true,
         {},
         one,
         {},
         {},
         0.5f,
         {{0, 0.2f, 10}, {0, 0, 1}},
         kNoLimit,
         true,
         0},
        {"sphere beyond max distance", true, {}, one, {}, {}, 0.5f, ahead, 9.4f, false, 0},
    };
    for (const Case& c : cases) {
        // Objects from earlier cases stay in the world at the same place. They cannot disturb a
        // later case because the ray is put to this one collider and not to the world.
        SceneObject* object = world->CreateObject(c.name);
        object->SetLocalPosition({0, 0, 10});
        object->SetLocalRotation(Quat::Euler(c.euler));
        object->SetLocalScale(c.scale);
        Collider* collider = nullptr;
        if (c.sphere) {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->center = c.center;
            sphere->radius = c.radius;
            collider = sphere;
        } else {
            auto* box = object->AddComponent<BoxCollider>();
            box->center = c.center;
            box->size = c.size;
            collider = box;
        }
        // Starts at a value that is no valid distance, so a hit that fails to write its result is
        // noticed even where 0 is expected.
        float distance = -1;
        EXPECT_EQ(collider->Raycast(c.ray, c.maxDistance, distance), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        }
    }
}

TEST_F(ColliderTest, BoxUnderAScaledParentUsesTheWholeChain) {
    SceneObject* parent = world->CreateObject("Parent");
    // The parent doubles the child's z of -5 to -10 and the half turn brings it to +10. The unit
    // box doubles too, so its near face lies at 10 - 1 = 9.
    parent->SetLocalScale({2, 2, 2});
    parent->SetEulerAngles({0, 180, 0});
    SceneObject* child = AddBox(*world, "Child", {0, 0, -5});
    // Passing false lets the child keep its local position, so the parent's transform moves it.
    // Were its world position kept instead, the box would stay at z = -5, behind the ray.
    child->SetParent(parent, false);
    float distance = 0;
    ASSERT_TRUE(child->GetComponent<BoxCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, kNoLimit, distance));
    EXPECT_NEAR(distance, 9, 1e-4f);
}

TEST_F(ColliderTest, PickingReturnsTheNearestHit) {
    // The nearest object is created neither first nor last, so returning the first or the last
    // collider found would fail.
    SceneObject* far = AddBox(*world, "Far", {0, 0, 20});
    SceneObject* sphere = world->CreateObject("Sphere");
    sphere->SetLocalPosition({0, 0, 10});
    sphere->AddComponent<SphereCollider>();
    AddBox(*world, "Middle", {0, 0, 15});

    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(world->physics.Raycast(ahead, hit));
    EXPECT_EQ(hit.object, sphere);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // The nearest surface is at 9.5, so a limit of 9 must find nothing.
    EXPECT_FALSE(world->physics.Raycast(ahead, hit, 9));
    // From z = 30 looking back the order is reversed: the face of the far box at 20.5 is now the
    // nearest, again 9.5 away.
    ASSERT_TRUE(world->physics.Raycast({{0, 0, 30}, {0, 0, -1}}, hit));
    EXPECT_EQ(hit.object, far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_FALSE(world->physics.Raycast({{0, 0, 0}, {1, 0, 0}}, hit));
}

// A front box at z = 10 hides a back box at z = 20 unless it is left out of the query.
TEST_F(ColliderTest, PickingSkipsWhatTheQueryExcludes) {
    // `setup` changes only the front box after both exist. `frontPicked` says which of the two the
    // query must return.
    struct Case {
        const char* name;
        std::function<void(SceneObject& front)> setup;
        uint32_t layerMask;
        bool includeTriggers;
        bool frontPicked;
    };
    // A layer number selects one bit of the mask: layer 2 is bit value 4, so ~4 leaves it out
    // while 4 | 1 = 5 lets it in. A trigger is passed over unless the query asks for triggers.
    const std::vector<Case> cases{
        {"plain front box", [](SceneObject&) {}, kAllLayers, false, true},
        {"trigger left out", [](SceneObject& o) { o.GetComponent<Collider>()->isTrigger = true; }, kAllLayers,
         false, false},
        {"trigger asked for", [](SceneObject& o) { o.GetComponent<Collider>()->isTrigger = true; },
         kAllLayers, true, true},
        {"layer outside the mask", [](SceneObject& o) { o.layer = 2; }, ~(1u << 2), false, false},
        {"layer inside the mask", [](SceneObject& o) { o.layer = 2; }, (1u << 2) | 1u, false, true},
        {"inactive object", [](SceneObject& o) { o.SetActive(false); }, kAllLayers, false, false},
        {"disabled collider", [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         kAllLayers, false, false},
        {"inactive parent",
         [](SceneObject& o) {
             // The box itself stays active here; only its parent is switched off, and that alone
             // must hide it from the query.
             SceneObject* holder = o.GetWorld().CreateObject("Holder");
             o.SetParent(holder);
             holder->SetActive(false);
         },
         kAllLayers, false, false},
    };
    for (const Case& c : cases) {
        // A new world per case is needed because this query searches the whole world, where boxes
        // left from an earlier case would be hit too.
        std::unique_ptr<World> w = NewWorld();
        SceneObject* front = AddBox(*w, "Front", {0, 0, 10});
        SceneObject* back = AddBox(*w, "Back", {0, 0, 20});
        c.setup(*front);
        RaycastHit hit;
        // A hit is required in every case: when the front box is excluded the ray must go on to
        // the back box, not end in a miss.
        ASSERT_TRUE(
            w->physics.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, kNoLimit, {c.layerMask}, c.includeTriggers));
        EXPECT_EQ(hit.object, c.frontPicked ? front : back) << c.name;
    }
}

}  // namespace
}  // namespace stepstone
