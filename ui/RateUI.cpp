/*
 * Steps the player through the rating prompt: yes opens the rate panel, no opens the offer to give
 * feedback, which leads on to the feedback panel. The four handlers that end the prompt go through
 * Leave, which gives the menu back and closes the prompt object.
 */
#include "ui/RateUI.h"

#include "audio/ClickFeedback.h"
#include "platform/core/World.h"
#include "ui/MenuUI.h"
#include "ui/StorePage.h"

namespace stepstone {
namespace {

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void RateUI::Reflect(ClassBuilder<RateUI>& c) {
    c.Field("feedbackPanel", &RateUI::feedbackPanel);
    c.Field("ratePanel", &RateUI::ratePanel);
    c.Field("giveFeedbackPanel", &RateUI::giveFeedbackPanel);
    c.Operation("ClickYes", &RateUI::ClickYes);
    c.Operation("ClickNo", &RateUI::ClickNo);
    c.Operation("GiveFeedbackClick", &RateUI::GiveFeedbackClick);
    c.Operation("ClickNotNow", &RateUI::ClickNotNow);
    c.Operation("ClickRate", &RateUI::ClickRate);
    c.Operation("ClickBackRate", &RateUI::ClickBackRate);
    c.Operation("CickBackFeedback", &RateUI::CickBackFeedback);
}

void RateUI::ClickYes() {
    ClickFeedback(*this);
    Show(ratePanel, true);
}

void RateUI::ClickNo() {
    ClickFeedback(*this);
    Show(giveFeedbackPanel, true);
}

void RateUI::GiveFeedbackClick() {
    ClickFeedback(*this);
    Show(feedbackPanel, true);
}

// Back to the menu: the named panels and the prompt itself close.
void RateUI::Leave(std::initializer_list<SceneObject*> panels) {
    // This also lets the carousel and the level grid take swipes again, besides showing the menu
    // panel.
    if (MenuUI::Instance) MenuUI::Instance->UIVisibility(true);
    for (SceneObject* panel : panels)
        if (panel) panel->SetActive(false);
    Owner().SetActive(false);
}

void RateUI::ClickRate() {
    ClickFeedback(*this);
    // No panel is named, so only the prompt object itself closes, before the store page is opened.
    Leave({});
    OpenStorePage(GetWorld());
}

void RateUI::ClickNotNow() {
    ClickFeedback(*this);
    // Closes both panels, so it does not matter whether the player came by yes or by no.
    Leave({giveFeedbackPanel.Get(), ratePanel.Get()});
}

void RateUI::ClickBackRate() {
    ClickFeedback(*this);
    Leave({ratePanel.Get()});
}

void RateUI::CickBackFeedback() {
    ClickFeedback(*this);
    Leave({feedbackPanel.Get()});
}

}  // namespace stepstone
