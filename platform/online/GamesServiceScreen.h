#pragma once
// The games service's own screens (the achievements list and the leaderboards) drawn with the game's UI
// controls. The template "UI/GamesServiceScreen" lays them out: a title, a list whose children are the
// row slots of one page (each with "Name", "Detail" and "Value" texts), page arrows and a close button.

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/online/GamesService.h"
#include "platform/ui/UI.h"

namespace stepstone {

class GamesServiceScreen final : public Behaviour {
    STEPSTONE_COMPONENT(GamesServiceScreen)
  public:
    static void Reflect(ClassBuilder<GamesServiceScreen>& c);

    Ref<Text> title, pageText;
    Ref<SceneObject> list;
    Ref<Button> previousButton, nextButton;

    void Show(std::string heading, std::vector<ScreenRow> rows);
    void NextPage();
    void PreviousPage();
    void Close();

    int Page() const { return page_; }
    int PageCount() const;

  private:
    void ShowPage();

    std::vector<ScreenRow> rows_;
    int page_ = 0;
};

inline constexpr const char* kGamesServiceScreenTemplate = "UI/GamesServiceScreen";

// Opens a built-in screen over the current scene, filled from the world's games service; a screen that
// is already open gives way to it.
void ShowGamesServiceScreen(World& world, GamesScreen screen);

}  // namespace stepstone
