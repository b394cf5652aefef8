/*
 * Each query tests a small sphere at the object's position against its own layer mask and answers
 * whether anything was found. Its buffer and count are overwritten on every call, so they hold the
 * latest result of that query alone.
 */
#include "player/PlayerCheckGround.h"

#include "platform/core/World.h"

namespace stepstone {

void PlayerCheckGround::Reflect(ClassBuilder<PlayerCheckGround>& c) {
    c.Field("groundLayer", &PlayerCheckGround::groundLayer);
    c.Field("bridgeLayer", &PlayerCheckGround::bridgeLayer);
    c.Field("wallLayer", &PlayerCheckGround::wallLayer);
}

void PlayerCheckGround::Awake() {
    // If the claim fails, thisTransform stays unset; the queries use Owner() and do not need it.
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    thisTransform = &Owner();
}

bool PlayerCheckGround::Check(LayerMask mask, std::array<Collider*, 3>& buffer, int& count) {
    count = GetWorld().physics.OverlapSphere(Owner().Position(), CheckRadius, buffer, mask);
    return count > 0;
}

bool PlayerCheckGround::IsGrounded() {
    return Check(groundLayer, groundCheck, numCollidersGround);
}
bool PlayerCheckGround::IsOnBridge() {
    return Check(bridgeLayer, bridgeCheck, numCollidersBridge);
}
bool PlayerCheckGround::IsOnWall() {
    return Check(wallLayer, wallCheck, numCollidersWall);
}

}  // namespace stepstone
