#pragma once
// Builds the level's navigation mesh from the solid colliders under it (or in the whole scene), on its
// first frame and again whenever game code asks (a block moved, a bomb opened a wall).
//
// Colliders of moving things stay out: those on objects with a navigation agent or a dynamic Rigidbody.
// Spheres and capsules enter as their bounding boxes.

#include "platform/core/Component.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"

namespace stepstone {

template <class T>
class ClassBuilder;

class NavMeshSurface : public Behaviour {
    STEPSTONE_COMPONENT(NavMeshSurface)

  public:
    static void Reflect(ClassBuilder<NavMeshSurface>& c);

    LayerMask layerMask = LayerMask::Everything();
    bool collectChildrenOnly = true;
    bool buildOnStart = true;
    NavMeshBuildSettings settings;

    // Replaces the world's navigation mesh with one built from the geometry as it is now; false (and the
    // mesh cleared) when nothing walkable was found.
    bool BuildNavMesh();
    // The triangles a build would use, in world space; exposed for tests and benchmarks.
    void CollectGeometry(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;

    void Start() override;
    void OnDisable() override;

  private:
    // The last build's geometry, kept for its capacity: a block's release rebuilds with as much again.
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace stepstone
