// The component classes of the game's flow: managers of levels, saves and progress.

#include "flow/RegisterFlow.h"

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/Initialize.h"
#include "flow/ItemsManager.h"
#include "flow/LevelAnimations.h"
#include "flow/LevelManager.h"
#include "flow/OnLevelChangedManager.h"
#include "flow/RewardManager.h"
#include "flow/SaveSystem.h"
#include "platform/core/Reflection.h"

namespace stepstone {

void RegisterFlow(TypeRegistry& types) {
    types.Add<GameManager>();
    types.Add<OnLevelChangedManager>();
    types.Add<Initialize>();
    types.Add<DataManager>();
    types.Add<SaveSystem>();
    types.Add<ItemsManager>();
    types.Add<RewardManager>();
    types.Add<LevelManager>();
    types.Add<LevelAnimations>();
}

}  // namespace stepstone
