#pragma once
// The games service's saved-game requests. Nothing in the game opens them and their answers are not
// used: progress lives in the local save files.

#include <string>

#include "platform/core/Reflection.h"

namespace stepstone {

class PlaySaveGame final : public Behaviour {
    STEPSTONE_COMPONENT(PlaySaveGame)
  public:
    static void Reflect(ClassBuilder<PlaySaveGame>& c);

    void ShowSelectUI();
    void OpenSavedGame(const std::string& filename);
};

}  // namespace stepstone
