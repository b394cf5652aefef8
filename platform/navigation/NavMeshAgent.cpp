#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace stepstone {

namespace {

// How far below or beside the agent's feet the mesh may be for the agent to count as standing on it.
constexpr float kOnMeshDistance = 0.5f;
// A standing agent moved further than this within one frame was placed, not pushed.
constexpr float kPlacementDistance = 0.5f;

}  // namespace

void NavMeshAgent::Reflect(ClassBuilder<NavMeshAgent>& c) {
    c.Field("speed", &NavMeshAgent::speed);
    c.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    c.Field("baseOffset", &NavMeshAgent::baseOffset);
    c.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    c.Field("updateRotation", &NavMeshAgent::updateRotation);
    c.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

Vec3 NavMeshAgent::Feet() const {
    return Owner().Position() - Vec3::Up() * baseOffset;
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavMeshHit hit;
    return GetWorld().navigation.SamplePosition(Feet(), hit, kOnMeshDistance);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    return Replan();
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
    return GetWorld().navigation.CalculatePath(Feet(), target, path);
}

bool NavMeshAgent::Replan() {
    meshVersion_ = GetWorld().navigation.Version();
    hasPath_ = CalculatePath(destination_, path_);
    nextCorner_ = 1;  // the first corner is where the agent stands
    if (!hasPath_) velocity_ = {};
    return hasPath_;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    path_ = {};
    velocity_ = {};
}

bool NavMeshAgent::Warp(Vec3 position) {
    ResetPath();
    NavMeshHit hit;
    const bool onMesh = GetWorld().navigation.SamplePosition(position, hit, kOnMeshDistance);
    Owner().SetPosition((onMesh ? hit.position : position) + Vec3::Up() * baseOffset);
    return onMesh;
}

float NavMeshAgent::RemainingDistance() const {
    if (!hasPath_) return 0;
    float total = 0;
    Vec3 from = Feet();
    for (std::size_t i = nextCorner_; i < path_.corners.size(); ++i) {
        total += Distance(from, path_.corners[i]);
        from = path_.corners[i];
    }
    return total;
}

void NavMeshAgent::Update() {
    const float dt = GetWorld().time.deltaTime;
    // A rebuilt mesh invalidates the planned corners.
    if (hasPath_ && meshVersion_ != GetWorld().navigation.Version()) Replan();
    if (hasPath_ && dt > 0)
        Advance(dt);
    else {
        velocity_ = {};
        KeepOnMesh();
    }
    lastFeet_ = Feet();
    hasLastFeet_ = true;
}

// Something else moved the standing agent a little (a push, a landing slide): it may slide within the
// mesh but not off its edge. A larger move is a placement (a teleport, a level start) and is kept.
void NavMeshAgent::KeepOnMesh() {
    const Vec3 feet = Feet();
    const float moved = (Vec2{feet.x - lastFeet_.x, feet.z - lastFeet_.z}).SqrMagnitude();
    if (!hasLastFeet_ || moved < 1e-8f || moved > kPlacementDistance * kPlacementDistance) return;
    Vec3 reached;
    if (!GetWorld().navigation.MoveAlongSurface(lastFeet_, feet, reached)) return;
    if ((Vec2{reached.x - feet.x, reached.z - feet.z}).SqrMagnitude() < 1e-8f) return;
    Owner().SetPosition(Vec3{reached.x, feet.y, reached.z} + Vec3::Up() * baseOffset);
}

void NavMeshAgent::Advance(float dt) {
    const Vec3 feet = Feet();
    Vec3 goal = feet;
    float budget = speed * dt;
    while (budget > 0 && nextCorner_ < path_.corners.size()) {
        const Vec3 corner = path_.corners[nextCorner_];
        const float d = Distance(goal, corner);
        if (d <= budget) {
            goal = corner;
            budget -= d;
            ++nextCorner_;
        } else {
            goal = goal + (corner - goal) * (budget / d);
            budget = 0;
        }
    }
    Vec3 reached = goal;
    GetWorld().navigation.MoveAlongSurface(feet, goal, reached);
    velocity_ = (reached - feet) / dt;
    Owner().SetPosition(reached + Vec3::Up() * baseOffset);
    // The walk carries the object. A body under it that kept its speed would gather gravity frame after
    // frame while the mesh holds it up, until one step carried it through the floor.
    if (Rigidbody* body = Owner().GetComponent<Rigidbody>(); body && !body->isKinematic)
        body->SetVelocity({});
    if (nextCorner_ >= path_.corners.size() || RemainingDistance() <= stoppingDistance) hasPath_ = false;

    const Vec3 flat{velocity_.x, 0, velocity_.z};
    if (updateRotation && flat.SqrMagnitude() > 1e-6f)
        Owner().SetRotation(RotateTowards(Owner().Rotation(), Quat::LookRotation(flat), angularSpeed * dt));
}

void NavMeshAgent::OnDisable() {
    ResetPath();
    hasLastFeet_ = false;
}

}  // namespace stepstone
