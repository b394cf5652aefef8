// Rigid bodies, contacts, trigger volumes and scene queries.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// Notes every contact callback as "Kind:Other".
class ContactLog : public Behaviour {
    STEPSTONE_COMPONENT(ContactLog)
  public:
    static void Reflect(ClassBuilder<ContactLog>&) {}
    // Callbacks in the order they arrived, so a test can check their sequence as well as their
    // number.
    std::vector<std::string> lines;
    // Whole copies, so that impulse, normal and velocity can be read after the callback has
    // returned.
    std::vector<Collision> collisions;
    void OnTriggerEnter(SceneObject& other) override { lines.push_back("TriggerEnter:" + other.name); }
    void OnTriggerExit(SceneObject& other) override { lines.push_back("TriggerExit:" + other.name); }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("CollisionEnter:" + c.other->name);
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { lines.push_back("CollisionExit:" + c.other->name); }
};

// Counts presses only; where the pointer was is not recorded.
class Pressed : public Behaviour {
    STEPSTONE_COMPONENT(Pressed)
  public:
    static void Reflect(ClassBuilder<Pressed>&) {}
    int downs = 0;
    void OnPointerDown() override { ++downs; }
};

class PhysicsTest : public RuntimeTest {
  protected:
    // Gives the object a collider but no Rigidbody, so a box stays where the test puts it.
    SceneObject* Box(const char* name, Vec3 position, Vec3 size = Vec3::One(), bool trigger = false) {
        SceneObject* o = world.CreateObject(name);
        o->SetLocalPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    // Adds a Rigidbody to a sphere of radius 0.5, so a ball resting on a surface has its centre
    // 0.5 above it. With kinematic set, gravity leaves it in place, which the trigger tests need.
    SceneObject* Ball(const char* name, Vec3 position, float mass = 1, bool kinematic = false) {
        SceneObject* o = world.CreateObject(name);
        o->SetLocalPosition(position);
        o->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = mass;
        body->isKinematic = kinematic;
        return o;
    }
};

TEST_F(PhysicsTest, TriggerReportsOneEnterAndOneExitPerContact) {
    struct Case {
        const char* name;
        // Ends the contact in one particular way; the checks around it are the same for each case.
        std::function<void(World&, SceneObject& volume, SceneObject& visitor)> leave;
    };
    const std::vector<Case> cases{
        // clang-format off
        {"visitor moves out", [](World&, SceneObject&, SceneObject& v) { v.SetLocalPosition({0, 0, 10}); }},
        // clang-format on
        {"visitor deactivated inside", [](World&, SceneObject&, SceneObject& v) { v.SetActive(false); }},
        {"visitor destroyed inside", [](World& w, SceneObject&, SceneObject& v) { w.Destroy(&v); }},
        {"collider disabled inside",
         [](World&, SceneObject&, SceneObject& v) { v.GetComponent<Collider>()->SetEnabled(false); }},
        {"volume turns solid",
         [](World&, SceneObject& t, SceneObject&) { t.GetComponent<Collider>()->isTrigger = false; }},
    };
    for (const Case& c : cases) {
        SceneObject* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
        // The log sits on the volume because some cases deactivate or destroy the visitor, and the
        // exit has to be heard even then.
        auto* volumeLog = volume->AddComponent<ContactLog>();
        SceneObject* visitor = Ball("Visitor", {0, 0, 0}, 1, true);
        // Runs longer than the first report needs, so an enter repeated on a later step would show
        // up in the exact comparison below.
        Frames(5);
        ASSERT_EQ(volumeLog->lines, std::vector<std::string>{"TriggerEnter:Visitor"}) << c.name;
        const Ref<SceneObject> left = visitor;  // one of the cases destroys it
        c.leave(world, *volume, *visitor);
        Frames(5);
        // Counts one kind of line instead of comparing the whole log, so only a missing or
        // repeated exit fails here. The enter count after it shows that leaving did not start the
        // contact anew.
        EXPECT_EQ(std::count(volumeLog->lines.begin(), volumeLog->lines.end(), "TriggerExit:Visitor"), 1)
            << c.name;
        EXPECT_EQ(std::count(volumeLog->lines.begin(), volumeLog->lines.end(), "TriggerEnter:Visitor"), 1)
            << c.name;
        // Both objects go, and a frame passes, before the next case creates new ones with the same
        // names in the same place.
        world.Destroy(volume);
        world.Destroy(left.Get());
        Frames(1);
    }
}

TEST_F(PhysicsTest, BothSidesHearTheTriggerAndSolidContactFollowsTheSwitch) {
    SceneObject* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject* visitor = Ball("Visitor", {0, 0, 0}, 1, true);
    // This time the log is on the visitor; the test before listened on the volume.
    auto* visitorLog = visitor->AddComponent<ContactLog>();
    Frames(3);
    // A body switching between kinematic and dynamic stays in the same contact.
    auto* body = visitor->GetComponent<Rigidbody>();
    // Without gravity the body stays inside the volume while it is dynamic, so any exit could only
    // come from the switch itself.
    body->useGravity = false;
    body->isKinematic = false;
    Frames(3);
    body->isKinematic = true;
    Frames(3);
    // A single line after both switches: neither one produced an exit followed by a new enter.
    EXPECT_EQ(visitorLog->lines, std::vector<std::string>{"TriggerEnter:Volume"});
    // Solid, the volume touches a kinematic body without a collision; a dynamic one collides.
    volume->GetComponent<Collider>()->isTrigger = false;
    // Going solid ends the trigger contact. The exact comparison also proves that no
    // CollisionEnter came with it while the body is kinematic.
    Frames(3);
    EXPECT_EQ(visitorLog->lines, (std::vector<std::string>{"TriggerEnter:Volume", "TriggerExit:Volume"}));
    body->isKinematic = false;
    Frames(2);
    // Only the last line is checked: the body overlaps the solid box already, so turning dynamic
    // is enough to start the collision, without any approach.
    EXPECT_EQ(visitorLog->lines.back(), "CollisionEnter:Volume");
}

TEST_F(PhysicsTest, CollisionCarriesTheImpulseOfTheImpact) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    // The ball's underside starts at y = 0.1, just above the ground's top at 0. At 5 units per
    // second it crosses that gap in 0.02 s, too short for gravity to change the speed much.
    SceneObject* ball = Ball("Ball", {0, 0.6f, 0}, 2);
    auto* log = ball->AddComponent<ContactLog>();
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
    Frames(30);
    ASSERT_FALSE(log->collisions.empty());
    // The first entry is the impact itself; a bounce could add later and weaker ones.
    const Collision& hit = log->collisions.front();
    EXPECT_EQ(hit.other->name, "Ground");
    // The ground stops a 2 kg ball arriving at about 5 units per second: an upward impulse near 10.
    EXPECT_GT(hit.impulse.y, 8);
    EXPECT_LT(hit.impulse.y, 12);
    // The sign shows whose view it is: the ball's velocity relative to the ground, taken before
    // the impact stopped it. The normal points up, from the ground toward the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, -5, 0.5f);
    EXPECT_GT(hit.normal.y, 0.9f);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);  // resting on the ground
}

TEST_F(PhysicsTest, RaycastHonoursMaskLengthAndTriggers) {
    SceneObject* near = Box("Near", {0, 0, 5});
    // Bit 9 of a query mask stands for this layer. The objects left on their initial layer answer
    // to bit 0, as the last case in the table shows.
    near->layer = 9;
    Box("Volume", {0, 0, 3}, Vec3::One(), true);
    Box("Far", {0, 0, 10});
    world.CreateObject("Capsule")->SetLocalPosition({0, 0, 15});
    world.Find("Capsule")->AddComponent<CapsuleCollider>();
    struct Case {
        const char* name;
        float maxDistance;
        uint32_t mask;
        bool triggers;
        // Unit boxes have their front face half a unit before their centre, so the distances are 5
        // - 0.5, 3 - 0.5 and 10 - 0.5. The two limits, 4.4 and 4.6, lie on either side of the
        // nearest solid face.
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const uint32_t all = ~0u;
    const std::vector<Case> cases{
        {"nearest solid", Physics::kNoLimit, all, false, "Near", 4.5f},
        {"trigger when asked", Physics::kNoLimit, all, true, "Volume", 2.5f},
        {"near layer masked out", Physics::kNoLimit, all & ~(1u << 9), false, "Far", 9.5f},
        {"only the near layer", Physics::kNoLimit, 1u << 9, false, "Near", 4.5f},
        {"too short", 4.4f, all, false, nullptr, 0},
        {"just long enough", 4.6f, all, false, "Near", 4.5f},
        {"capsule behind everything", Physics::kNoLimit, 1u << 0, false, "Far", 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose: distances and the limit must still come out in
        // world units, not in multiples of the direction.
        const bool found =
            world.physics.Raycast({{0, 0, 0}, {0, 0, 2}}, hit, c.maxDistance, {c.mask}, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.object->name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_TRUE(VecNear(hit.point, {0, 0, c.distance}, 1e-3f)) << c.name;
    }
    // The capsule answers its own ray test.
    float distance = 0;
    // Asks the collider directly, so the boxes in front of it do not matter. The near cap lies at
    // 15 - 0.5 = 14.5.
    ASSERT_TRUE(
        world.Find("Capsule")->GetComponent<Collider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, 100, distance));
    EXPECT_NEAR(distance, 14.5f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFillsACallerBuffer) {
    // The boxes sit 0.1 apart and are 1 wide, so even the last one, spanning x from -0.1 to 0.9,
    // reaches under the query sphere. The sphere spans y from 0.4 to 0.8 and so dips into their
    // tops at 0.5.
    for (int i = 0; i < 5; ++i)
        Box(("Box" + std::to_string(i)).c_str(), {static_cast<float>(i) * 0.1f, 0, 0});
    SceneObject* other = Box("OtherLayer", {0, 0.2f, 0});
    other->layer = 9;
    Box("FarAway", {0, 0, 20});
    std::array<Collider*, 3> buffer{};
    // Six colliders overlap but the buffer holds three: the result is the number written, not the
    // number that would match.
    EXPECT_EQ(world.physics.OverlapSphere({0, 0.6f, 0}, 0.2f, buffer), 3);
    EXPECT_NE(buffer[0], buffer[1]);
    EXPECT_NE(buffer[1], buffer[2]);
    std::array<Collider*, 8> wide{};
    EXPECT_EQ(world.physics.OverlapSphere({0, 0.6f, 0}, 0.2f, wide), 6);
    // Entries from the previous query may remain behind the returned count, so only wide[0] is
    // meaningful here.
    EXPECT_EQ(world.physics.OverlapSphere({0, 0.6f, 0}, 0.2f, wide, {1u << 9}), 1);
    EXPECT_EQ(wide[0], other->GetComponent<Collider>());
    EXPECT_EQ(world.physics.OverlapSphere({0, 3, 0}, 0.2f, wide), 0);
    // Moved objects are found where they are now, without waiting for a step.
    world.Find("FarAway")->SetLocalPosition({0, 3, 0});
    // No Frames call lies between the move and the query, so the query itself has to pick up the
    // new position.
    EXPECT_EQ(world.physics.OverlapSphere({0, 3, 0}, 0.2f, wide), 1);
    // So are objects whose parent moved, by queries of both kinds.
    SceneObject* holder = world.CreateObject("Holder");
    SceneObject* carried = Box("Carried", {0, 0, 30});
    carried->SetParent(holder, false);
    // Queried once before the move, so the collider has already been looked up at its old place
    // and a stale position would show afterwards.
    EXPECT_EQ(world.physics.OverlapSphere({0, 5, 0}, 0.2f, wide), 0);
    // Only the parent moves: (0, 5, -30) plus the child's local (0, 0, 30) puts the box at (0, 5,
    // 0).
    holder->SetLocalPosition({0, 5, -30});
    ASSERT_EQ(world.physics.OverlapSphere({0, 5, 0}, 0.2f, wide), 1);
    EXPECT_EQ(wide[0], carried->GetComponent<Collider>());
    RaycastHit hit;
    ASSERT_TRUE(world.physics.Raycast({{0, 5, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.object, carried);
}

// Free fall over one second of game time, whatever the frame rate or the time scale.
TEST_F(PhysicsTest, StepsAtAFixedRateThatFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        int frames;
        float frameTime;
        float expectedDrop;
    };
    // 50 steps of 0.02 s: the drop of semi-implicit Euler, g * dt^2 * n (n + 1) / 2.
    const float drop = 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    // Each moving case adds up to one second of game time, for example 6 frames of 1/60 s at scale
    // 10. The stopped case runs two seconds of frames and must not fall at all.
    const std::vector<Case> cases{
        {0, 120, 1.0f / 60, 0},
        {1, 60, 1.0f / 60, drop},
        {1, 240, 1.0f / 240, drop},
        {10, 6, 1.0f / 60, drop},
    };
    for (const Case& c : cases) {
        // A world of its own for each case, so no velocity or leftover step time carries over.
        World w(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("data")});
        SceneObject* ball = w.CreateObject("Ball");
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
        w.time.timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) w.Step(c.frameTime);
        // By the end one step covers about 0.2 units, so the tolerance allows for one step more or
        // less through rounding, but not for two.
        EXPECT_NEAR(-ball->Position().y, c.expectedDrop, 0.25f)
            << "time scale " << c.timeScale << ", " << c.frames;
    }
}

TEST_F(PhysicsTest, MeshFloorStopsRaysAndBodies) {
    SceneObject* floor = world.CreateObject("Floor");
    floor->SetLocalPosition({0, -1, 0});
    // Scaling turns the quad's reach of 3 into 6. The ray at x = 5 hits only if the scale is
    // applied, and the one at x = 7 misses even then.
    floor->SetLocalScale({2, 1, 2});
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->vertices = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
    // Both triangles are wound so that their front faces up, the side the rays and the ball come
    // from.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    RaycastHit hit;
    ASSERT_TRUE(world.physics.Raycast({{5, 4, 5}, {0, -1, 0}}, hit));  // inside the scaled quad only
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_FALSE(world.physics.Raycast({{7, 4, 0}, {0, -1, 0}}, hit));
    SceneObject* ball = Ball("Ball", {0, 1, 0});
    Frames(90);
    // The floor's height of -1 plus the ball's radius.
    EXPECT_NEAR(ball->Position().y, -0.5f, 0.05f);
}

TEST_F(PhysicsTest, BodiesHonourKinematicConstraintsAndImpulses) {
    SceneObject* held = Ball("Held", {0, 0, 0}, 1, true);
    SceneObject* pushed = Ball("Pushed", {5, 0, 0});
    auto* body = pushed->GetComponent<Rigidbody>();
    body->useGravity = false;
    // An impulse of 2 on a mass of 1 gives a speed of 2 along z. With gravity off nothing changes
    // it, so the body is near z = 2 after a second.
    body->AddForce({0, 0, 2}, ForceMode::Impulse);
    body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    Frames(60);
    EXPECT_TRUE(VecNear(held->Position(), {0, 0, 0}));
    EXPECT_TRUE(VecNear(body->Velocity(), {0, 0, 2}, 1e-3f));
    EXPECT_NEAR(pushed->Position().z, 2, 0.1f);
    // The frozen axis must stay put, hence the much tighter comparison than for z.
    EXPECT_FLOAT_EQ(pushed->Position().x, 5);
}

TEST_F(PhysicsTest, PointerPressesGoToTheColliderUnderThePointer) {
    SceneObject* cameraObject = world.CreateObject("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>();
    SceneObject* target = world.CreateObject("Target");
    // Straight ahead of the camera, which stands at the origin.
    target->SetLocalPosition({0, 0, 10});
    target->AddComponent<CapsuleCollider>();
    auto* pressed = target->AddComponent<Pressed>();
    Frames(1);
    world.input.BeginFrame();
    // The press counts only if this screen point maps to a ray that meets the capsule.
    world.input.PointerDown(0, {360, 640});
    // The press is delivered while a frame runs, so the count is read after one.
    Frames(1);
    EXPECT_EQ(pressed->downs, 1);
}

}  // namespace
}  // namespace stepstone::test
