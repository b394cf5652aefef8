#pragma once
// The paged information panel: next and previous walk the pages, and the close button shows once the
// last page has been reached.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class Button;

class InfoUI final : public Behaviour {
    STEPSTONE_COMPONENT(InfoUI)
  public:
    static void Reflect(ClassBuilder<InfoUI>& c);

    int maxPages = 2;  // index of the last page
    int infoInt = 0;   // the page on show
    std::vector<Ref<SceneObject>> infoPages;
    Ref<Button> nextButton, prevButton, closeButton;

    void NextClick();
    void PrevClick();
    void CloseClick();

    void Start() override;

  private:
    void ShowPage(int index, bool shown);
};

}  // namespace stepstone
