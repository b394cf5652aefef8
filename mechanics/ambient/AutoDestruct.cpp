/*
 * Start hands the owner and its delay to the world once; no countdown runs here.
 */
#include "mechanics/ambient/AutoDestruct.h"

#include "platform/core/World.h"

namespace stepstone {

void AutoDestruct::Reflect(ClassBuilder<AutoDestruct>& c) {
    c.Field("timeToDestroy", &AutoDestruct::timeToDestroy);
}

void AutoDestruct::Start() {
    GetWorld().Destroy(&Owner(), timeToDestroy);
}

}  // namespace stepstone
