#pragma once
// A scene object: a named node with a placement, a place in the hierarchy and a list of components.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace stepstone {

class Component;
class World;

enum class Space { World, Self };

class SceneObject final : public Object {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Local placement, relative to the parent (or the world for a root object). Read here and changed
    // through the setters, so that the cached world placement and the physics world hear of every change.
    const Vec3& localPosition = localPosition_;
    const Quat& localRotation = localRotation_;
    const Vec3& localScale = localScale_;
    void SetLocalPosition(Vec3 position) {
        if (SameBits(position, localPosition_)) return;
        localPosition_ = position;
        PlacementChanged();
    }
    void SetLocalRotation(Quat rotation) {
        if (SameBits(rotation, localRotation_)) return;
        localRotation_ = rotation;
        PlacementChanged();
    }
    void SetLocalScale(Vec3 scale) {
        if (SameBits(scale, localScale_)) return;
        localScale_ = scale;
        PlacementChanged();
    }

    World& GetWorld() const { return *world_; }

    // --- activity --------------------------------------------------------------------------
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return destroyPending_; }

    // --- hierarchy --------------------------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    SceneObject* Root();
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    // keepWorldPlacement: the object stays where it is in the world; otherwise its local values are kept.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    // A direct child by name, or a descendant by a "A/B/C" path. Inactive objects are found too.
    SceneObject* FindChild(std::string_view path) const;
    // The names from `top` (the root when null or not above this object) down to this one, joined by '/'.
    std::string PathFrom(const SceneObject* top = nullptr) const;
    bool IsChildOf(const SceneObject* ancestor) const;
    int SiblingIndex() const;
    // Left by a pass over part of the hierarchy to find the objects it marked this time in constant
    // time (the UI pass marks the paths to its controls every frame); it means nothing to anyone else.
    mutable std::uint64_t passMark = 0;

    // --- world placement ---------------------------------------------------------------------
    Vec3 Position() const { return WorldPlacement().position; }
    void SetPosition(Vec3 position);
    Quat Rotation() const { return WorldPlacement().rotation; }
    void SetRotation(Quat rotation);
    Vec3 EulerAngles() const { return Rotation().ToEulerDegrees(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 LocalEulerAngles() const { return localRotation.ToEulerDegrees(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 LossyScale() const { return WorldPlacement().scale; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    const Mat4& LocalToWorld() const { return WorldPlacement().toWorld; }
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint3x4(world); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
    void Translate(Vec3 offset, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());

    // --- components --------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;

    // --- for the runtime's services -----------------------------------------------------------
    // While watched, every change of this object's world placement (its own or an ancestor's) is
    // reported to the physics world, which then moves only the bodies that moved.
    void WatchPlacement(bool watch) { placementWatchers_ += watch ? 1 : -1; }

  private:
    friend class World;
    friend class SceneBuilder;
    void RefreshActive(bool parentActive);
    void RemoveComponent(Component* component);

    // The world placement, worked out from the parent's when something above or here changed since.
    struct Placement {
        Mat4 toWorld;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Placement& WorldPlacement() const;
    // Marks this subtree's cached placements stale; a stale object's descendants are all stale already.
    void PlacementChanged() {
        if (!placementStale_) MarkPlacementStale();
    }
    void MarkPlacementStale();
    // Bit for bit, so that rewriting the same value changes nothing while -0 and 0 still differ.
    static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool SameBits(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
    static bool SameBits(Quat a, Quat b) {
        return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
    }

    // What a frame's behaviours touch most sits together, ahead of the larger cached placement.
    mutable bool placementStale_ = true;
    int placementWatchers_ = 0;
    World* world_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the world first activates the object
    bool awakened_ = false;           // creation callbacks have run
    bool built_ = false;              // fully built; activity changes now raise callbacks
    bool destroyPending_ = false;
    bool survivesSceneLoad_ = false;
    mutable Placement placement_;
};

}  // namespace stepstone

#include "platform/core/Component.h"

namespace stepstone {

template <class T>
T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) found.push_back(t);
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && built_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (SceneObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace stepstone
