/*
 * Pages through the information screens, showing one page at a time and offering only the buttons
 * that lead somewhere. Start shows the page at infoInt and binds the buttons; NextClick and
 * PrevClick then move infoInt, which both share, and swap the pages around it. Closing is left to
 * MenuUI.
 */
#include "ui/InfoUI.h"

#include "audio/ClickFeedback.h"
#include "platform/ui/UI.h"
#include "ui/BindPress.h"
#include "ui/MenuUI.h"

namespace stepstone {
namespace {

void ShowButton(const Ref<Button>& button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

}  // namespace

void InfoUI::Reflect(ClassBuilder<InfoUI>& c) {
    c.Field("maxPages", &InfoUI::maxPages);
    c.Field("infoInt", &InfoUI::infoInt);
    c.Field("infoPages", &InfoUI::infoPages);
    c.Field("nextButton", &InfoUI::nextButton);
    c.Field("prevButton", &InfoUI::prevButton);
    c.Field("closeButton", &InfoUI::closeButton);
    c.Operation("NextClick", &InfoUI::NextClick);
    c.Operation("PrevClick", &InfoUI::PrevClick);
    c.Operation("CloseClick", &InfoUI::CloseClick);
}

void InfoUI::Start() {
    ShowPage(infoInt, true);
    for (const Ref<Button>& button : {nextButton, prevButton, closeButton}) {
        if (!button) continue;
        // Both lists are emptied before binding, so each button keeps one handler; a leftover one
        // would turn two pages on a single press.
        button->onPress.RemoveAllListeners();
        button->onClick.actions.clear();
    }
    BindPress(nextButton, *this, &InfoUI::NextClick);
    BindPress(prevButton, *this, &InfoUI::PrevClick);
    BindPress(closeButton, *this, &InfoUI::CloseClick);
}

// Pages outside the list are left alone, so a short list never breaks the paging.
void InfoUI::ShowPage(int index, bool shown) {
    if (index >= 0 && index < static_cast<int>(infoPages.size()) &&
        infoPages[static_cast<std::size_t>(index)])
        infoPages[static_cast<std::size_t>(index)]->SetActive(shown);
}

void InfoUI::NextClick() {
    ClickFeedback(*this);
    // maxPages is the index of the last page, not a count: with 3, the pages run from 0 to 3.
    if (infoInt >= maxPages) return;
    ShowButton(prevButton, true);
    // The old page is hidden before infoInt changes, as ShowPage needs its index.
    ShowPage(infoInt, false);
    infoInt += 1;
    if (infoInt >= maxPages) {
        ShowButton(nextButton, false);
        // Closing is offered on reaching the last page, and PrevClick does not take it away again.
        ShowButton(closeButton, true);
    }
    ShowPage(infoInt, true);
}

void InfoUI::PrevClick() {
    ClickFeedback(*this);
    if (infoInt <= 0) return;
    ShowButton(nextButton, true);
    ShowPage(infoInt, false);
    infoInt -= 1;
    if (infoInt == 0) ShowButton(prevButton, false);
    ShowPage(infoInt, true);
}

void InfoUI::CloseClick() {
    if (MenuUI::Instance) MenuUI::Instance->InfoClick(false);
}

}  // namespace stepstone
