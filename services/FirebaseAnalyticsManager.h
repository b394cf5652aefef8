#pragma once
// Listens to the push-messaging notifications and only writes them to the log.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace stepstone {

class FirebaseAnalyticsManager final : public Behaviour {
    STEPSTONE_COMPONENT(FirebaseAnalyticsManager)
  public:
    static void Reflect(ClassBuilder<FirebaseAnalyticsManager>& c);

    void OnTokenRecieved(std::string_view sender, const std::optional<std::string>& token);
    void OnMessageRecieved(std::string_view sender, const std::optional<std::string>& message);

    void Start() override;
    void OnDestroy() override;

  private:
    int tokenSubscription = 0, messageSubscription = 0;
};

}  // namespace stepstone
