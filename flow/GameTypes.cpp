// Every component class of the game, registered once per world.

#include "platform/Game.h"
#include "platform/Reflection.h"
#include "tools/demo/DemoBehaviours.h"

namespace stepstone {

void RegisterGameTypes(TypeRegistry& types) {
    types.Add<DemoNarrator>();
    types.Add<DemoCrate>();
}

}  // namespace stepstone
