#pragma once
// Signs the player in to the games service at start and restores two of the player's numbers from its
// leaderboards: the level completions and the play time.

#include <cstdint>
#include <functional>
#include <string>

#include "flow/GamesAccount.h"
#include "platform/core/Reflection.h"
#include "services/GPGSIds.h"

namespace stepstone {

class DataManager;
class GamesService;

class PlayServicesInit final : public Behaviour {
    STEPSTONE_COMPONENT(PlayServicesInit)
  public:
    static inline Ref<PlayServicesInit> Instance;
    static void Reflect(ClassBuilder<PlayServicesInit>& c);

    void AuthenticateUser();
    void LoadLevelScore();
    void LoadTimeScore();

    void Awake() override;
    void Start() override;

  private:
    using Apply = void (*)(DataManager& data, int64_t score);
    void LoadScore(const std::string& leaderboard, Apply apply);

    GPGSIds ids;
};

}  // namespace stepstone
