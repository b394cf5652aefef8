#pragma once
// The navigation mesh of the current level and the queries agents and game code make on it.
//
// A NavMeshSurface (NavMeshSurface.h) gathers the walkable geometry and builds the mesh; a build replaces
// the previous mesh. The same triangles and settings always give the same mesh, and the same queries on it
// the same answers.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace stepstone {

template <class T>
class ClassBuilder;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;  // from the start to the reached end; empty when invalid
};

struct NavMeshHit {
    Vec3 position;
    float distance = 0;
    bool hit = false;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.2f;  // walkable area keeps this far from walls and edges
    float agentHeight = 1;     // clearance needed under overhangs
    float agentClimb = 0.25f;  // highest step walked up without a ramp
    float agentSlope = 45;     // steepest walkable slope, degrees
    float cellSize = 0.25f;    // horizontal sampling; divides one-unit blocks evenly; smaller is slower
    float cellHeight = 0.05f;  // vertical sampling

    static void Reflect(ClassBuilder<NavMeshBuildSettings>& c);
};

// What one build may take on, so that no level can stall a frame or exhaust memory: walkable geometry within
// kNavigableExtent units of the origin along every axis, cells of at least kMinNavCellSize, an agent radius
// of at most kMaxNavAgentRadius (it widens every tile's border), and at most kMaxNavCells cells over the
// area the geometry spans.
constexpr float kNavigableExtent = 256;
constexpr float kMinNavCellSize = 0.05f;
constexpr float kMaxNavAgentRadius = 1;
constexpr double kMaxNavCells = 1 << 20;

// Finite and within kNavigableExtent of the origin.
bool InsideNavigableExtent(Vec3 p);
// Empty when a build over geometry spanning [low, high] with these settings keeps to the bounds; else why
// not.
std::string NavBuildProblem(Vec3 low, Vec3 high, const NavMeshBuildSettings& settings);

class Navigation {
  public:
    Navigation();
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Builds from world-space triangles (three vertex indices each, front faces wound clockwise seen from
    // the front, like every mesh of the runtime) and replaces the current mesh. `owner` identifies the
    // surface so that it can clear its own mesh later. False, with the previous mesh cleared, when nothing
    // walkable came out.
    bool Build(std::span<const Vec3> vertices, std::span<const int> triangles,
               const NavMeshBuildSettings& settings, const void* owner);
    void Clear(const void* owner);
    bool HasMesh() const;
    // Changes with every build and clear, so agents notice that their path is stale.
    uint64_t Version() const { return version_; }
    const NavMeshBuildSettings& Settings() const;

    // The nearest point of the mesh within maxDistance of `source` (straight-line distance).
    bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) const;
    // A path from the mesh near `from` toward the mesh near `to`: complete when it reaches `to`'s polygon,
    // partial when it ends at the nearest reachable point, invalid when either end is off the mesh.
    bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const;
    // Walks from `from` toward `to` over the mesh, stopping at walls; the result lies on the mesh.
    bool MoveAlongSurface(Vec3 from, Vec3 to, Vec3& reached) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    uint64_t version_ = 0;
};

}  // namespace stepstone
