// The player hears that saving has stopped working: once, for a few seconds, over the screen that is up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/ui/UI.h"
#include "tests/GameFixture.h"
#include "ui/SaveNotice.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

// The play-time save fails every 5 s while its last good copy cannot be replaced (a folder stands in its
// place, as a read-only disk refuses it); the player is told at the first failure only, and again only once
// a save has landed and saving fails anew.
TEST(SaveNoticeTest, ASaveThatKeepsFailingIsToldOnceOnScreen) {
    const fs::path data = FreshFolder("data");
    fs::create_directory(data / "TDPTEST.holt.bak");
    GameWorld game(GameAssets(), data);
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    const SaveNotice* notice = game.world.FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->Shown());

    // Frame by frame, as a save may fall anywhere in the timer's 5 s and the notice stays up for less.
    const auto shownWithin = [&](float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            game.Frames(1);
            if (notice->Shown()) return true;
        }
        return false;
    };
    ASSERT_TRUE(shownWithin(5.1f)) << "the first failed save is told, past the boot scene on the next screen";
    EXPECT_EQ(game.world.RootObjects().back(), notice->Shown().Get()) << "over the screen's own panels";
    const Text* text = notice->Shown()->GetComponentInChildren<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(game.world.strings.Resolve(text->text), "Your progress could not be saved.");

    game.Seconds(notice->showSeconds + 0.1f);
    EXPECT_FALSE(notice->Shown()) << "gone after a few seconds";
    for (int frame = 0; frame < 20 * 60; ++frame) {
        game.Frames(1);
        ASSERT_FALSE(notice->Shown()) << "told again at frame " << frame << " while the saves keep failing";
    }
    EXPECT_EQ(std::count_if(
                  game.errors.begin(), game.errors.end(),
                  [](const std::string& line) { return line.find("could not save") != std::string::npos; }),
              1);

    fs::remove(data / "TDPTEST.holt.bak");
    game.Seconds(5);
    ASSERT_TRUE(fs::is_regular_file(data / "TDPTEST.holt.bak")) << "the next save lands";
    EXPECT_FALSE(notice->Shown());
    fs::remove(data / "TDPTEST.holt.bak");
    fs::create_directory(data / "TDPTEST.holt.bak");
    EXPECT_TRUE(shownWithin(5.1f)) << "a new run of failures is told";
}

}  // namespace
}  // namespace stepstone::test
