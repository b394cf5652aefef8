// The component classes of the character, its camera and its sequences.

#include "player/RegisterPlayer.h"

#include "platform/core/Reflection.h"
#include "player/CameraController.h"
#include "player/CameraFeatures.h"
#include "player/CameraIntro.h"
#include "player/CameraOutro.h"
#include "player/CameraShake.h"
#include "player/PathIconHandler.h"
#include "player/PlayerCheckGround.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "player/PlayerIntro.h"
#include "player/TutorialManager.h"

namespace stepstone {

// Adds each component type to the registry the caller passes in, which is only borrowed for the
// call. Add takes the type as a template argument, so its class must be declared by one of the
// headers above; FinishIntro, for one, has no header of its own and comes with PlayerIntro.h.
void RegisterPlayer(TypeRegistry& types) {
    types.Add<PathIconHandler>();
    types.Add<PlayerController>();
    types.Add<PlayerCheckGround>();
    types.Add<PlayerHealth>();
    types.Add<CameraController>();
    types.Add<CameraShake>();
    types.Add<CameraFeatures>();
    types.Add<TutorialManager>();
    types.Add<CameraIntro>();
    types.Add<PlayerIntro>();
    types.Add<FinishIntro>();
    types.Add<CameraOutro>();
    types.Add<PlayerOutro>();
}

}  // namespace stepstone
