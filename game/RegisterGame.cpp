// The one place that assembles the game: each game folder registers its own classes.

#include "audio/RegisterAudio.h"
#include "flow/RegisterFlow.h"
#include "mechanics/RegisterMechanics.h"
#include "platform/core/Game.h"
#include "player/RegisterPlayer.h"
#include "services/RegisterServices.h"
#include "ui/RegisterUI.h"

namespace stepstone {

void RegisterGameTypes(TypeRegistry& types) {
    RegisterFlow(types);
    RegisterMechanics(types);
    RegisterPlayer(types);
    RegisterUI(types);
    RegisterAudio(types);
    RegisterServices(types);
}

}  // namespace stepstone
