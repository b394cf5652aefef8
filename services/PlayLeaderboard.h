#pragma once
// Leaderboard score reports and the service's leaderboard screen; nothing happens while signed out.

#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/online/GamesService.h"
#include "services/GPGSIds.h"

namespace stepstone {

class PlayLeaderboard final : public Behaviour {
    STEPSTONE_COMPONENT(PlayLeaderboard)
  public:
    static inline Ref<PlayLeaderboard> Instance;
    static void Reflect(ClassBuilder<PlayLeaderboard>& c);

    void LevelLeaderboard(int level);
    // Milliseconds: the caller passes whole seconds of play time times 1000.
    void TimeLeaderboard(int64_t time);
    void ItemsLeaderboard();
    void ShowLeaderboard();

    void Awake() override;

  private:
    void Report(int64_t score, const std::string& leaderboard);

    GPGSIds ids;
    GamesService::Done ignored = [](bool) {};
};

}  // namespace stepstone
