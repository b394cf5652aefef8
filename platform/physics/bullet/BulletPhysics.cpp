// The physics world on Bullet. Every enabled collider gets one Bullet collision object; a Rigidbody turns
// the first collider of its object into a Bullet rigid body and the others into followers.
//
// Bullet's vector algebra does not depend on handedness, so world coordinates and quaternions pass through
// unchanged.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace stepstone {

namespace {

// Bullet needs a finite ray; levels are far smaller than this.
constexpr float kMaxRayLength = 2000;
// Bullet treats a mass of zero as immovable, so PushMass raises a dynamic body's mass to at least
// this.
constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// What a collider is to the simulation. Static means its object has no enabled Rigidbody. With
// one, the object's first enabled collider is Dynamic or Kinematic and the others are Follower:
// they are placed from the object and take no impulses themselves.
enum class Role { Static, Dynamic, Kinematic, Follower };
enum class ShapeType { Box, Sphere, Capsule, Mesh };

// Everything a built shape depends on; a change rebuilds the Bullet object.
struct ShapeKey {
    ShapeType type = ShapeType::Box;
    Vec3 center, size, scale;
    float radius = 0, height = 0;
    int direction = 0;
    // A mesh takes part by its element counts; the vertices themselves are not compared.
    std::size_t vertices = 0, triangles = 0;
    bool hull = false;
    Role role = Role::Static;
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

}  // namespace

// Ties one registered collider to its Bullet objects. Bullet's user pointer, byObject and the
// scratch list hold its raw address, so it lives behind a unique_ptr and stays put when the list
// of bodies grows.
struct PhysicsBody {
    uint64_t id = 0;
    Collider* collider = nullptr;
    ShapeType type = ShapeType::Box;
    Rigidbody* rigidbody = nullptr;  // the object's body, for every role but Static
    // What the roles were worked out from: the object's enabled Rigidbody, and whether this is its first
    // enabled collider. Redone when colliders or rigidbodies come and go.
    Rigidbody* foundRigidbody = nullptr;
    bool firstCollider = false;
    // Compared with Impl::roles, which starts at 1, so a new body has its role worked out at its
    // first sync.
    uint64_t rolesSeen = 0;
    ShapeKey key;
    // Of the four pointers from here on, the later ones refer to the earlier: the object uses the
    // compound, the compound the child, and the child may read the mesh. Members are destroyed in
    // reverse order, so nothing outlives what it points to.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> child;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Dynamic and Kinematic
    // The placement last given to Bullet or taken from it. Sync compares the scene object with it
    // to tell an outside move from the simulation's own.
    Vec3 placedPosition;
    Quat placedRotation;
    // Negative means no mass has been pushed since the last build, so the next PushMass cannot
    // mistake it for an unchanged value.
    float builtMass = -1;
    // Saved before stepping, because Bullet has already altered the velocity by the time contacts
    // are read. Collision reports use it for the speed of approach.
    Vec3 velocityBeforeStep;

    bool Moves() const { return key.role != Role::Static; }
    // Reads isKinematic afresh, so flipping that field needs no notification. The other two inputs
    // are cached by FindRole and need the roles counter to be bumped.
    Role CurrentRole() const {
        if (!foundRigidbody) return Role::Static;
        if (!firstCollider) return Role::Follower;
        return foundRigidbody->isKinematic ? Role::Kinematic : Role::Dynamic;
    }
    // Null for Static and Follower, whose objects are plain collision objects; Push and Pull use
    // this to skip them. The Bullet object must have been built.
    btRigidBody* Body() const { return btRigidBody::upcast(object.get()); }
};

namespace {

PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// The trigger setting comes from the key, so it is the one last built, while the layer is read
// from the object and counts at once.
bool Accepts(const PhysicsBody* b, LayerMask mask, bool includeTriggers) {
    return b && b->object && (includeTriggers || !b->key.trigger) &&
           mask.Contains(b->collider->Owner().layer);
}

// Colliders of one object never touch each other.
struct SameObjectFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An installed filter callback replaces Bullet's own group and mask test, so the test is
        // repeated here. Without it static colliders would be paired with each other.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const PhysicsBody* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return !a || !b || &a->collider->Owner() != &b->collider->Owner();
    }
};

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, LayerMask m, bool triggers)
        : ClosestRayResultCallback(from, to), mask(m), includeTriggers(triggers) {}
    // Overriding this drops the base class's group and mask test, so Accepts alone decides. A
    // rejected object does not block the ray; what lies behind it can still be hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, includeTriggers);
    }
    LayerMask mask;
    bool includeTriggers;
};

// Records whether any point of a pair test touches.
struct TouchProbe : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can report points that are still a small gap apart. A distance of zero is
        // touching, a negative one is penetration.
        if (point.getDistance() <= 0) touching = true;
        return 0;
    }
    bool touching = false;
};

// Gathers the bodies whose broadphase boxes touch a query's box.
struct CandidateCollector : btBroadphaseAabbCallback {
    explicit CandidateCollector(std::vector<PhysicsBody*>& into) : found(into) { found.clear(); }
    bool process(const btBroadphaseProxy* proxy) override {
        if (PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            found.push_back(b);
        return true;
    }
    std::vector<PhysicsBody*>& found;
};

// The trigger flag is part of the key, so a pair that turns from trigger to solid gets a different
// key: the old one counts as ended and the new one as begun. The default ordering goes by a, then
// b, then trigger, which the sorted lists rely on.
struct PairKey {
    uint64_t a = 0, b = 0;  // body ids, a < b
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

// A report for both sides of a pair, filled in while scanning and sent afterwards, when handlers
// are free to change bodies. The objects are held as Ref and looked up again at the moment of
// sending.
struct ContactEvent {
    PairKey key;
    bool enter = false;
    Ref<SceneObject> first, second;
    Collision onFirst, onSecond;
};

}  // namespace

// Keeps the Bullet world in line with the scene. A step syncs every body, pushes Rigidbody state
// in, advances Bullet, pulls the results out and compares the contacts with those of the step
// before. Queries sync just what moved and then ask Bullet. Bullet objects are built at a body's
// first sync, not at registration.
struct Physics::Impl {
    explicit Impl(World& w) : world(w) {
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        probe.setCollisionShape(&probeShape);
    }
    ~Impl() {
        // Members are destroyed in reverse order, so the bodies go before the Bullet world, whose
        // destructor still walks the objects registered with it. They have to be taken out first.
        for (auto& b : bodies)
            if (b->object) dynamics.removeCollisionObject(b->object.get());
    }

    // Bullet's default pools hold 4096 contacts and pair algorithms, several megabytes written through at
    // start-up; a level has a few dozen pairs, and past its pool Bullet takes memory from the heap.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    World& world;
    // The order of these members matters: the world keeps pointers to the dispatcher, broadphase,
    // solver and configuration, so they are declared before it and destroyed after it.
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    SameObjectFilter filter;
    btSphereShape probeShape{1};
    btCollisionObject probe;
    // Stands in for a body's own shape in overlap tests: testing the shape directly instead of its
    // compound wrapper keeps Bullet from allocating per test.
    btCollisionObject probeTarget;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // registration order
    std::unordered_map<const SceneObject*, std::vector<PhysicsBody*>> byObject;
    // These pointers serve only as lookup keys into byObject and are not dereferenced, so an entry
    // whose object has no colliders left is skipped.
    std::vector<const SceneObject*> moved;  // since the last sync; may repeat
    std::vector<PhysicsBody*> toSync;       // scratch, kept for its capacity
    uint64_t roles = 1;                     // bumped when colliders or rigidbodies come or go
    // The pairs known to be touching. ScanContacts replaces the list after each step and
    // EndContacts removes from it; both keep it sorted for the binary searches.
    std::vector<PairKey> contacts;          // sorted
    std::vector<ContactEvent> events;
    uint64_t nextId = 1;
    // Scaled seconds not yet simulated. Once the loop in Simulate is done, less than one fixed
    // step remains.
    double accumulator = 0;

    PhysicsBody* Find(const Collider& c) const {
        const auto it = byObject.find(&c.Owner());
        if (it == byObject.end()) return nullptr;
        for (PhysicsBody* b : it->second)
            if (b->collider == &c) return b;
        return nullptr;
    }
    PhysicsBody* FindId(uint64_t id) const {
        for (const auto& b : bodies)
            if (b->id == id) return b.get();
        return nullptr;
    }

    // --- scene to Bullet -------------------------------------------------------------------------

    static ShapeType TypeOf(const Collider& c) {
        // Whatever is none of these three is taken for a box, and KeyOf casts by this answer
        // without checking. A new kind of collider needs its own case here first.
        if (dynamic_cast<const SphereCollider*>(&c)) return ShapeType::Sphere;
        if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeType::Capsule;
        if (dynamic_cast<const MeshCollider*>(&c)) return ShapeType::Mesh;
        return ShapeType::Box;
    }

    static void FindRole(PhysicsBody& b) {
        b.foundRigidbody = nullptr;
        const Collider* first = nullptr;
        // One pass in component order finds both answers, skipping disabled components. With a
        // disabled sphere, a box, a capsule and a Rigidbody on the object, the box counts as first
        // and the capsule becomes a follower.
        for (const auto& component : b.collider->Owner().Components()) {
            if (auto* r = dynamic_cast<Rigidbody*>(component.get()); r && r->IsEnabled() && !b.foundRigidbody)
                b.foundRigidbody = r;
            if (auto* other = dynamic_cast<Collider*>(component.get()); other && other->IsEnabled() && !first)
                first = other;
        }
        b.firstCollider = first == b.collider;
    }

    // Gathers the current settings in the form MakeShape uses. Scale, sizes, radii and heights are
    // made non-negative, so a mirrored object or a negative size still gives valid extents and a
    // mere change of sign causes no rebuild.
    static ShapeKey KeyOf(const PhysicsBody& b, Role role) {
        const Collider& c = *b.collider;
        ShapeKey k;
        k.scale = Abs(c.Owner().LossyScale());
        k.role = role;
        k.trigger = c.isTrigger;
        k.type = b.type;
        switch (b.type) {
            case ShapeType::Box: {
                const auto& box = static_cast<const BoxCollider&>(c);
                k.center = box.center;
                k.size = Abs(box.size);
                break;
            }
            case ShapeType::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(c);
                k.center = sphere.center;
                k.radius = std::fabs(sphere.radius);
                break;
            }
            case ShapeType::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(c);
                k.center = capsule.center;
                k.radius = std::fabs(capsule.radius);
                k.height = std::fabs(capsule.height);
                // The direction later serves as an index into the scale, so it is held to the
                // three axes.
                k.direction = std::clamp(capsule.direction, 0, 2);
                break;
            }
            case ShapeType::Mesh: {
                const auto& mesh = static_cast<const MeshCollider&>(c);
                k.vertices = mesh.vertices.size();
                k.triangles = mesh.triangles.size();
                // Bullet's triangle mesh shape is meant for geometry that is not dynamic, so a
                // dynamic body gets a convex hull even if the collider does not ask for one.
                k.hull = mesh.convex || role == Role::Dynamic;
                break;
            }
        }
        return k;
    }

    // Builds the bare shape around its local origin with the object's scale worked into its
    // dimensions; Build adds the centre offset. It reads b.key, which must be set beforehand, and
    // fills b.mesh for a triangle mesh.
    std::unique_ptr<btCollisionShape> MakeShape(PhysicsBody& b) {
        const ShapeKey& k = b.key;
        const Vec3 s = k.scale;
        if (k.type == ShapeType::Box) {
            // Bullet keeps its collision margin inside the box; a box thinner than the margin (an object
            // scaled to nothing) gets a margin that fits.
            const Vec3 h = Scale(k.size, s) * 0.5f;
            const Vec3 half{std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min({box->getMargin(), half.x, half.y, half.z}));
            return box;
        }
        // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
        // 3) becomes 1.5.
        if (k.type == ShapeType::Sphere)
            return std::make_unique<btSphereShape>(k.radius * std::max({s.x, s.y, s.z}));
        if (k.type == ShapeType::Capsule) {
            const int a = k.direction;
            // The radius follows the larger of the two scales across the capsule's axis; the scale
            // along the axis affects just the height.
            const float across = a == 0   ? std::max(s.y, s.z)
                                 : a == 1 ? std::max(s.x, s.z)
                                          : std::max(s.x, s.y);
            const float radius = k.radius * across;
            // Bullet's capsule height leaves out the round caps. Height 2 and radius 0.5 at scale
            // 1 give a straight part of 1. If the caps alone are taller than the height, it
            // becomes 0 and the capsule is a sphere.
            const float straight = std::max(k.height * s[a] - 2 * radius, 0.0f);
            if (a == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
            if (a == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
        const auto& mesh = static_cast<const MeshCollider&>(*b.collider);
        if (k.hull) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which then runs once after the last point
            // instead of at each one.
            for (Vec3 v : mesh.vertices) hull->addPoint(ToBt(Scale(v, s)), false);
            hull->recalcLocalAabb();
            return hull;
        }
        b.mesh = std::make_unique<btTriangleMesh>();
        const auto count = static_cast<int>(mesh.vertices.size());
        // Indices are read in threes and an incomplete last group is ignored: 8 indices give at
        // most 2 triangles. A triangle with an index outside the vertex list is skipped, so the
        // lookups below stay in range.
        for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const int i0 = mesh.triangles[i], i1 = mesh.triangles[i + 1], i2 = mesh.triangles[i + 2];
            if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= count) continue;
            b.mesh->addTriangle(ToBt(Scale(mesh.vertices[static_cast<std::size_t>(i0)], s)),
                                ToBt(Scale(mesh.vertices[static_cast<std::size_t>(i1)], s)),
                                ToBt(Scale(mesh.vertices[static_cast<std::size_t>(i2)], s)));
        }
        // Bullet's triangle tree needs at least one triangle, so a mesh without a usable one gets
        // a shape that touches nothing.
        if (b.mesh->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
        // The shape reads the triangles from b.mesh instead of copying them, which is why the body
        // owns both.
        return std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true);
    }

    // Replaces the Bullet object and its shapes. The old object leaves the world before it is
    // freed, and each part is released before the one it refers to. The body's id stays the same,
    // so a rebuild by itself does not end its contacts.
    void Build(PhysicsBody& b, ShapeKey key, Rigidbody* rigidbody) {
        if (b.object) dynamics.removeCollisionObject(b.object.get());
        b.object.reset();
        b.shape.reset();
        b.child.reset();
        b.mesh.reset();
        b.key = key;
        b.rigidbody = rigidbody;
        b.builtMass = -1;
        b.child = MakeShape(b);
        // The compound lets the shape sit off the object's origin. Bullet takes a body's origin as
        // its centre of mass, so a body turns about the object's position, not the collider's
        // centre. With one child no tree is needed.
        b.shape = std::make_unique<btCompoundShape>(false, 1);
        const Vec3 offset = Scale(key.center, key.scale);
        b.shape->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), b.child.get());

        const Role role = key.role;
        if (role == Role::Dynamic || role == Role::Kinematic) {
            // The mass here is a placeholder until PushMass below. There is no motion state,
            // because Place and Pull carry the transforms over themselves.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
            info.m_friction = 0.6f;
            b.object = std::make_unique<btRigidBody>(info);
        } else {
            b.object = std::make_unique<btCollisionObject>();
            b.object->setCollisionShape(b.shape.get());
        }
        int flags = b.object->getCollisionFlags();
        if (role == Role::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Followers are kinematic to Bullet: dynamic bodies are pushed away by them, but nothing
        // pushes them back.
        if (role == Role::Kinematic || role == Role::Follower)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet still finds the contacts of a trigger, which ScanContacts needs, but resolves
        // none of them.
        if (key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.object->setCollisionFlags(flags);
        // Sleeping bodies would stop reporting contacts; levels are small enough to keep every body awake.
        b.object->setActivationState(DISABLE_DEACTIVATION);
        b.object->setUserPointer(&b);
        // The placement is set before the object joins the world, so its first broadphase box is
        // already in the right spot.
        Place(b);
        // Objects without a body never need testing against each other.
        const int group =
            role == Role::Static ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        const int mask = role == Role::Static ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                                              : btBroadphaseProxy::AllFilter;
        if (btRigidBody* body = b.Body()) {
            PushMass(b);  // a body added without mass would be filed as static
            dynamics.addRigidBody(body, group, mask);
        } else {
            dynamics.addCollisionObject(b.object.get(), group, mask);
        }
    }

    // Moves the Bullet object to where its scene object is now.
    void Place(PhysicsBody& b) {
        const SceneObject& o = b.collider->Owner();
        b.placedPosition = o.Position();
        b.placedRotation = o.Rotation();
        const btTransform t(ToBt(b.placedRotation), ToBt(b.placedPosition));
        b.object->setWorldTransform(t);
        // Bullet keeps a second transform for interpolation and works out kinematic velocities
        // from the difference. Setting both makes this a jump with no speed of its own.
        b.object->setInterpolationWorldTransform(t);
        // While Build is running there is no handle yet, and adding the object computes the box.
        // Later moves have to refresh it here, or queries would search the old place.
        if (b.object->getBroadphaseHandle()) dynamics.updateSingleAabb(b.object.get());
    }

    // Brings one body up to date at the lowest cost that will do: nothing, a new placement or a
    // full rebuild. The key covers shape, role and trigger; the Rigidbody is compared separately
    // because one may replace another with the same role.
    void Sync(PhysicsBody& b) {
        if (b.rolesSeen != roles) {
            FindRole(b);
            b.rolesSeen = roles;
        }
        const Role role = b.CurrentRole();
        Rigidbody* rigidbody = role == Role::Static ? nullptr : b.foundRigidbody;
        ShapeKey key = KeyOf(b, role);
        if (!b.object || !(key == b.key) || rigidbody != b.rigidbody) {
            Build(b, key, rigidbody);
            return;
        }
        const SceneObject& o = b.collider->Owner();
        if (o.Position() != b.placedPosition || !(o.Rotation() == b.placedRotation)) Place(b);
    }

    // Every body: roles, shapes and placements; before a step.
    void SyncAll() {
        // The full pass covers whatever was on the list.
        moved.clear();
        for (std::size_t i = 0; i < bodies.size(); ++i) Sync(*bodies[i]);
    }

    // Only the bodies whose objects moved or that are new, in registration order as a full sync would.
    void SyncMoved() {
        if (moved.empty()) return;
        toSync.clear();
        for (const SceneObject* o : moved)
            if (const auto it = byObject.find(o); it != byObject.end())
                toSync.insert(toSync.end(), it->second.begin(), it->second.end());
        moved.clear();
        // Pointer order would differ from run to run, while ids follow registration and keep the
        // steps repeatable. Sorting also puts repeats side by side, as unique requires.
        std::sort(toSync.begin(), toSync.end(),
                  [](const PhysicsBody* x, const PhysicsBody* y) { return x->id < y->id; });
        toSync.erase(std::unique(toSync.begin(), toSync.end()), toSync.end());
        for (PhysicsBody* b : toSync) Sync(*b);
    }

    void PushMass(PhysicsBody& b) {
        btRigidBody* body = b.Body();
        // Bullet moves a body of mass 0 by no force, which is what a kinematic body needs.
        const float mass = b.key.role == Role::Dynamic ? std::max(b.rigidbody->mass, kMinMass) : 0.0f;
        // Working out the inertia again is needed only when the mass has changed; a rebuild resets
        // builtMass, so a new shape always gets there.
        if (mass == b.builtMass) return;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
        b.builtMass = mass;
    }

    // Rigidbody fields to Bullet, before a step.
    void Push(PhysicsBody& b, Vec3 gravityNow) {
        btRigidBody* body = b.Body();
        if (!body) return;
        Rigidbody& r = *b.rigidbody;
        b.velocityBeforeStep = b.key.role == Role::Dynamic ? r.velocity_ : Vec3::Zero();
        // A kinematic body moves by placement alone, so any velocity left in Bullet is cleared.
        if (b.key.role != Role::Dynamic) {
            body->setLinearVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
            return;
        }
        // The mass goes first: setGravity below turns the acceleration into a force using the mass
        // Bullet holds at that moment.
        PushMass(b);
        const int c = r.constraints;
        // A factor of 0 blocks an axis and 1 leaves it free. Constraints of 10 (2 + 8) give a
        // linear factor of (0, 1, 0), so the body can move only along y.
        auto free = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
        body->setLinearFactor({free(RigidbodyConstraints::FreezePositionX),
                               free(RigidbodyConstraints::FreezePositionY),
                               free(RigidbodyConstraints::FreezePositionZ)});
        body->setAngularFactor({free(RigidbodyConstraints::FreezeRotationX),
                                free(RigidbodyConstraints::FreezeRotationY),
                                free(RigidbodyConstraints::FreezeRotationZ)});
        // Bullet's damping is the share of velocity lost per second, from 0 to 1; a larger drag
        // acts as 1.
        body->setDamping(Clamp01(r.drag), Clamp01(r.angularDrag));
        body->setGravity(r.useGravity ? ToBt(gravityNow) : btVector3(0, 0, 0));
        // The factors are applied to the velocities as well, or a speed set by game code would
        // carry the body along a frozen axis.
        body->setLinearVelocity(ToBt(r.velocity_) * body->getLinearFactor());
        // Rigidbody keeps degrees per second, Bullet radians; Pull converts back.
        body->setAngularVelocity(ToBt(r.angularVelocity_ * kDegToRad) * body->getAngularFactor());
        body->clearForces();
        body->applyCentralForce(ToBt(r.pendingForce_));
    }

    // Bullet to the scene, after a step.
    void Pull(PhysicsBody& b) {
        btRigidBody* body = b.Body();
        if (!body || b.key.role != Role::Dynamic) return;
        Rigidbody& r = *b.rigidbody;
        SceneObject& o = b.collider->Owner();
        const btTransform& t = body->getWorldTransform();
        o.SetPosition(FromBt(t.getOrigin()));
        o.SetRotation(FromBt(t.getRotation()).Normalized());
        // Read back from the object and not from Bullet, since passing through a parent's
        // transform may round the values. Otherwise the next Sync would take the difference for a
        // move by game code.
        b.placedPosition = o.Position();
        b.placedRotation = o.Rotation();
        r.velocity_ = FromBt(body->getLinearVelocity());
        r.angularVelocity_ = FromBt(body->getAngularVelocity()) * kRadToDeg;
        // The force has had its step. When several steps run in one frame, it acts in the first;
        // when none run, it keeps collecting.
        r.pendingForce_ = {};
    }

    // The order matters: Push relies on the objects and roles SyncAll has settled, and contacts
    // are scanned after Pull so that handlers see the new positions and velocities. No loop over
    // the bodies is running when they are called.
    void Step(float dt) {
        SyncAll();
        for (const auto& b : bodies) Push(*b, world.physics.gravity);
        // With zero substeps Bullet advances by exactly dt once, leaving the time keeping to
        // Simulate.
        dynamics.stepSimulation(dt, 0, dt);
        for (const auto& b : bodies) Pull(*b);
        ScanContacts();
    }

    // --- contacts ------------------------------------------------------------------------------------

    Vec3 VelocityOf(const PhysicsBody& b) const {
        return b.key.role == Role::Dynamic ? b.velocityBeforeStep : Vec3{};
    }

    void ScanContacts() {
        events.clear();
        std::vector<ContactEvent> found;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            PhysicsBody* a = BodyOf(m->getBody0());
            PhysicsBody* b = BodyOf(m->getBody1());
            // A trigger pair needs one side whose object has a Rigidbody; followers count.
            if (!a || !b || (!a->Moves() && !b->Moves())) continue;
            // Solid contacts count only where the simulation pushes something: a dynamic body.
            const bool trigger = a->key.trigger || b->key.trigger;
            if (!trigger && a->key.role != Role::Dynamic && b->key.role != Role::Dynamic) continue;
            bool touching = false;
            Vec3 impulse, point, normal;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // A manifold can keep points that have come slightly apart; they neither make a
                // contact nor add to the impulse.
                if (pt.getDistance() > 0) continue;
                // Point and normal come from the first touching point, while the impulse is summed
                // over all touching ones.
                if (!touching) {
                    point = FromBt(pt.getPositionWorldOnB());
                    normal = FromBt(pt.m_normalWorldOnB);
                }
                touching = true;
                impulse += FromBt(pt.m_normalWorldOnB) * pt.getAppliedImpulse();
            }
            if (!touching) continue;
            // The normal and impulse point from b towards a: what a receives.
            const bool swap = a->id > b->id;
            // Keys hold the lower id first. If Bullet gives bodies 7 and 3, they trade places and
            // the sign turns normal and impulse round, so both still point towards the new a.
            if (swap) std::swap(a, b);
            const float sign = swap ? -1.0f : 1.0f;
            ContactEvent e;
            e.key = {a->id, b->id, trigger};
            e.first = &a->collider->Owner();
            e.second = &b->collider->Owner();
            const Vec3 relative = VelocityOf(*a) - VelocityOf(*b);
            e.onFirst = {e.second.Get(), point, normal * sign, impulse * sign, relative};
            // The second side gets the mirror image: what pushes one body pushes the other the
            // opposite way.
            e.onSecond = {e.first.Get(), point, normal * -sign, impulse * -sign, -relative};
            found.push_back(e);
        }
        std::sort(found.begin(), found.end(),
                  [](const ContactEvent& x, const ContactEvent& y) { return x.key < y.key; });
        // If a pair shows up in more than one manifold, one event remains, so its handlers are
        // called once.
        found.erase(std::unique(found.begin(), found.end(),
                                [](const ContactEvent& x, const ContactEvent& y) { return x.key == y.key; }),
                    found.end());
        // Exits first, then enters, each in pair order.
        std::vector<PairKey> now;
        now.reserve(found.size());
        for (const ContactEvent& e : found) now.push_back(e.key);
        // A pair in the old list but not the new one has ended, the reverse has begun, and one in
        // both is not reported. With {1,2} and {1,3} before and {1,3} and {2,3} now, {1,2} exits
        // and {2,3} enters.
        for (const PairKey& old : contacts)
            if (!std::binary_search(now.begin(), now.end(), old)) events.push_back(ExitEvent(old));
        for (ContactEvent& e : found)
            if (!std::binary_search(contacts.begin(), contacts.end(), e.key)) {
                e.enter = true;
                events.push_back(e);
            }
        // The new list must be in place before handlers run: Dispatch checks events against it,
        // and EndContacts edits it if a handler removes a collider.
        contacts = std::move(now);
        Dispatch();
    }

    // `gone` is a body already taken out of the list, whose contacts are being ended.
    ContactEvent ExitEvent(const PairKey& key, const PhysicsBody* gone = nullptr) const {
        ContactEvent e;
        e.key = key;
        auto lookup = [&](uint64_t id) { return gone && gone->id == id ? gone : FindId(id); };
        const PhysicsBody* a = lookup(key.a);
        const PhysicsBody* b = lookup(key.b);
        // If either body is gone, the event keeps empty objects and SendTo drops it. Exits carry
        // just the other object; point, normal and impulse stay at their defaults.
        if (a && b) {
            e.first = &a->collider->Owner();
            e.second = &b->collider->Owner();
            e.onFirst.other = e.second.Get();
            e.onSecond.other = e.first.Get();
        }
        return e;
    }

    void Dispatch() {
        // Moved into a local list, so nothing a handler sets off can change what is being walked.
        std::vector<ContactEvent> pending = std::move(events);
        events.clear();
        for (const ContactEvent& e : pending) {
            // A callback may have removed a collider of this pair and reported its exit already.
            const bool live = std::binary_search(contacts.begin(), contacts.end(), e.key);
            // An enter is sent only while its pair is still in the list, an exit only while it is
            // absent.
            if (e.enter != live) continue;
            Send(e);
        }
    }

    static void SendTo(SceneObject* to, SceneObject* other, const ContactEvent& e, const Collision& c) {
        if (!to || !other || to->IsDestroyPending() || !to->ActiveInHierarchy()) return;
        // The size and the component are read anew each time round, because a handler may add or
        // remove components on this object.
        for (std::size_t i = 0; i < to->Components().size(); ++i) {
            Component& component = *to->Components()[i];
            if (!component.IsActiveAndEnabled()) continue;
            if (e.key.trigger) {
                if (e.enter)
                    component.OnTriggerEnter(*other);
                else
                    component.OnTriggerExit(*other);
            } else {
                if (e.enter)
                    component.OnCollisionEnter(c);
                else
                    component.OnCollisionExit(c);
            }
        }
    }

    static void Send(const ContactEvent& e) {
        SendTo(e.first.Get(), e.second.Get(), e, e.onFirst);
        // The objects are fetched again, since the first side's handlers may have destroyed either
        // of them.
        SendTo(e.second.Get(), e.first.Get(), e, e.onSecond);
    }

    // Ends every contact of a body that is going away, reporting the exits now.
    void EndContacts(const PhysicsBody& b) {
        std::vector<ContactEvent> ending;
        // The events are built while the body is at hand, and the pairs are erased before sending,
        // so a handler that leads back here cannot report the same exit twice.
        for (const PairKey& k : contacts)
            if (k.a == b.id || k.b == b.id) ending.push_back(ExitEvent(k, &b));
        std::erase_if(contacts, [&](const PairKey& k) { return k.a == b.id || k.b == b.id; });
        for (const ContactEvent& e : ending) Send(e);
    }
};

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {}
Physics::~Physics() = default;

void Physics::AddCollider(Collider& collider) {
    const bool known = impl_->Find(collider) != nullptr;
    STEPSTONE_ASSERT(!known, "collider registered twice with physics");
    // Also holds where asserts are compiled out: a second entry would give the collider two Bullet
    // objects.
    if (known) return;
    auto body = std::make_unique<PhysicsBody>();
    body->id = impl_->nextId++;
    body->collider = &collider;
    body->type = Impl::TypeOf(collider);
    SceneObject& owner = collider.Owner();
    impl_->byObject[&owner].push_back(body.get());
    // Listed as moved so that the next query builds it, even if no step has run by then.
    impl_->moved.push_back(&owner);
    owner.WatchPlacement(true);
    // A new collider can change which one is first on its object, so every body checks its role
    // again at its next sync.
    ++impl_->roles;
    impl_->bodies.push_back(std::move(body));
}

void Physics::PlacementChanged(SceneObject& object) {
    // Just notes the object, so moving it many times between steps costs little; the repeats are
    // dropped when syncing.
    impl_->moved.push_back(&object);
}

void Physics::RigidbodiesChanged() {
    ++impl_->roles;
}

void Physics::RemoveCollider(Collider& collider) {
    auto& bodies = impl_->bodies;
    auto it =
        std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b->collider == &collider; });
    if (it == bodies.end()) return;
    // The body leaves both lists before any exit is reported, because handlers may add or remove
    // colliders. This pointer keeps it alive until EndContacts is done.
    std::unique_ptr<PhysicsBody> body = std::move(*it);
    bodies.erase(it);
    SceneObject& owner = collider.Owner();
    if (auto list = impl_->byObject.find(&owner); list != impl_->byObject.end()) {
        std::erase(list->second, body.get());
        if (list->second.empty()) impl_->byObject.erase(list);
    }
    owner.WatchPlacement(false);
    ++impl_->roles;
    // A collider removed before its first sync has no Bullet object yet.
    if (body->object) impl_->dynamics.removeCollisionObject(body->object.get());
    impl_->EndContacts(*body);
}

void Physics::Restart() {
    impl_->accumulator = 0;
    // Bodies that remain still depend on the solver's and broadphase's state, so then only the
    // clock restarts.
    if (!impl_->bodies.empty()) return;
    // This also puts the solver's random seed back to its start, which the order of solving can
    // depend on.
    impl_->solver.reset();
    impl_->broadphase.resetPool(&impl_->dispatcher);
}

void Physics::Simulate(float scaledDeltaTime) {
    if (fixedDeltaTime <= 0 || scaledDeltaTime <= 0) return;
    impl_->accumulator += scaledDeltaTime;
    int steps = 0;
    // With steps of 0.02 a frame of 0.05 runs two and leaves about 0.01 for the next frame. Time
    // is taken off before the step runs.
    while (impl_->accumulator >= fixedDeltaTime && steps < maxStepsPerFrame) {
        impl_->accumulator -= fixedDeltaTime;
        impl_->Step(fixedDeltaTime);
        ++steps;
    }
    // Reached when the step limit cut the loop short. A frame of 1.01 runs 40 steps of 0.02,
    // leaving 0.21; the whole steps in it are dropped and about 0.01 stays.
    if (impl_->accumulator >= fixedDeltaTime)
        impl_->accumulator = std::fmod(impl_->accumulator, fixedDeltaTime);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      bool includeTriggers) {
    const Vec3 direction = ray.direction.Normalized();
    // Written as a negation so that a distance that is not a number is refused too. On every false
    // return the hit is left untouched.
    if (direction == Vec3::Zero() || !(maxDistance > 0)) return false;
    impl_->SyncMoved();
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + direction * length);
    RayFilter result(from, to, mask, includeTriggers);
    impl_->dynamics.rayTest(from, to, result);
    const PhysicsBody* b = BodyOf(result.m_collisionObject);
    if (!result.hasHit() || !b) return false;
    hit.collider = b->collider;
    hit.object = &b->collider->Owner();
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = FromBt(result.m_hitNormalWorld).Normalized();
    // Bullet gives the hit as a fraction of the segment: 0.25 of a length of 40 is a distance of
    // 10.
    hit.distance = result.m_closestHitFraction * length;
    return true;
}

int Physics::OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask,
                           bool includeTriggers) {
    if (!(radius > 0) || results.empty()) return 0;
    impl_->SyncMoved();
    impl_->probeShape.setUnscaledRadius(radius);
    impl_->probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    const btVector3 lo = ToBt(center) - btVector3(radius, radius, radius);
    const btVector3 hi = ToBt(center) + btVector3(radius, radius, radius);
    // The broadphase's boxes may be a little larger than the bodies' own; the exact box test follows.
    CandidateCollector candidates(impl_->toSync);
    impl_->broadphase.aabbTest(lo, hi, candidates);
    // The tree yields candidates in no useful order. Sorting by id makes the results repeatable
    // and decides which colliders are kept when there are more than fit.
    std::sort(impl_->toSync.begin(), impl_->toSync.end(),
              [](const PhysicsBody* x, const PhysicsBody* y) { return x->id < y->id; });
    int count = 0;
    for (PhysicsBody* b : impl_->toSync) {
        if (!Accepts(b, mask, includeTriggers)) continue;
        const btBroadphaseProxy* proxy = b->object->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        impl_->probeTarget.setCollisionShape(b->child.get());
        // The child's transform carries the collider's centre offset, which is lost when the
        // compound is left out, so it is put back here.
        impl_->probeTarget.setWorldTransform(b->object->getWorldTransform() * b->shape->getChildTransform(0));
        TouchProbe touch;
        impl_->dynamics.contactPairTest(&impl_->probe, &impl_->probeTarget, touch);
        if (!touch.touching) continue;
        results[static_cast<std::size_t>(count++)] = b->collider;
        // Stops before writing past the end of the span.
        if (count == static_cast<int>(results.size())) break;
    }
    return count;
}

bool Physics::RaycastCollider(const Collider& collider, const Ray& ray, float maxDistance,
                              float& hitDistance) {
    PhysicsBody* b = impl_->Find(collider);
    const Vec3 direction = ray.direction.Normalized();
    if (!b || direction == Vec3::Zero() || maxDistance < 0) return false;
    // Syncs this one body directly and leaves the list of moved objects alone; a later pass finds
    // it up to date.
    impl_->Sync(*b);
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + direction * length);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // Tests the one object without the broadphase, so its layer, its trigger setting and anything
    // in front of it play no part.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), b->object.get(),
                                    b->shape.get(), b->object->getWorldTransform(), result);
    if (!result.hasHit()) return false;
    hitDistance = result.m_closestHitFraction * length;
    return true;
}

}  // namespace stepstone
