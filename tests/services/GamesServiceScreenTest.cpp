// The games service's own screens, opened from the shipped menu with the shipped catalogue and pressed
// by name.

#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/SaveSystem.h"
#include "platform/online/GamesServiceScreen.h"
#include "platform/online/Online.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "platform/ui/UI.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

constexpr const char* kScreen = "GamesServiceScreen/Box/";

// Builds a game world on the shipped assets with a local games service and the two reporters, then
// drives it as a player would: a menu button asks the service for a screen, the service calls its
// presenter, and the presenter builds the screen in the world. Tests read that screen back through
// Label and Row and press its buttons by path.
class GamesServiceScreenTest : public ::testing::Test {
  protected:
    GamesServiceScreenTest() : folder(FreshFolder("data")), game(GameAssets(), folder) {
        std::string error;
        GamesCatalog catalog;
        EXPECT_TRUE(ReadServicesConfig(GameAssets() / "services.json", world().online.config, &error))
            << error;
        EXPECT_TRUE(ReadGamesCatalog(GameAssets() / "games-service.json", catalog, &error)) << error;
        auto service = std::make_unique<LocalGamesService>(folder / "games.sqlite", catalog, "Ada");
        // The plain pointer is taken before ownership moves into the world and is good for as long
        // as the world keeps this service.
        games = service.get();
        // The service draws nothing itself; without a presenter a menu button would have no screen
        // to show.
        games->presenter = [this](GamesScreen screen) { ShowGamesServiceScreen(world(), screen); };
        world().online.games = std::move(service);

        world().prefs.SetInt("PRIVACY", 1);  // keeps the first-visit info screen away
        SceneObject* managers = world().CreateObject("DataManager");
        managers->AddComponent<DataManager>();
        managers->AddComponent<SaveSystem>();
        SceneObject* reporters = world().CreateObject("PlayServices");
        reporters->AddComponent<PlayAchievements>();
        reporters->AddComponent<PlayLeaderboard>();
        // The tests report through both instances after the menu scene has replaced the current
        // one, so their object must outlive that load.
        world().MarkSurvive(reporters);
    }
    // Signing in comes first, since the screens stay shut for a signed-out player. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    void SignInAndOpenMenu() {
        games->Authenticate(nullptr);
        ASSERT_TRUE(world().LoadSceneNow("MenuScene")) << world().LastError();
        game.Frames(1);
    }

    World& world() { return game.world; }
    bool Press(const std::string& path) { return PressButton(world(), path); }
    // An object that Find does not return reads as "(hidden)", so a test can compare an unused row
    // like any other text.
    std::string Label(const std::string& path) {
        SceneObject* object = world().Find(std::string(kScreen) + path);
        return object ? object->GetComponent<Text>()->text : "(hidden)";
    }
    // Rows count from 1 on each page and not through the whole list: Row(1) on page 6 is the 26th
    // achievement.
    ScreenRow Row(int n) {
        const std::string row = "List/Row " + std::to_string(n) + "/";
        return {Label(row + "Name"), Label(row + "Detail"), Label(row + "Value")};
    }
    // The path must name a control of the screen that is open now, because the result is a
    // reference and cannot express a missing one.
    Button& Control(const std::string& path) {
        return *world().Find(std::string(kScreen) + path)->GetComponent<Button>();
    }

    // Declared before game on purpose: members are built in the order of declaration, and game is
    // constructed from this path.
    std::filesystem::path folder;
    GameWorld game;
    LocalGamesService* games = nullptr;
};

TEST_F(GamesServiceScreenTest, AchievementsListShowsEveryAchievementPageByPage) {
    SignInAndOpenMenu();
    PlayAchievements::Instance->UnlockFirstPlay();
    PlayAchievements::Instance->IncrementTeleport();
    PlayAchievements::Instance->IncrementTeleport();
    game.Frames(1);

    ASSERT_TRUE(Press("MenuUI/MenuPanel/Achievements/Button"));
    ASSERT_NE(world().Find("GamesServiceScreen"), nullptr);
    EXPECT_EQ(Label("Title"), "Achievements");
    EXPECT_EQ(Row(1), (ScreenRow{"First Steps", "Start your first journey.", "Unlocked"}));
    EXPECT_EQ(Row(2), (ScreenRow{"The Beginning", "Finish the chapter The Beginning.", "Locked"}));
    EXPECT_EQ(Label("PageText"), "1/6");
    EXPECT_FALSE(Control("PreviousButton").CanPress());

    // 26 achievements, five a page: the last page holds the last one alone.
    for (int page = 2; page <= 6; ++page) ASSERT_TRUE(Press(std::string(kScreen) + "NextButton")) << page;
    EXPECT_EQ(Label("PageText"), "6/6");
    // The two teleports reported above show as steps done out of steps needed, 2/30, where a plain
    // achievement shows Locked or Unlocked.
    EXPECT_EQ(Row(1), (ScreenRow{"Frequent Traveller", "Use teleports 30 times.", "2/30"}));
    EXPECT_EQ(Row(2).name, "(hidden)");
    EXPECT_FALSE(Control("NextButton").CanPress());
    ASSERT_TRUE(Press(std::string(kScreen) + "PreviousButton"));
    // The fifth row of page 5 is achievement 25, so going back lands on a full page right before
    // the last one.
    EXPECT_EQ(Row(5), (ScreenRow{"Cannon Fodder", "Get hit by a cannon ball.", "Locked"}));
    EXPECT_EQ(Label("PageText"), "5/6");

    ASSERT_TRUE(Press(std::string(kScreen) + "CloseButton"));
    // The screen is looked for only after another frame, which gives its removal time to take
    // effect.
    game.Frames(1);
    EXPECT_EQ(world().Find("GamesServiceScreen"), nullptr);
    EXPECT_NE(world().Find("MenuUI/MenuPanel"), nullptr) << "the menu is still there";
}

TEST_F(GamesServiceScreenTest, LeaderboardsShowRankNameAndScoreOfEveryBoard) {
    SignInAndOpenMenu();
    PlayLeaderboard::Instance->LevelLeaderboard(12);
    // The time board takes milliseconds: 3723000 is 3723 seconds, or 3600 + 120 + 3, shown as
    // 1:02:03.
    PlayLeaderboard::Instance->TimeLeaderboard(3723000);
    game.Frames(1);

    ASSERT_TRUE(Press("MenuUI/MenuPanel/Leaderboard/Button"));
    EXPECT_EQ(Label("Title"), "Leaderboards");
    EXPECT_EQ(Row(1), (ScreenRow{"Levels Completed", "1. Ada", "12"}));
    EXPECT_EQ(Row(2), (ScreenRow{"Time Played", "1. Ada", "1:02:03"}));
    // A board without a score keeps its row, with the notice in place of rank and name and an
    // empty value.
    EXPECT_EQ(Row(3), (ScreenRow{"Items Found", "No scores yet", ""}));
    EXPECT_EQ(Row(4).name, "(hidden)");
    EXPECT_EQ(Label("PageText"), "1/1");

    // The achievements screen takes the place of an open one.
    ASSERT_TRUE(Press("MenuUI/MenuPanel/Achievements/Button"));
    game.Frames(1);
    EXPECT_EQ(world().FindObjectsOfType<GamesServiceScreen>().size(), 1u);
    EXPECT_EQ(Label("Title"), "Achievements");
}

TEST_F(GamesServiceScreenTest, NothingOpensWhileSignedOut) {
    ASSERT_TRUE(world().LoadSceneNow("MenuScene")) << world().LastError();
    game.Frames(1);
    // The buttons themselves still accept the press when signed out; it is the request behind them
    // that must have no effect.
    EXPECT_TRUE(Press("MenuUI/MenuPanel/Achievements/Button"));
    EXPECT_TRUE(Press("MenuUI/MenuPanel/Leaderboard/Button"));
    game.Frames(1);
    EXPECT_EQ(world().Find("GamesServiceScreen"), nullptr);
}

}  // namespace
}  // namespace stepstone::test
