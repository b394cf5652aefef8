/*
 * Connects two push-messaging notifications, the token and the message, to the log. Start
 * subscribes one handler for each and keeps the returned numbers; OnDestroy uses those numbers to
 * unsubscribe. Without an analytics client both do nothing.
 */
#include "services/FirebaseAnalyticsManager.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void FirebaseAnalyticsManager::Reflect(ClassBuilder<FirebaseAnalyticsManager>&) {}

void FirebaseAnalyticsManager::Start() {
    Analytics* analytics = GetWorld().online.analytics.get();
    if (!analytics) return;
    tokenSubscription =
        analytics->OnTokenReceived([this](std::string_view sender, const std::optional<std::string>& token) {
            OnTokenRecieved(sender, token);
        });
    messageSubscription = analytics->OnMessageReceived(
        [this](std::string_view sender, const std::optional<std::string>& message) {
            OnMessageRecieved(sender, message);
        });
}

// The client outlives this scene object, so the handlers go with it.
void FirebaseAnalyticsManager::OnDestroy() {
    Analytics* analytics = GetWorld().online.analytics.get();
    if (!analytics) return;
    // Zero stands for "not subscribed": both numbers start at 0 and stay so if Start found no
    // client. The handlers hold a bare `this`, so a subscription left behind would call into a
    // destroyed object.
    if (tokenSubscription) analytics->Unsubscribe(tokenSubscription);
    if (messageSubscription) analytics->Unsubscribe(messageSubscription);
}

void FirebaseAnalyticsManager::OnTokenRecieved(std::string_view, const std::optional<std::string>& token) {
    // An absent token is logged as the marker alone.
    GetWorld().Log("=====TOKEN RECEIVED======" + token.value_or(""));
}

// The message handler logs under the token marker as well.
void FirebaseAnalyticsManager::OnMessageRecieved(std::string_view,
                                                 const std::optional<std::string>& message) {
    GetWorld().Log("=====TOKEN RECEIVED======" + message.value_or(""));
}

}  // namespace stepstone
