/*
 * Implements the object hierarchy: parent links, effective activity, placement and the components
 * an object owns. The local placement is what is stored; world values are computed from it on
 * demand through the parents and cached until marked stale. Setters that take world values convert
 * them to the parent's space and go through the local setters. Changes of effective activity run
 * down the subtree in RefreshActive and are reported to the world.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace stepstone {

SceneObject::SceneObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(&world) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Before the object is marked built, only the flag changes and nothing is reported.
    if (!built_) return;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the effective activity of this subtree and tells the world about each change.
void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Activation is reported from the parent down and deactivation from the children up, so in
    // both cases an object's report arrives while its parent still counts as active or has already
    // been reported active.
    if (changed && now) world_->ActivationChanged(*this, true);
    // Children are visited with a copy: callbacks may re-parent or create objects.
    const std::vector<SceneObject*> children = children_;
    for (SceneObject* child : children)
        if (child->parent_ == this) child->RefreshActive(now);
    if (changed && !now) world_->ActivationChanged(*this, false);
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    // Moving an object under itself or a descendant would close a loop, and walks up the parents,
    // as in Root, would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // World values depend on the parent, so they are taken before the link changes.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the world placement is not kept: the same local values now mean a different
    // place.
    PlacementChanged();
    if (keepWorldPlacement) {
        SetPosition(position);
        SetRotation(rotation);
        const Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale of 0 no
        // local value could restore it, so 6 is used as it is.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    // Comes last, so activation callbacks see the final parent and placement.
    if (built_) RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// The result includes the name of top: for Town/Mill/Door with Mill as top it is "Mill/Door". If
// top is null or not an ancestor, the path starts at the root.
std::string SceneObject::PathFrom(const SceneObject* top) const {
    if (this == top || !parent_) return name;
    return parent_->PathFrom(top) + "/" + name;
}

// The path starts below this object and leaves out its own name. Among siblings with the same name
// the first one is followed, with no return to the others; an empty path gives nullptr.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : current->children_)
            if (child->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The flag is set before physics is told, so a placement read during that call is computed afresh.
// Descendants must follow, because their cached values were built from this one.
void SceneObject::MarkPlacementStale() {
    placementStale_ = true;
    if (placementWatchers_ > 0) world_->physics.PlacementChanged(*this);
    for (SceneObject* child : children_) child->PlacementChanged();
}

// The same products in the same order as composing the hierarchy afresh, so caching changes no result.
const SceneObject::Placement& SceneObject::WorldPlacement() const {
    if (!placementStale_) return placement_;
    const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Refreshes stale ancestors first, so an up-to-date object has up-to-date ancestors.
        const Placement& up = parent_->WorldPlacement();
        placement_.toWorld = up.toWorld * local;
        placement_.position = up.toWorld.MultiplyPoint3x4(localPosition_);
        placement_.rotation = up.rotation * localRotation_;
        placement_.scale = Scale(up.scale, localScale_);
    } else {
        placement_ = {local, localPosition_, localRotation_, localScale_};
    }
    placementStale_ = false;
    return placement_;
}

void SceneObject::SetPosition(Vec3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
    SetLocalRotation(parent_ ? (parent_->Rotation().Inverse() * rotation).Normalized() : rotation);
}

void SceneObject::Translate(Vec3 offset, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void SceneObject::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = Quat::Euler(eulerDegrees);
    // A turn about the object's own axes multiplies on the right of the local rotation; one about
    // the world axes multiplies on the left of the world rotation.
    if (space == Space::Self)
        SetLocalRotation((localRotation_ * q).Normalized());
    else
        SetRotation((q * Rotation()).Normalized());
}

void SceneObject::LookAt(Vec3 target, Vec3 up) {
    const Vec3 forward = target - Position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (forward.SqrMagnitude() > 0) SetRotation(Quat::LookRotation(forward, up));
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Owner and world are set before Register, so the world receives a component that is already
    // attached.
    c->owner_ = this;
    c->world_ = world_;
    components_.push_back(std::move(component));
    world_->Register(c);
    return c;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (typeName == c->GetTypeName()) return c.get();
    return nullptr;
}

// Destroys the component, since the list owns it, and does nothing if it is not on this object.
// The world_->Register call made in AddComponent is not undone here.
void SceneObject::RemoveComponent(Component* component) {
    std::erase_if(components_, [component](const auto& c) { return c.get() == component; });
}

}  // namespace stepstone
