/*
 * Draws a list of text rows one page at a time, in slots that the template supplies.
 * ShowGamesServiceScreen replaces an open screen with a new one, asks the games service for its
 * rows and hands them to Show, which keeps a copy and starts at the first page. The paging methods
 * move the page number within bounds and then call ShowPage to redraw. The rows are a snapshot, so
 * later changes in the service do not appear until the screen is opened again.
 */
#include "platform/online/GamesServiceScreen.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void GamesServiceScreen::Reflect(ClassBuilder<GamesServiceScreen>& c) {
    c.Field("title", &GamesServiceScreen::title);
    c.Field("pageText", &GamesServiceScreen::pageText);
    c.Field("list", &GamesServiceScreen::list);
    c.Field("previousButton", &GamesServiceScreen::previousButton);
    c.Field("nextButton", &GamesServiceScreen::nextButton);
    c.Operation("NextPage", &GamesServiceScreen::NextPage);
    c.Operation("PreviousPage", &GamesServiceScreen::PreviousPage);
    c.Operation("Close", &GamesServiceScreen::Close);
}

void GamesServiceScreen::Show(std::string heading, std::vector<ScreenRow> rows) {
    if (title) title->text = std::move(heading);
    rows_ = std::move(rows);
    page_ = 0;
    ShowPage();
}

int GamesServiceScreen::PageCount() const {
    const int slots = list ? list->ChildCount() : 0;
    if (slots == 0) return 1;
    // Rounds up so a partly filled last page counts: 7 rows in 3 slots give (7 + 2) / 3 = 3 pages.
    // No rows would give 0, so the result is raised to 1, which keeps NextPage from clamping to
    // page -1.
    return std::max(1, (static_cast<int>(rows_.size()) + slots - 1) / slots);
}

void GamesServiceScreen::NextPage() {
    page_ = std::min(page_ + 1, PageCount() - 1);
    ShowPage();
}

void GamesServiceScreen::PreviousPage() {
    page_ = std::max(page_ - 1, 0);
    ShowPage();
}

void GamesServiceScreen::Close() {
    GetWorld().Destroy(&Owner());
}

// Fills the slots with this page's rows and hides the slots left over.
void GamesServiceScreen::ShowPage() {
    if (!list) return;
    const std::size_t first = static_cast<std::size_t>(page_) * list->Children().size();
    for (std::size_t i = 0; i < list->Children().size(); ++i) {
        SceneObject* slot = list->Children()[i];
        const bool used = first + i < rows_.size();
        // Set in both directions, because slots hidden on a short last page must come back when
        // the player returns to a full one.
        slot->SetActive(used);
        if (!used) continue;
        const ScreenRow& row = rows_[first + i];
        for (auto [part, text] :
             {std::pair{"Name", &row.name}, {"Detail", &row.detail}, {"Value", &row.value}})
            if (SceneObject* child = slot->FindChild(part))
                if (Text* label = child->GetComponent<Text>()) label->text = *text;
    }
    if (pageText) pageText->text = std::to_string(page_ + 1) + "/" + std::to_string(PageCount());
    if (previousButton) previousButton->interactable = page_ > 0;
    if (nextButton) nextButton->interactable = page_ + 1 < PageCount();
}

void ShowGamesServiceScreen(World& world, GamesScreen screen) {
    GamesService* games = world.online.games.get();
    if (!games) return;
    // Runs before the new screen is instantiated, so the search cannot find and destroy that one
    // too.
    for (GamesServiceScreen* open : world.FindObjectsOfType<GamesServiceScreen>())
        world.Destroy(&open->Owner());
    SceneObject* object = world.Instantiate(kGamesServiceScreenTemplate);
    if (!object) return;  // the template's error is logged
    auto* view = object->GetComponent<GamesServiceScreen>();
    if (!view) {
        world.LogError(std::string(kGamesServiceScreenTemplate) + ": object '" + object->name +
                       "': no GamesServiceScreen component");
        world.Destroy(object);
        return;
    }
    if (screen == GamesScreen::Achievements)
        view->Show("Achievements", ScreenRows(games->Achievements()));
    else
        view->Show("Leaderboards", ScreenRows(games->Leaderboards()));
}

}  // namespace stepstone
