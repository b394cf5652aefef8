#pragma once
// A manager every play scene holds, taken once by a piece on its first frame. A scene without it is
// broken: the piece says so once, naming itself and the manager, and then does without it.
//     gameManager = PlaySceneManager<GameManager>(*this, "GameManager");

#include <string>

#include "platform/core/World.h"

namespace stepstone {

template <class T>
Ref<T> PlaySceneManager(const Component& asker, const char* manager) {
    if (!T::Instance)
        asker.GetWorld().LogError("scene " + asker.GetWorld().ActiveSceneName() + ": object '" +
                                  asker.Owner().PathFrom() + "': no " + manager +
                                  " in the scene: " + asker.GetTypeName() + " does without it");
    return T::Instance;
}

}  // namespace stepstone
