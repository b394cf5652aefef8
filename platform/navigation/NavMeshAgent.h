#pragma once
// A walker on the navigation mesh. While enabled it moves its object along the path to its destination at
// `speed` units per second of scaled time, keeping the object's feet (its position minus `baseOffset`) on
// the mesh. A standing agent lets physics and game code move its object but keeps it from sliding off the
// mesh's edge. Disabling it drops the path; the object is then free.

#include "platform/core/Component.h"
#include "platform/navigation/Navigation.h"

namespace stepstone {

template <class T>
class ClassBuilder;

class NavMeshAgent : public Behaviour {
    STEPSTONE_COMPONENT(NavMeshAgent)

  public:
    static void Reflect(ClassBuilder<NavMeshAgent>& c);

    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second, when the agent turns its object itself
    float baseOffset = 0;      // height of the object's origin above its feet
    float stoppingDistance = 0;
    bool updateRotation = true;  // the agent turns its object to face where it walks

    // Plans a path from where the agent stands; false when no path could be found (the agent then stands).
    bool SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    bool CalculatePath(Vec3 target, NavMeshPath& path) const;
    void ResetPath();
    // Places the agent at once, onto the mesh if there is mesh within reach.
    bool Warp(Vec3 position);

    Vec3 Velocity() const { return velocity_; }
    bool HasPath() const { return hasPath_; }
    NavMeshPathStatus PathStatus() const { return path_.status; }
    bool IsOnNavMesh() const;
    float RemainingDistance() const;

    void Update() override;
    void OnDisable() override;

  private:
    Vec3 Feet() const;
    bool Replan();
    void Advance(float dt);
    void KeepOnMesh();

    Vec3 destination_;
    Vec3 velocity_;
    NavMeshPath path_;
    std::size_t nextCorner_ = 0;
    bool hasPath_ = false;
    uint64_t meshVersion_ = 0;
    Vec3 lastFeet_;
    bool hasLastFeet_ = false;
};

}  // namespace stepstone
