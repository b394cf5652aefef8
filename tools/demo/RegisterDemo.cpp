// The component classes of the runtime demo tour.

#include "platform/core/Game.h"
#include "platform/core/Reflection.h"
#include "tools/demo/DemoBehaviours.h"

namespace stepstone {

void RegisterDemoTypes(TypeRegistry& types) {
    types.Add<DemoNarrator>();
    types.Add<DemoCrate>();
}

}  // namespace stepstone
