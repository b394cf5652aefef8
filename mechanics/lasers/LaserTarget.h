#pragma once
// What a beam can set off besides the character: an explosive with a progress bar of its own. The laser
// fills the bar while it rests on the target and sets it off after a while.

#include "player/IHealth.h"

namespace stepstone {

class SceneObject;

class LaserTarget : public IHealth {
  public:
    // The bar's object, shown while the beam rests on the target; may be none.
    virtual SceneObject* HealthCanvas() const = 0;
    virtual void Explode() = 0;
};

}  // namespace stepstone
