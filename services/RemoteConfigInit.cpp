/*
 * Prepares remote configuration in two asynchronous steps, initialising and then signing in
 * anonymously, and destroys its owner object on success.
 */
#include "services/RemoteConfigInit.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void RemoteConfigInit::Reflect(ClassBuilder<RemoteConfigInit>&) {}

void RemoteConfigInit::Start() {
    World& world = GetWorld();
    // The answers may arrive after a scene change, so the owner is kept alive across it; the
    // callbacks still test their Ref first.
    world.MarkSurvive(&Owner());
    RemoteConfig* config = world.online.remoteConfig.get();
    if (!config || !world.online.NetworkReachable()) {
        Finish();
        return;
    }
    Ref<RemoteConfigInit> self(this);
    config->InitializeServices([self](bool success) {
        if (self) self->Initialized(success);
    });
}

void RemoteConfigInit::Initialized(bool success) {
    RemoteConfig* config = GetWorld().online.remoteConfig.get();
    if (!success || !config) return;
    // An existing sign-in is kept, which skips the second step.
    if (config->IsSignedIn()) return Finish();
    Ref<RemoteConfigInit> self(this);
    config->SignInAnonymously([self](bool signedIn) {
        if (self && signedIn) self->Finish();
    });
}

void RemoteConfigInit::Finish() {
    GetWorld().Destroy(&Owner());
}

}  // namespace stepstone
