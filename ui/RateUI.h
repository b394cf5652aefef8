#pragma once
// The prompt asking whether the player enjoys the game: a yes leads to the store page, a no to the
// feedback form. The main menu opens it once; every way out shows the menu again.

#include "platform/core/Reflection.h"

namespace stepstone {

class RateUI final : public Behaviour {
    STEPSTONE_COMPONENT(RateUI)
  public:
    static void Reflect(ClassBuilder<RateUI>& c);

    Ref<SceneObject> feedbackPanel;
    Ref<SceneObject> ratePanel;
    Ref<SceneObject> giveFeedbackPanel;

    void ClickYes();
    void ClickNo();
    void GiveFeedbackClick();
    void ClickNotNow();
    void ClickRate();
    void ClickBackRate();
    void CickBackFeedback();

  private:
    void Leave(std::initializer_list<SceneObject*> panels);
};

}  // namespace stepstone
