#include "services/RemoteConfigSetup.h"

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "services/PlayServicesInit.h"

namespace stepstone {

void RemoteConfigSetup::Reflect(ClassBuilder<RemoteConfigSetup>& c) {
    c.Field("updatePanel", &RemoteConfigSetup::updatePanel);
    c.Field("infoPanel", &RemoteConfigSetup::infoPanel);
    c.Field("skipButton", &RemoteConfigSetup::skipButton);
    c.Field("updateText", &RemoteConfigSetup::updateText);
    c.Field("infoText", &RemoteConfigSetup::infoText);
    c.Operation("FetchRemoteConfiguration", &RemoteConfigSetup::FetchRemoteConfiguration);
    c.Operation("SkipClick", &RemoteConfigSetup::SkipClick);
    c.Operation("UpdateClick", &RemoteConfigSetup::UpdateClick);
    c.Operation("ContinueClick", &RemoteConfigSetup::ContinueClick);
}

void RemoteConfigSetup::Start() {
    World& world = GetWorld();
    RemoteConfig* config = world.online.remoteConfig.get();
    if (!config || !world.online.NetworkReachable()) return;
    Ref<RemoteConfigSetup> self(this);
    config->InitializeServices([self](bool success) {
        if (self && success) self->SignInThenFetch();
    });
}

void RemoteConfigSetup::SignInThenFetch() {
    RemoteConfig* config = GetWorld().online.remoteConfig.get();
    if (!config) return;
    // A client that is already signed in skips the sign-in and fetches at once.
    if (config->IsSignedIn()) return FetchRemoteConfiguration();
    Ref<RemoteConfigSetup> self(this);
    config->SignInAnonymously([self](bool signedIn) {
        if (self && signedIn) self->FetchRemoteConfiguration();
    });
}

void RemoteConfigSetup::OnDestroy() {
    // The handler captures a plain this, so it must be removed before the object goes. Zero means
    // that no handler was registered.
    if (RemoteConfig* config = GetWorld().online.remoteConfig.get(); config && fetchSubscription)
        config->RemoveHandler(fetchSubscription);
}

void RemoteConfigSetup::FetchRemoteConfiguration() {
    World& world = GetWorld();
    RemoteConfig* config = world.online.remoteConfig.get();
    if (!config) return;
    // One subscription per screen, so a second fetch does not apply its answer twice.
    if (!fetchSubscription)
        fetchSubscription = config->OnFetchCompleted(
            [this](const ConfigResponse& response) { ApplyRemoteSettings(response); });
    // Cleared when signed out, so a name set by an earlier screen is not sent for someone signed out.
    config->SetCustomUserId(SignedInGamesService(world) ? SignedInUserName(world) : std::string());
    const appAttributes app;
    // An unset googlePlayString goes out as a JSON null, so both keys are present whatever the
    // values.
    const nlohmann::json appJson = {
        {"googlePlayString",
         app.googlePlayString ? nlohmann::json(*app.googlePlayString) : nlohmann::json(nullptr)},
        {"ID", app.ID}};
    config->FetchConfigs(nlohmann::json::object(), appJson);
}

void RemoteConfigSetup::ApplyRemoteSettings(ConfigResponse configResponse) {
    RemoteConfig* config = GetWorld().online.remoteConfig.get();
    switch (configResponse.requestOrigin) {
        // A failed fetch leaves the answer kept from an earlier one, which is applied as a fresh one is.
        case ConfigOrigin::Remote:
        case ConfigOrigin::Cached:
            if (!config) return;
            update = config->GetBool("updateandroid", false);
            mustUpdate = config->GetBool("mustupdateandroid", false);
            updateString = config->GetString("updatetextandroid", "");
            isInfo = config->GetBool("info", false);
            infoString = config->GetString("infotext", "");
            ShowPanels();
            break;
        case ConfigOrigin::Default:
            break;
    }
}

// When both update flags are set the compulsory form wins, because it runs second.
void RemoteConfigSetup::ShowPanels() {
    if (update) ShowUpdatePanel(true);
    if (mustUpdate) ShowUpdatePanel(false);
    if (isInfo) {
        // The notice text is replaced even by an empty string, unlike the update text, which then
        // keeps what its label already shows.
        if (infoText) infoText->text = infoString;
        SetActive(infoPanel, true);
    }
}

void RemoteConfigSetup::ShowUpdatePanel(bool skippable) {
    SetActive(updatePanel, true);
    if (updateText && !updateString.empty()) updateText->text = updateString;
    // Set both ways, because with both update flags on the second call has to hide the button that
    // the first one showed.
    SetActive(skipButton, skippable);
}

void RemoteConfigSetup::SkipClick() {
    SetActive(updatePanel, false);
}

// The panel stays up, so a compulsory update still blocks the game when the player comes back.
void RemoteConfigSetup::UpdateClick() {
    Online& online = GetWorld().online;
    if (online.device && !online.config.storePage.empty()) online.device->OpenUrl(online.config.storePage);
}

void RemoteConfigSetup::ContinueClick() {
    SetActive(infoPanel, false);
}

void RemoteConfigSetup::SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace stepstone
