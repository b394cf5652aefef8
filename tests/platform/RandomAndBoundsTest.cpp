// The world's seeded random source, and the world-axis boxes around collider shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// Two sources built from 42 are drawn in step with each other, so a matching run of 20 values also
// shows that neither source affects the other. The lists are compared whole, so one differing
// value is enough to set 43 apart.
TEST(RandomTest, TheSameSeedDrawsTheSameNumbersAndAnotherSeedOthers) {
    Random a(42), b(42), c(43);
    std::vector<float> fromA, fromB, fromC;
    for (int i = 0; i < 20; ++i) {
        fromA.push_back(a.Value());
        fromB.push_back(b.Value());
        fromC.push_back(c.Value());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // By now 20 values have been drawn, so matching the first one again requires Seed to reset the
    // position and not just store the number.
    a.Seed(42);
    EXPECT_EQ(a.Value(), fromA.front()) << "seeding again starts over";
}

TEST(RandomTest, RangesStayInsideTheirEndsAndReachEveryWholeNumber) {
    Random r;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4);
        // The whole-number overload leaves its upper end out: -1 to 4 can give -1, 0, 1, 2 or 3,
        // while the float overload above may return its upper end. With 2000 draws over five
        // values, missing one by chance is practically impossible.
        const int n = r.Range(-1, 4);
        ASSERT_GE(n, -1);
        ASSERT_LT(n, 4);
        seen.insert(n);
        const float v = r.Value();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(r.Range(3, 3), 3) << "an empty range gives its start";
    EXPECT_EQ(r.Range(5, 2), 5);
    // With its ends reversed the float overload need not return its start as the int one does; any
    // value between the two ends passes.
    const float reversed = r.Range(1.0f, -1.0f);
    EXPECT_TRUE(reversed >= -1 && reversed <= 1);
}

class BoundsTest : public RuntimeTest {
  protected:
    // Makes a root object, so its local placement is also its world placement. The world owns the
    // object; callers just borrow the pointer.
    SceneObject* Placed(Vec3 at, Quat rotation, Vec3 scale) {
        SceneObject* o = world.CreateObject("Shape");
        o->SetLocalPosition(at);
        o->SetLocalRotation(rotation);
        o->SetLocalScale(scale);
        return o;
    }
    static void ExpectBounds(const Bounds& b, Vec3 min, Vec3 max) {
        EXPECT_TRUE(VecNear(b.min, min, 1e-4f));
        EXPECT_TRUE(VecNear(b.max, max, 1e-4f));
    }
};

TEST_F(BoundsTest, BoxesTurnedScaledAndParentedEncloseTheirCorners) {
    auto* box = Placed({1, 2, 3}, Quat::Identity(), {2, 1, 1})->AddComponent<BoxCollider>();
    box->center = {0.5f, 0, 0};
    box->size = {1, 2, 4};
    // The centre lands at x = 1 + 2 * 0.5 = 2, and the half extents are 2 * 1 / 2 = 1, 1 and 2,
    // which gives 1..3, 1..3 and 1..5.
    ExpectBounds(box->WorldBounds(), {1, 1, 1}, {3, 3, 5});

    // A quarter turn about y swaps the x and z extents; the centre offset turns with it.
    box->Owner().SetLocalRotation(Quat::Euler(0, 90, 0));
    // The offset of 1 along x now points along -z, moving the centre to (1, 2, 2); the half
    // extents become 2, 1 and 1.
    ExpectBounds(box->WorldBounds(), {-1, 1, 1}, {3, 3, 3});

    // 45 degrees: the unit square's corners reach out to half the diagonal.
    SceneObject* parent = Placed({10, 0, 0}, Quat::Euler(0, 45, 0), {1, 1, 1});
    SceneObject* child = world.CreateObject("Child", parent);
    auto* cube = child->AddComponent<BoxCollider>();
    const float h = std::sqrt(0.5f);
    ExpectBounds(cube->WorldBounds(), {10 - h, -0.5f, -h}, {10 + h, 0.5f, h});
}

TEST_F(BoundsTest, SpheresCapsulesAndMeshes) {
    auto* sphere = Placed({0, 1, 0}, Quat::Euler(30, 10, 0), {1, 3, 2})->AddComponent<SphereCollider>();
    // A sphere stays a sphere under uneven scale: the largest factor counts, 0.5 * 3 = 1.5, and
    // the rotation changes nothing.
    ExpectBounds(sphere->WorldBounds(), {-1.5f, -0.5f, -1.5f}, {1.5f, 2.5f, 1.5f});

    // Radius 0.5 grown by the larger cross scale (2); the axis of 3 along y is 6 long over both caps.
    auto* capsule = Placed({0, 0, 0}, Quat::Identity(), {2, 2, 1})->AddComponent<CapsuleCollider>();
    capsule->height = 3;
    ExpectBounds(capsule->WorldBounds(), {-1, -3, -1}, {1, 3, 1});
    capsule->Owner().SetLocalRotation(Quat::Euler(0, 0, 90));  // lying along x
    ExpectBounds(capsule->WorldBounds(), {-3, -1, -1}, {3, 1, 1});

    auto* mesh = Placed({0, 0, 5}, Quat::Identity(), {1, 1, 1})->AddComponent<MeshCollider>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    ExpectBounds(mesh->WorldBounds(), {0, 0, 4}, {1, 2, 5});
    mesh->vertices.clear();
    // Without vertices the box shrinks to a point at the object's position rather than to an
    // inverted or infinite box.
    ExpectBounds(mesh->WorldBounds(), {0, 0, 5}, {0, 0, 5});
}

}  // namespace
}  // namespace stepstone::test
