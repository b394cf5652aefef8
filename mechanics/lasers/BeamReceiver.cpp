/*
 * Opens once a beam has rested on it long enough, and raises a hidden block in answer. The beam's
 * owner does the timing: it reports progress through UpdateHealth, which only drives the glow, and
 * calls Explode when the time is up. Explode then sets rising_, and Update lifts the block until
 * it arrives.
 */
#include "mechanics/lasers/BeamReceiver.h"

#include "audio/SoundRequest.h"
#include "mechanics/blocks/GroundMoveFeature.h"
#include "mechanics/common/LevelDataError.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Render.h"

namespace stepstone {

namespace {

// The glow's colour when the receiver is open.
constexpr Color kLit{1, 0.45f, 0.3f, 1};

}  // namespace

void BeamReceiver::Reflect(ClassBuilder<BeamReceiver>& c) {
    c.Field("groundToMove", &BeamReceiver::groundToMove).Required();
    c.Field("glow", &BeamReceiver::glow);
    c.Rule("tag", [](const BeamReceiver& receiver) {
        return receiver.Owner().tag == Tag ? "" : "a receiver is tagged 'Receiver', or beams pass it by";
    });
}

// The block waits under its place as a floor button's block does.
void BeamReceiver::Awake() {
    // Kept before Shine first overwrites the emission, as the unlit end of its blend.
    if (glow) dark_ = glow->emission;
    if (!groundToMove) return;
    // The goal must be read before the next line sinks the block.
    targetPos_ = groundToMove->Position();
    groundToMove->SetPosition(targetPos_ - Vec3{0, GroundMoveFeature::HiddenDepth, 0});
}

void BeamReceiver::Start() {
    CheckLevelData(*this);
}

void BeamReceiver::UpdateHealth(float currentValue, float maxValue) {
    if (isOpen) return;
    // Half the time gives a fill of 0.5; a maximum of zero gives 0 instead of a division by zero.
    fill = maxValue > 0 ? Clamp01(currentValue / maxValue) : 0;
    Shine();
}

// The beam keeps resting on an open receiver, which opens only once.
void BeamReceiver::Explode() {
    if (isOpen) return;
    isOpen = true;
    // The last reported fill can be short of 1, since LaserManager calls Explode in place of a
    // final UpdateHealth.
    fill = 1;
    Shine();
    if (!groundToMove) return;
    rising_ = true;
    PlaySound("blockmove");
}

void BeamReceiver::Update() {
    if (!rising_ || !groundToMove) return;
    groundToMove->SetPosition(
        Lerp(groundToMove->Position(), targetPos_, GroundMoveFeature::RiseSpeed * GetWorld().time.deltaTime));
    if (Distance(groundToMove->Position(), targetPos_) >= GroundMoveFeature::ArrivalDistance) return;
    // The easing only closes part of the gap each frame, so the block is set exactly in place once
    // near enough. This comes before the rebuild, which then sees the block where it will stay.
    groundToMove->SetPosition(targetPos_);
    rising_ = false;
    if (NavMeshSurface* surface = GetWorld().FindObjectOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void BeamReceiver::Shine() {
    if (!glow) return;
    glow->emission = Lerp(dark_, kLit, fill);
}

}  // namespace stepstone
