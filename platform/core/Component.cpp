/*
 * Passes a component's requests on to its World, along with the component itself; apart from the
 * enabled flag, nothing is stored here.
 */
#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace stepstone {

void Component::SetEnabled(bool enabled) {
    // Setting the same value again is not reported. The flag changes before the call, so the World
    // sees the new state.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetWorld().EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_->ActiveInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return GetWorld().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineId id) {
    GetWorld().StopRoutine(*this, id);
}
void Behaviour::StopAllRoutines() {
    GetWorld().StopAllRoutines(*this);
}

// A repeat time of 0 is what sets a single call apart from InvokeRepeating.
void Behaviour::Invoke(std::string_view operation, float delaySeconds) {
    GetWorld().Invoke(*this, operation, delaySeconds, 0);
}
void Behaviour::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    GetWorld().Invoke(*this, operation, delaySeconds, repeatSeconds);
}
void Behaviour::CancelInvoke(std::string_view operation) {
    GetWorld().CancelInvoke(*this, operation);
}
// Passes an empty name, so CancelInvoke("") takes the same path.
void Behaviour::CancelInvoke() {
    GetWorld().CancelInvoke(*this, {});
}
bool Behaviour::IsInvoking(std::string_view operation) const {
    return GetWorld().IsInvoking(*this, operation);
}

// Destroys the whole owning object, not just this component, whichever rule led here.
void Behaviour::YieldSlot(InstanceRule) {
    GetWorld().Destroy(&Owner());
}
void Behaviour::MarkSurvive() {
    GetWorld().MarkSurvive(&Owner());
}

}  // namespace stepstone
