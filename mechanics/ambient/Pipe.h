#pragma once
// An inert marker on a pipe's inlet or outlet: level data can tell the two apart, and it reacts to nothing.

#include "platform/core/Reflection.h"

namespace stepstone {

class Pipe final : public Behaviour {
    STEPSTONE_COMPONENT(Pipe)
  public:
    static void Reflect(ClassBuilder<Pipe>& c);

    bool pipeIn = false;  // the inlet rather than the outlet
};

}  // namespace stepstone
