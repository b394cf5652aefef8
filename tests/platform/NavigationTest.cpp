// The navigation mesh: building from colliders, path status, nearest points, rebuilds and agents.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// A 10 x 10 floor with its top at y = 0 around the origin, and a 2 x 2 island at x = 20 out of reach.
class NavigationTest : public RuntimeTest {
  protected:
    NavigationTest() {
        level = world.CreateObject("Level");
        surface = level->AddComponent<NavMeshSurface>();
        Block("Floor", {0, -0.5f, 0}, {10, 1, 10});
        Block("Island", {20, -0.5f, 0}, {2, 1, 2});
        Frames(1);  // the surface builds on its first frame
    }
    SceneObject* Block(const char* name, Vec3 position, Vec3 size) {
        SceneObject* o = world.CreateObject(name, level);
        o->SetLocalPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    const char* Status(Vec3 from, Vec3 to) {
        NavMeshPath path;
        world.navigation.CalculatePath(from, to, path);
        switch (path.status) {
            case NavMeshPathStatus::PathComplete:
                return "complete";
            case NavMeshPathStatus::PathPartial:
                return "partial";
            case NavMeshPathStatus::PathInvalid:
                return "invalid";
        }
        return "?";
    }

    SceneObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavigationTest, PathStatusTellsCompletePartialAndInvalid) {
    ASSERT_TRUE(world.navigation.HasMesh());
    struct Case {
        Vec3 from, to;
        const char* status;
    };
    const std::vector<Case> cases{
        {{-3, 0, -3}, {3, 0, 3}, "complete"},
        {{-3, 0, -3}, {20, 0, 0}, "partial"},  // the island is its own piece of mesh
        {{-3, 0, -3}, {50, 0, 0}, "invalid"},  // nothing near the end
        {{-3, 10, -3}, {3, 0, 3}, "invalid"},  // nothing near the start
    };
    for (const Case& c : cases) EXPECT_STREQ(Status(c.from, c.to), c.status) << c.to.x << " " << c.from.y;

    NavMeshPath partial;
    world.navigation.CalculatePath({-3, 0, -3}, {20, 0, 0}, partial);
    ASSERT_FALSE(partial.corners.empty());
    EXPECT_NEAR(partial.corners.back().x, 4.75f, 0.1f);  // the floor's edge, less the radius in whole cells
}

// Geometry far out once cost a build half a minute and gigabytes: what reaches beyond the navigable extent is
// reported by name and left out, and the rest of the level keeps its mesh.
TEST_F(NavigationTest, GeometryBeyondTheNavigableExtentIsLeftOutByName) {
    struct Case {
        const char* name;
        Vec3 position, size;
    };
    const Case cases[] = {
        {"Far Block", {2000000, -0.5f, 0}, {1, 1, 1}},
        {"Wide Block", {0, -2, 0}, {329343, 1, 1}},
        {"Deep Block", {0, -600, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        SceneObject* far = Block(c.name, c.position, c.size);
        EXPECT_TRUE(surface->BuildNavMesh());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(
            errors[0],
            std::string("object 'Level/") + c.name +
                "': BoxCollider: reaches beyond 256 units of the origin; left out of the navigation mesh");
        EXPECT_STREQ(Status({-3, 0, -3}, {3, 0, 3}), "complete");
        world.Destroy(far);
        Frames(1);
    }
}

// Settings from the data bound the work too: fine cells or a wide agent multiply every tile's cost.
TEST_F(NavigationTest, SettingsThatWouldStallTheBuildAreRefused) {
    struct Case {
        const char* what;
        float cellSize, agentRadius;
        Vec3 floorSize;
        const char* problem;
    };
    const Case cases[] = {
        {"fine cells", 0.001f, 0.2f, {10, 1, 10}, "cell size below 0.05"},
        {"wide agent", 0.25f, 50, {10, 1, 10}, "agent radius above 1"},
        {"too many cells", 0.05f, 0.2f, {200, 1, 200}, "the walkable area would take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        surface->settings.cellSize = c.cellSize;
        surface->settings.agentRadius = c.agentRadius;
        world.Find("Level/Floor")->GetComponent<BoxCollider>()->size = c.floorSize;
        EXPECT_FALSE(surface->BuildNavMesh());
        EXPECT_FALSE(world.navigation.HasMesh());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("object 'Level': NavMeshSurface: " + std::string(c.problem)))
            << errors[0];
    }
}

TEST_F(NavigationTest, NearestPointIsFoundOnlyWithinTheRadius) {
    struct Case {
        Vec3 source;
        float radius;
        bool found;
        float distance;
    };
    // The walkable edge lies at x = 4.75: the floor's edge less the agent radius, rounded up to whole cells.
    const std::vector<Case> cases{
        {{2, 0.5f, 1}, 1.3f, true, 0.5f},  {{5.75f, 0, 1}, 1.3f, true, 1.0f}, {{6.25f, 0, 1}, 1.3f, false, 0},
        {{6.25f, 0, 1}, 1.6f, true, 1.5f}, {{2, 3, 1}, 1.3f, false, 0},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(world.navigation.SamplePosition(c.source, hit, c.radius), c.found)
            << c.source.x << " r " << c.radius;
        if (c.found) {
            EXPECT_NEAR(hit.distance, c.distance, 0.15f) << c.source.x;
            EXPECT_NEAR(Distance(hit.position, c.source), hit.distance, 1e-4f);
        }
    }
}

TEST_F(NavigationTest, RebuildFollowsMovedGeometryAndRepeatsExactly) {
    SceneObject* bridge = Block("Bridge", {12, 5, 0}, {16, 1, 2});
    surface->BuildNavMesh();
    EXPECT_STREQ(Status({-3, 0, 0}, {20, 0, 0}), "partial");

    bridge->SetLocalPosition({12, -0.5f, 0});
    surface->BuildNavMesh();
    NavMeshPath first;
    ASSERT_TRUE(world.navigation.CalculatePath({-3, 0, 0}, {20, 0, 0}, first));
    EXPECT_EQ(first.status, NavMeshPathStatus::PathComplete);

    // The same geometry gives the same mesh, and the same query the same corners.
    surface->BuildNavMesh();
    NavMeshPath second;
    world.navigation.CalculatePath({-3, 0, 0}, {20, 0, 0}, second);
    ASSERT_EQ(first.corners.size(), second.corners.size());
    for (std::size_t i = 0; i < first.corners.size(); ++i) EXPECT_TRUE(first.corners[i] == second.corners[i]);

    // A surface going away takes its mesh with it.
    level->SetActive(false);
    EXPECT_FALSE(world.navigation.HasMesh());
}

// A row of unit blocks from the floor to the island, and a lone block further out.
TEST_F(NavigationTest, UnitBlocksCarryPathsAndALoneBlockTopStaysWalkable) {
    for (int x = 5; x <= 19; ++x) Block("Step", {static_cast<float>(x), -0.5f, 0}, {1, 1, 1});
    Block("Lone", {30, -0.5f, 6}, {1, 1, 1})->SetLocalScale({-1, 1, 1});  // mirrored, still facing out
    surface->BuildNavMesh();
    NavMeshPath path;
    ASSERT_TRUE(world.navigation.CalculatePath({-3, 0, 0}, {20, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    for (const Vec3& corner : path.corners) {
        if (corner.x > 5 && corner.x < 19) {
            EXPECT_LE(std::fabs(corner.z), 0.5f) << corner.x;
        }
    }
    NavMeshHit hit;
    ASSERT_TRUE(world.navigation.SamplePosition({30, 0, 6}, hit, 0.1f));
    EXPECT_NEAR(hit.position.y, 0, 0.06f);
}

// Blocks centred on whole coordinates, alone, wherever the mesh's tiles happen to meet: at the origin,
// on a multiple of four along one axis, and raised above the floor.
TEST_F(NavigationTest, ALoneBlockTopStaysWalkableWhereverItStands) {
    const Vec3 spots[] = {{0, 2.5f, 0}, {4, 2.5f, 1}, {-3, 2.5f, -4}, {8, -0.5f, 8}};
    for (const Vec3& at : spots) Block("Lone", at, {1, 1, 1});
    surface->BuildNavMesh();
    for (const Vec3& at : spots) {
        NavMeshHit hit;
        EXPECT_TRUE(world.navigation.SamplePosition(at + Vec3{0, 0.5f, 0}, hit, 0.1f))
            << at.x << ", " << at.z;
    }
}

// Tiles the move did not touch are kept; the result must not depend on what was built before.
TEST_F(NavigationTest, RebuildAfterAMoveMatchesAFreshBuild) {
    std::vector<SceneObject*> steps;
    for (int x = 5; x <= 19; ++x)
        steps.push_back(Block("Step", {static_cast<float>(x), -0.5f, 0}, {1, 1, 1}));
    surface->BuildNavMesh();
    steps[6]->SetLocalPosition({11, -0.5f, 1});  // a step of the row dragged sideways
    surface->BuildNavMesh();
    const std::vector<std::pair<Vec3, Vec3>> queries{
        {{-3, 0, 0}, {20, 0, 0}}, {{-3, 0, -3}, {3, 0, 4}}, {{20, 0, 0.5f}, {-4, 0, 4}}};
    auto answers = [&] {
        std::vector<Vec3> out;
        for (const auto& [from, to] : queries) {
            NavMeshPath path;
            world.navigation.CalculatePath(from, to, path);
            out.push_back({static_cast<float>(path.status), static_cast<float>(path.corners.size()), 0});
            out.insert(out.end(), path.corners.begin(), path.corners.end());
        }
        return out;
    };
    const std::vector<Vec3> kept = answers();
    EXPECT_EQ(kept[0].x, static_cast<float>(NavMeshPathStatus::PathPartial)) << "the row is broken";

    world.navigation.Clear(surface);
    ASSERT_FALSE(world.navigation.HasMesh());
    surface->BuildNavMesh();
    const std::vector<Vec3> fresh = answers();
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == fresh[i]) << i;
}

TEST_F(NavigationTest, AgentWalksToItsDestinationAtItsSpeed) {
    SceneObject* walker = world.CreateObject("Walker");
    walker->SetLocalPosition({-4, 0, 0});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    Frames(60);
    EXPECT_NEAR(walker->Position().x, -2, 0.05f);
    EXPECT_NEAR(agent->Velocity().x, 2, 0.05f);
    EXPECT_TRUE(VecNear(walker->Forward(), {1, 0, 0}, 1e-3f));  // it turned to face its way

    Frames(200);
    EXPECT_TRUE(VecNear(walker->Position(), {4, 0, 0}, 0.1f));
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->Velocity(), Vec3::Zero());

    // A destination on the island is walked toward as far as the floor goes.
    EXPECT_TRUE(agent->SetDestination({20, 0, 0}));
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathPartial);
    world.time.timeScale = 0;
    Frames(30);
    EXPECT_TRUE(VecNear(walker->Position(), {4, 0, 0}, 0.1f));  // nothing moves while time stands still
    world.time.timeScale = 1;
    Frames(120);
    EXPECT_NEAR(walker->Position().x, 4.75f, 0.1f);
}

// A character's body is dynamic; walking for a long time over a floor of unit blocks must never let it sink.
TEST_F(NavigationTest, WalkingBodyStaysOnAFloorOfBlocks) {
    for (int x = -4; x <= 4; ++x) Block("Tile", {static_cast<float>(x), 1.5f, 8}, {1, 1, 1});
    surface->BuildNavMesh();
    SceneObject* walker = world.CreateObject("Walker");
    walker->SetLocalPosition({-4, 2, 8});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.5f, 0};
    capsule->radius = 0.2f;
    capsule->height = 1;
    walker->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* agent = walker->AddComponent<NavMeshAgent>();
    float lowest = 2;
    for (int trip = 0; trip < 8; ++trip) {
        ASSERT_TRUE(agent->SetDestination({trip % 2 ? -4.0f : 4.0f, 2, 8}));
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            lowest = std::min(lowest, walker->Position().y);
        }
    }
    EXPECT_GT(lowest, 1.9f);
}

// A quad wound clockwise seen from above, as the runtime's meshes face their front.
TEST(NavigationMeshColliderTest, MeshFloorIsWalkableFromItsFront) {
    World world(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("data")});
    SceneObject* level = world.CreateObject("Level");
    SceneObject* floor = world.CreateObject("Floor", level);
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->vertices = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshHit hit;
    ASSERT_TRUE(world.navigation.SamplePosition({1, 0.2f, 1}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 0, 0.06f);

    // Seen from below it faces away: nothing to walk on.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(world.navigation.HasMesh());
}

}  // namespace
}  // namespace stepstone::test
