#pragma once
// On the screen that carries the update and info panels: fetches the remote values and shows the
// optional or compulsory update panel and the information notice they ask for.

#include <optional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/online/RemoteConfig.h"
#include "platform/ui/UI.h"

namespace stepstone {

class RemoteConfigSetup final : public Behaviour {
    STEPSTONE_COMPONENT(RemoteConfigSetup)
  public:
    static void Reflect(ClassBuilder<RemoteConfigSetup>& c);

    // Sent with every fetch, both empty.
    struct userAttributes {};
    struct appAttributes {
        std::optional<std::string> googlePlayString;
        int ID = 0;
    };

    Ref<SceneObject> updatePanel, infoPanel, skipButton;
    bool update = false, mustUpdate = false, isInfo = false;
    std::string infoString;
    Ref<Text> updateText, infoText;  // the panels' labels
    std::string updateString;

    void FetchRemoteConfiguration();
    void ApplyRemoteSettings(ConfigResponse configResponse);
    void SkipClick();
    void UpdateClick();
    void ContinueClick();

    void Start() override;
    void OnDestroy() override;

  private:
    void SignInThenFetch();
    void ShowPanels();
    void ShowUpdatePanel(bool skippable);
    static void SetActive(const Ref<SceneObject>& object, bool active);

    int fetchSubscription = 0;
};

}  // namespace stepstone
