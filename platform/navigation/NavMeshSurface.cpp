/*
 * Turns solid colliders into world-space triangles and hands them to the world's Navigation, which
 * makes the walkable mesh. BuildNavMesh drives it: CollectGeometry walks the hierarchy,
 * AddCollider appends each accepted collider to two shared arrays, and the bounds are checked
 * before Navigation::Build runs. Indices point into the combined vertex array, so each helper
 * offsets them by the vertex count it started from.
 */
#include "platform/navigation/NavMeshSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace stepstone {

void NavMeshBuildSettings::Reflect(ClassBuilder<NavMeshBuildSettings>& c) {
    c.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
    c.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
    c.Field("agentClimb", &NavMeshBuildSettings::agentClimb);
    c.Field("agentSlope", &NavMeshBuildSettings::agentSlope);
    c.Field("cellSize", &NavMeshBuildSettings::cellSize);
    c.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
}

void NavMeshSurface::Reflect(ClassBuilder<NavMeshSurface>& c) {
    c.Field("layerMask", &NavMeshSurface::layerMask);
    c.Field("collectChildrenOnly", &NavMeshSurface::collectChildrenOnly);
    c.Field("buildOnStart", &NavMeshSurface::buildOnStart);
    c.Field("settings", &NavMeshSurface::settings);
    c.Operation("BuildNavMesh", [](NavMeshSurface& s) { s.BuildNavMesh(); });
}

namespace {

// %g keeps six significant digits, so the float limit 0.05 prints as 0.05 even after widening to
// double, and 1048576 prints as 1.04858e+06.
std::string Number(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

}  // namespace

bool InsideNavigableExtent(Vec3 p) {
    const auto inside = [](float v) { return std::fabs(v) <= kNavigableExtent; };  // false for NaN
    return inside(p.x) && inside(p.y) && inside(p.z);
}

std::string NavBuildProblem(Vec3 low, Vec3 high, const NavMeshBuildSettings& s) {
    // The negated comparisons also reject NaN settings, and passing this one guarantees a nonzero
    // divisor below.
    if (!(s.cellSize >= kMinNavCellSize)) return "cell size below " + Number(kMinNavCellSize);
    if (!(s.agentRadius <= kMaxNavAgentRadius)) return "agent radius above " + Number(kMaxNavAgentRadius);
    const double across = (static_cast<double>(high.x) - low.x) / s.cellSize;
    const double along = (static_cast<double>(high.z) - low.z) / s.cellSize;
    // The product stays in double, where it cannot overflow like an int. A 256 by 256 area at cell
    // size 0.25 gives 1024 * 1024 = 1048576 cells, exactly the limit, and passes.
    if (across * along > kMaxNavCells)
        return "the walkable area would take " + Number(across * along) + " cells, above " +
               Number(kMaxNavCells);
    return {};
}

namespace {

// Corners are numbered by bits: 1 = +x, 2 = +y, 4 = +z. Two triangles a face, each with its front facing
// out of an unmirrored box.
constexpr std::array<std::array<int, 3>, 12> kBoxTriangles{{
    {0, 6, 2},
    {0, 4, 6},
    {1, 3, 7},
    {1, 7, 5},
    {0, 1, 5},
    {0, 5, 4},
    {2, 7, 3},
    {2, 6, 7},
    {0, 3, 1},
    {0, 2, 3},
    {4, 5, 7},
    {4, 7, 6},
}};

void AddBox(const Mat4& toWorld, Vec3 center, Vec3 half, std::vector<Vec3>& vertices,
            std::vector<int>& triangles) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        vertices.push_back(toWorld.MultiplyPoint3x4(center + corner));
    }
    // A mirroring placement or a negative size reverses the corners' handedness; the winding follows it.
    const auto at = [&](int k) { return vertices[static_cast<std::size_t>(base + k)]; };
    // The edges from corner 0 along x, y and z have a positive triple product in an unmirrored
    // box. One negative axis makes it negative, and swapping the last two indices turns the faces
    // outward again; two negative axes cancel out.
    const bool flip = Dot(Cross(at(1) - at(0), at(2) - at(0)), at(4) - at(0)) < 0;
    for (const auto& t : kBoxTriangles) {
        const int b = flip ? t[2] : t[1], c = flip ? t[1] : t[2];
        triangles.insert(triangles.end(), {base + t[0], base + b, base + c});
    }
}

// An agent keeps its object out even while disabled, whereas a disabled or kinematic body does
// not.
bool Moves(const SceneObject& o) {
    if (o.GetComponent<NavMeshAgent>()) return true;
    const Rigidbody* body = o.GetComponent<Rigidbody>();
    return body && body->IsEnabled() && !body->isKinematic;
}

void AddCollider(const Collider& c, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    const SceneObject& o = c.Owner();
    const Mat4 toWorld = o.LocalToWorld();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        AddBox(toWorld, box->center, box->size * 0.5f, vertices, triangles);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vec3 half{capsule->radius, capsule->radius, capsule->radius};
        // The clamp keeps a bad direction from indexing past the three axes. Radius 0.5, height 2
        // and direction 1 give half extents of 0.5, 1, 0.5.
        half[std::clamp(capsule->direction, 0, 2)] = capsule->height * 0.5f;
        AddBox(toWorld, capsule->center, half, vertices, triangles);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        const float r = sphere->WorldRadius();
        // The radius is already in world units, so the box is only translated; the full matrix
        // would scale it twice.
        AddBox(Mat4::Translate(o.TransformPoint(sphere->center)), {}, {r, r, r}, vertices, triangles);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const int base = static_cast<int>(vertices.size());
        const int count = static_cast<int>(mesh->vertices.size());
        for (Vec3 v : mesh->vertices) vertices.push_back(toWorld.MultiplyPoint3x4(v));
        for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            const int* t = &mesh->triangles[i];
            // Indices are checked before the offset, because afterwards a bad one could hit
            // another collider's vertices: with base 8 and 4 vertices, index 4 would become 12,
            // the next collider's first.
            if (std::min({t[0], t[1], t[2]}) < 0 || std::max({t[0], t[1], t[2]}) >= count) continue;
            triangles.insert(triangles.end(), {base + t[0], base + t[1], base + t[2]});
        }
    }
}

}  // namespace

void NavMeshSurface::CollectGeometry(std::vector<Vec3>& vertices, std::vector<int>& triangles) const {
    vertices.clear();
    triangles.clear();
    auto take = [&](const SceneObject& o) {
        if (!o.ActiveInHierarchy() || o.IsDestroyPending() || !layerMask.Contains(o.layer)) return;
        bool checked = false;
        for (const auto& component : o.Components())
            if (auto* c = dynamic_cast<const Collider*>(component.get());
                c && c->IsEnabled() && !c->isTrigger) {
                // Whether the object moves is asked only of objects that carry a collider.
                if (!checked && Moves(o)) return;
                checked = true;
                const std::size_t firstVertex = vertices.size(), firstIndex = triangles.size();
                AddCollider(*c, vertices, triangles);
                // A collider with even one corner out of range is taken back whole. Truncating is
                // enough because AddCollider only appends, and one far corner left in would
                // stretch the bounds of the entire build.
                if (std::all_of(vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), vertices.end(),
                                InsideNavigableExtent))
                    continue;
                vertices.resize(firstVertex);
                triangles.resize(firstIndex);
                GetWorld().LogError("object '" + o.PathFrom() + "': " + c->GetTypeName() +
                                    ": reaches beyond " + Number(kNavigableExtent) +
                                    " units of the origin; left out of the navigation mesh");
            }
    };
    std::vector<const SceneObject*> stack;
    auto walk = [&](const SceneObject* root) {
        stack.assign(1, root);
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            take(*o);
            // Children go on in reverse so the first is popped first, giving depth-first order in
            // child order. The order matters: Navigation keeps a tile only if its triangles match
            // the last build's in sequence. Children are visited even when their parent was
            // skipped.
            stack.insert(stack.end(), o->Children().rbegin(), o->Children().rend());
        }
    };
    if (collectChildrenOnly)
        walk(&Owner());
    else
        for (const SceneObject* root : GetWorld().RootObjects()) walk(root);
}

bool NavMeshSurface::BuildNavMesh() {
    CollectGeometry(vertices_, triangles_);
    // Inverted infinities let the first vertex set both bounds. With no vertices they would
    // multiply out to infinitely many cells, so the empty case skips the check.
    Vec3 low{INFINITY, INFINITY, INFINITY}, high = -low;
    for (const Vec3 v : vertices_) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    if (const std::string problem = vertices_.empty() ? "" : NavBuildProblem(low, high, settings);
        !problem.empty())
        GetWorld().LogError("object '" + Owner().PathFrom() + "': NavMeshSurface: " + problem +
                            "; no navigation mesh is built");
    // Runs even after a logged problem, since a failing Build is what drops the previous mesh and
    // advances the version agents watch.
    return GetWorld().navigation.Build(vertices_, triangles_, settings, this);
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
    // Has no effect if another surface has built since, as the mesh then carries that owner.
    GetWorld().navigation.Clear(this);
}

}  // namespace stepstone
