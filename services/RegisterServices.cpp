// The component classes of the online services.

#include "services/RegisterServices.h"

#include "platform/core/Reflection.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseEvents.h"
#include "services/GoogleFormProgress.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "services/PlaySaveGame.h"
#include "services/PlayServicesInit.h"
#include "services/RemoteConfigInit.h"
#include "services/RemoteConfigSetup.h"

namespace stepstone {

// Adds each service component type to the caller's registry. The template argument needs the class
// to be declared, so a new service takes two edits here: its header above and its line below. This
// function neither creates a component nor starts a service.
void RegisterServices(TypeRegistry& types) {
    types.Add<GoogleFormProgress>();
    types.Add<PlayServicesInit>();
    types.Add<PlayAchievements>();
    types.Add<PlayLeaderboard>();
    types.Add<PlaySaveGame>();
    types.Add<FirebaseEvents>();
    types.Add<FirebaseAnalyticsManager>();
    types.Add<RemoteConfigInit>();
    types.Add<RemoteConfigSetup>();
}

}  // namespace stepstone
