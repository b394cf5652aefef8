#pragma once
// Tells the player for a few seconds, over whatever screen is up, that their progress has stopped being
// saved; the saves keep trying quietly, and the notice comes again only after one has landed.

#include "platform/core/Reflection.h"

namespace stepstone {

class SaveNotice final : public Behaviour {
    STEPSTONE_COMPONENT(SaveNotice)
  public:
    static void Reflect(ClassBuilder<SaveNotice>& c);

    TemplateRef notice;     // put up at the top of the scene then on show, so it lies over its screens
    float showSeconds = 4;  // real time, so a paused game still takes it down

    Ref<SceneObject> Shown() const { return shown_; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Show();

    Ref<SceneObject> shown_;
    float left_ = 0;
};

}  // namespace stepstone
