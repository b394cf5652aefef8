#pragma once
// Runs once per launch in the boot scene: fixes the anonymous player id, counts the launch, reports it,
// and a second later moves on to the intro (very first launch) or the main menu.

#include <string>

#include "flow/Event.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Initialize final : public Behaviour {
    STEPSTONE_COMPONENT(Initialize)
  public:
    static void Reflect(ClassBuilder<Initialize>& c);

    static constexpr int IdRange = 10'000'000;  // ids are drawn from 0 to 9,999,999

    std::string subject;  // subject line of the "playing" report
    int plays = 0;        // number of this launch, from 1
    int ID = 0;

    // Heard by the online services of the boot scene.
    Event<> firstLaunch;                 // the scores are fetched from the games service
    Event<const std::string&> launched;  // the "playing" report, with `subject`

    void Awake() override;
    void Start() override;
    void WaitToLoad();
};

}  // namespace stepstone
