/*
 * Exposes the inlet flag to reflection; no behaviour runs here.
 */
#include "mechanics/ambient/Pipe.h"

namespace stepstone {

void Pipe::Reflect(ClassBuilder<Pipe>& c) {
    c.Field("pipeIn", &Pipe::pipeIn);
}

}  // namespace stepstone
