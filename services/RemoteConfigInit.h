#pragma once
// Starts the cloud services early (initialisation, then an anonymous sign-in) and removes itself.

#include "platform/core/Reflection.h"

namespace stepstone {

class RemoteConfigInit final : public Behaviour {
    STEPSTONE_COMPONENT(RemoteConfigInit)
  public:
    static void Reflect(ClassBuilder<RemoteConfigInit>& c);

    void Start() override;

  private:
    // A failed step leaves the object in place and nothing is shown.
    void Initialized(bool success);
    void Finish();
};

}  // namespace stepstone
