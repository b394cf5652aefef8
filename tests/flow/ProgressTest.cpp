// The progress model: first frame, level advancement, play-time saving, and the save files behind it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/ItemsManager.h"
#include "flow/RewardManager.h"
#include "flow/SaveSystem.h"
#include "flow/Saver.h"
#include "platform/core/Files.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

namespace fs = std::filesystem;

// Runs the progress, save and counter components in a simulated game against real files in a data
// folder. Launch builds the progress and save objects, loads a scene and runs one frame; by then
// the saved files have been read, so a test has to plant its files before calling it. The file
// helpers plant raw or well-formed bytes and decode what a save left behind. A second GameWorld on
// the same folder plays the part of a later launch, with the folder carrying the values across.
class ProgressTest : public GameTest {
  protected:
    // The surviving progress object as the boot scene holds it, then `scene` loaded and started.
    DataManager& Launch(GameWorld& run, const char* scene = "MenuScene") {
        // Both components sit on one object created before the scene load. The reference returned
        // below is used long after that load, so the object has to outlive the scene change.
        SceneObject* holder = run.world.CreateObject("DataManager");
        auto* data = holder->AddComponent<DataManager>();
        holder->AddComponent<SaveSystem>();
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(run.world.LoadSceneNow(scene));
        // Callers check loaded values, screen orientation and error messages right after Launch,
        // so start-up has to be finished within this frame. It may also add a little play time,
        // which is why tests give that value a bound instead of comparing it with zero.
        run.Frames(1);
        return *data;
    }
    // Decodes the file as it is on disk at the moment of the call. An absent file and one that
    // cannot be decoded both give an empty result, so a test that needs to tell them apart checks
    // the path itself. Dereferencing an empty result is undefined, hence the ASSERT before a
    // member is first read.
    std::optional<Saver> File(const char* name) const {
        const std::optional<std::string> bytes = ReadFile(dataFolder / name);
        if (!bytes) return std::nullopt;
        return DeserializeSaver({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
    }
    // The view carries its own length, so binary data with zero bytes is written whole. A failed
    // ASSERT leaves only this helper; the calling test is marked failed but keeps running.
    void WriteRaw(const char* name, std::string_view bytes) {
        ASSERT_TRUE(WriteFileAtomic(dataFolder / name, bytes));
    }
    // Goes through the real serializer, so the file is well formed whatever its members hold. That
    // lets a test plant bad values separately from damaged bytes.
    void WriteSaver(const char* name, const Saver& s) {
        const std::vector<uint8_t> bytes = SerializeSaver(s);
        WriteRaw(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
};

// Each row gives a position, the position after finishing that level, and the scene that follows.
// Levels below 10 step by one; level 10 moves to level 1 of the next chapter, so 1/10 becomes 2/1.
// A replay leaves the position alone, as 2/4 shows, yet still raises the total from 7 to 8.
TEST_F(ProgressTest, LevelAdvancementTable) {
    struct Case {
        int chapter, level;
        bool replay;
        int newChapter, newLevel;
        const char* nextScene;
    } cases[] = {
        {1, 1, false, 1, 2, "PlayScene"},    {1, 9, false, 1, 10, "PlayScene"},
        {2, 5, false, 2, 6, "PlayScene"},    {1, 10, false, 2, 1, "MenuScene"},
        {2, 10, false, 3, 1, "MenuScene"},   {3, 10, false, 4, 1, "OutroScene"},
        {4, 10, false, 5, 1, "OutroScene2"}, {2, 4, true, 2, 4, "MenuScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "chapter " << c.chapter << " level " << c.level << (c.replay ? " replay" : ""));
        // The folder is emptied before the world is built on it. Otherwise a level file from the
        // previous row would be loaded at launch, and the replay row would find a file it did not
        // write.
        fs::remove_all(dataFolder);
        GameWorld run(FlowAssets(), dataFolder);
        DataManager& data = Launch(run);
        data.chapterCount = c.chapter;
        data.levelCount = c.level;
        data.totalLevels = 7;
        data.isPlayingAgain = c.replay;
        data.SaveLevelData();

        EXPECT_EQ(data.chapterCount, c.newChapter);
        EXPECT_EQ(data.levelCount, c.newLevel);
        EXPECT_EQ(data.totalLevels, 8);
        // The replay flag covers a single finish: it is false afterwards in both kinds of row.
        EXPECT_FALSE(data.isPlayingAgain);
        const std::optional<Saver> file = File("LDPTEST.holt");
        if (c.replay) {
            EXPECT_FALSE(file) << "a replay writes no level file";
            EXPECT_TRUE(data.subject.empty()) << "and sends no progress report";
        } else {
            ASSERT_TRUE(file);
            // Members not set here keep a fresh record's defaults, so comparing whole records also
            // catches a level save that stores other values, such as changed settings.
            Saver expected;
            expected._levelCount = c.newLevel;
            expected._chapterCount = c.newChapter;
            expected._totalLevels = 8;
            EXPECT_EQ(*file, expected) << "the level file holds only its own members";
        }
        EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver);
        // The game state is checked before this wait because the scene that follows may bring a
        // state of its own. The next scene has to be active by 2.05 seconds of game time.
        run.Seconds(2.05f);
        EXPECT_EQ(run.world.ActiveSceneName(), c.nextScene);
    }
}

// The count of finished levels starts at none, so the levels leaderboard shows as many as were played.
TEST_F(ProgressTest, ANewPlayersLevelCountIsTheLevelsFinished) {
    DataManager& data = Launch(game);
    EXPECT_EQ(data.totalLevels, 0);
    for (int finished = 1; finished <= 4; ++finished) {
        // Each finish is given time for its scene change before the next one, so the total is also
        // shown to survive the scene loads as it runs 1, 2, 3, 4.
        data.SaveLevelData();
        game.Seconds(2.05f);
    }
    EXPECT_EQ(data.totalLevels, 4);
    const std::optional<Saver> file = File("LDPTEST.holt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->_totalLevels, 4);
}

TEST_F(ProgressTest, ProgressSubjectNamesThePlayerByIdBeforeTheLevelAdvances) {
    world().prefs.SetInt("ID", 4242);
    DataManager& data = Launch(game);
    data.chapterCount = 2;
    data.levelCount = 3;
    data.SaveLevelData();
    // The text holds the player id, the level, a slash and the chapter. It is built from the level
    // just finished, so it says 3 although the live level has already moved on to 4.
    EXPECT_EQ(data.subject, "4242 3 / 2");
    EXPECT_EQ(data.continuesLevels, 0) << "not counted while no achievement reporter exists";
}

TEST_F(ProgressTest, FirstLaunchKeepsTheDefaultsAndLaterLaunchesLoadTheFiles) {
    {
        // The inner block destroys this world before the second one is built, so the second launch
        // has to take its values from the files.
        GameWorld first(FlowAssets(), dataFolder);
        DataManager& data = Launch(first);
        EXPECT_EQ(data.levelCount, 1);
        EXPECT_EQ(data.chapterCount, 1);
        EXPECT_TRUE(data.musicVolume && data.soundSFXVolume && data.vibration);
        EXPECT_FLOAT_EQ(data.cameraRotationSensivity, 0.4f);
        EXPECT_FLOAT_EQ(data.cameraZoomSpeed, 0.3f);
        EXPECT_EQ(first.world.screen.orientation, ScreenOrientation::Portrait);
        EXPECT_TRUE(fs::is_empty(dataFolder)) << "loading creates no files";

        // Orientation is stored as a number: the default 0 gives Portrait and 1 gives
        // LandscapeLeft at the next launch.
        data.orientation = 1;
        data.cameraRotationSensivity = 0.123456789f;
        data.cameraZoomSpeed = 0.987654321f;
        data.musicVolume = false;
        data.vibration = false;
        data.SaveSettingsData();
    }
    Saver level;
    level._levelCount = 0;  // a stored 0 becomes 1
    level._chapterCount = 3;
    level._totalLevels = 21;
    WriteSaver("LDPTEST.holt", level);

    GameWorld next(FlowAssets(), dataFolder);
    DataManager& data = Launch(next);
    EXPECT_EQ(data.levelCount, 1);
    EXPECT_EQ(data.chapterCount, 3);
    EXPECT_EQ(data.totalLevels, 21);
    EXPECT_EQ(data.orientation, 1);
    EXPECT_EQ(next.world.screen.orientation, ScreenOrientation::LandscapeLeft);
    // An exact comparison, since EXPECT_FLOAT_EQ would accept a difference of up to four units in
    // the last place.
    EXPECT_EQ(data.cameraRotationSensivity, 0.123456789f) << "32-bit floats come back exactly";
    EXPECT_EQ(data.cameraZoomSpeed, 0.987654321f);
    EXPECT_FALSE(data.musicVolume);
    EXPECT_TRUE(data.soundSFXVolume);
    EXPECT_FALSE(data.vibration);
}

// The item counter reads the items file on its first frame, and a second counter yields to the first; the
// coin counter only claims its slot and the reward file is never written.
TEST_F(ProgressTest, ItemsComeFromTheItemsFileAndCoinsAreNeverSaved) {
    Saver items;
    items._totalItemsFound = 7;
    WriteSaver("IDPTEST.holt", items);
    GameWorld run(FlowAssets(), dataFolder);
    Launch(run);
    SceneObject* holder = run.world.CreateObject("Items");
    auto* counter = holder->AddComponent<ItemsManager>();
    auto* coins = holder->AddComponent<RewardManager>();
    // Held through a Ref because the component is destroyed during the next frame; the Ref then
    // tests false, where a raw pointer would dangle.
    Ref<ItemsManager> later(run.world.CreateObject("Items 2")->AddComponent<ItemsManager>());
    run.Frames(1);
    EXPECT_EQ(ItemsManager::Instance.Get(), counter);
    EXPECT_EQ(RewardManager::Instance.Get(), coins);
    EXPECT_FALSE(later) << "the second counter destroys its own object";
    EXPECT_EQ(counter->totalItemsFound, 7);

    counter->totalItemsFound = 9;
    coins->totalCoins = 3;
    // The items save takes the live count from the counter, so the file goes from 7 to 9.
    SaveSystem::Instance->SaveItemsData();
    SaveSystem::Instance->SaveRewardData();
    ASSERT_TRUE(File("IDPTEST.holt"));
    EXPECT_EQ(File("IDPTEST.holt")->_totalItemsFound, 9);
    EXPECT_FALSE(fs::exists(dataFolder / "RDPTEST.holt"));
}

TEST_F(ProgressTest, PlayTimeIsSavedEveryFiveScaledSeconds) {
    DataManager& data = Launch(game);
    // With the frame run by Launch this reaches about 4.92 seconds, just short of the first save.
    // The next 0.2 seconds cross five, and the file keeps the time of the crossing, not the
    // current 5.1. One frame is about 0.017 seconds, which the tolerance of 0.02 covers.
    game.Seconds(4.9f);
    EXPECT_FALSE(File("TDPTEST.holt"));
    game.Seconds(0.2f);
    ASSERT_TRUE(File("TDPTEST.holt"));
    EXPECT_NEAR(File("TDPTEST.holt")->_timePlayed, 5.0f, 0.02f);

    world().time.timeScale = 0;
    const double before = data.timePlayed;
    // Twenty seconds would be enough for four saves if paused time counted.
    game.Seconds(20);
    EXPECT_EQ(data.timePlayed, before) << "nothing counts while paused";
    EXPECT_NEAR(File("TDPTEST.holt")->_timePlayed, 5.0f, 0.02f);

    world().time.timeScale = 10;
    // At scale 10 this adds 5.5 scaled seconds, taking the total from about 5.1 to 10.6: enough
    // for the save at ten but not for one at fifteen. A frame now adds about 0.17, so the save can
    // land that far past ten, hence the wider tolerance.
    game.Seconds(0.55f);
    EXPECT_NEAR(File("TDPTEST.holt")->_timePlayed, 10.0f, 0.2f) << "time scale 10 saves ten times as often";
}

TEST_F(ProgressTest, DamagedFilesAreIgnoredAndReplacedByTheNextSave) {
    Saver settings;
    settings._orientation = 1;
    settings._rotateCameraSensivity = 9;
    std::vector<uint8_t> truncated = SerializeSaver(settings);
    // The last five bytes are the coin total and the end marker. The orientation and sensitivity
    // set above are still intact in front of the cut, so a reader that applied members as it went
    // would let them through.
    truncated.resize(truncated.size() - 5);
    WriteRaw("LDPTEST.holt", "this is not a save file at all");
    WriteRaw("SDPTEST.holt", {reinterpret_cast<const char*>(truncated.data()), truncated.size()});
    WriteRaw("TDPTEST.holt", "");

    DataManager& data = Launch(game);
    EXPECT_EQ(data.levelCount, 1);
    EXPECT_EQ(data.orientation, 0) << "no member of a damaged file reaches the live values";
    EXPECT_FLOAT_EQ(data.cameraRotationSensivity, 0.4f);
    EXPECT_LT(data.timePlayed, 0.1f);
    // One error for each damaged file, with the level file read before the settings file. The
    // items file is simply absent, which is not an error.
    ASSERT_EQ(game.errors.size(), 3u);
    EXPECT_NE(game.errors[0].find("LDPTEST.holt"), std::string::npos) << game.errors[0];
    EXPECT_NE(game.errors[1].find("SDPTEST.holt"), std::string::npos) << game.errors[1];

    data.SaveLevelData();
    ASSERT_TRUE(File("LDPTEST.holt"));
    EXPECT_EQ(File("LDPTEST.holt")->_levelCount, 2);
    EXPECT_EQ(ReadFile(dataFolder / "LDPTEST.holt.damaged"), "this is not a save file at all")
        << "the unreadable file is kept aside, not overwritten";
    // The test asks only for a level save, yet the settings and timer files are set aside too, so
    // a damaged file does not have to wait for a save of its own kind.
    EXPECT_TRUE(fs::exists(dataFolder / "SDPTEST.holt.damaged"));
    EXPECT_TRUE(fs::exists(dataFolder / "TDPTEST.holt.damaged"));
}

// Every save leaves its last good copy beside it; a file damaged later falls back to that copy and stays
// aside for inspection, so the timer save that follows cannot replace 100 hours with a few seconds.
TEST_F(ProgressTest, ADamagedSaveFallsBackToItsLastGoodCopy) {
    {
        GameWorld first(FlowAssets(), dataFolder);
        DataManager& data = Launch(first);
        data.timePlayed = 360000;
        data.levelCount = 4;
        SaveSystem::Instance->SaveTimerData();
        data.SaveSettingsData();
    }
    ASSERT_TRUE(File("TDPTEST.holt.bak"));
    EXPECT_EQ(File("TDPTEST.holt.bak"), File("TDPTEST.holt"));
    std::string damaged = *ReadFile(dataFolder / "TDPTEST.holt");
    // The last byte is the record's end marker. Changing it makes the reader refuse the whole file
    // even though the play time stored before it is unharmed.
    damaged.back() = '\x7f';
    WriteRaw("TDPTEST.holt", damaged);
    WriteRaw("SDPTEST.holt.bak", "damaged as well");
    WriteRaw("SDPTEST.holt", "");

    GameWorld next(FlowAssets(), dataFolder);
    DataManager& data = Launch(next);
    EXPECT_NEAR(data.timePlayed, 360000, 0.1);
    EXPECT_EQ(ReadFile(dataFolder / "TDPTEST.holt.damaged"), damaged);
    EXPECT_TRUE(next.LoggedError("TDPTEST.holt.bak")) << "the message says which copy was used";
    EXPECT_FLOAT_EQ(data.cameraRotationSensivity, 0.4f) << "with both copies damaged the defaults stay";
    EXPECT_TRUE(fs::exists(dataFolder / "SDPTEST.holt.damaged"));

    // Long enough for one timer save, at 360000 + 5 seconds. That save has to renew both the file
    // and its backup while leaving the damaged copy as it was.
    next.Seconds(5.05f);
    ASSERT_TRUE(File("TDPTEST.holt"));
    EXPECT_NEAR(File("TDPTEST.holt")->_timePlayed, 360005, 0.1);
    EXPECT_EQ(File("TDPTEST.holt.bak"), File("TDPTEST.holt"));
    EXPECT_EQ(ReadFile(dataFolder / "TDPTEST.holt.damaged"), damaged);
}

// A save that cannot be written (a full or read-only disk) is reported once and tried again quietly at each
// save after, until one lands.
TEST_F(ProgressTest, ASaveThatKeepsFailingIsReportedOnce) {
    fs::create_directory(dataFolder / "TDPTEST.holt.bak");  // nothing can be renamed over a folder
    Launch(game);
    // Covers the save times at 5, 10, 15 and 20 seconds. All four attempts fail, but only the
    // first may add a message.
    game.Seconds(21);
    const auto failures = std::count_if(game.errors.begin(), game.errors.end(), [](const std::string& line) {
        return line.find("could not save") != std::string::npos;
    });
    EXPECT_EQ(failures, 1);
    // With the folder gone the backup name is free again, and the following five seconds contain
    // the save due at 25. Reading the backup through File also shows that it decodes.
    fs::remove(dataFolder / "TDPTEST.holt.bak");
    game.Seconds(5);
    EXPECT_TRUE(File("TDPTEST.holt.bak")) << "the next save lands";
}

// Play time counts in whole frames of a sixtieth of a second even after hundreds of hours.
TEST_F(ProgressTest, PlayTimeKeepsCountingAfterHundredsOfHours) {
    // A 32-bit float would fail differently at each start. Near 300000 its steps are 0.03125, so
    // adding a sixtieth (about 0.0167) rounds up to a full step and time runs almost twice as
    // fast. Near 600000 the steps are 0.0625, so the same addition rounds away and time stands
    // still.
    for (const double start : {300000.0, 600000.0}) {
        SCOPED_TRACE(start);
        fs::remove_all(dataFolder);
        GameWorld run(FlowAssets(), dataFolder);
        DataManager& data = Launch(run);
        data.timePlayed = start;
        // Launch has already run a frame, so the save interval is restarted here. The tenth save
        // then falls at about start + 50 and the file can be compared with the live value.
        data.timer = 0;
        run.Seconds(50);
        EXPECT_NEAR(data.timePlayed, start + 50, 0.05);
        ASSERT_TRUE(File("TDPTEST.holt"));
        // The file stores a 32-bit float, whose steps at 600000 are 0.0625, so the tolerance is
        // wider than for the live value.
        EXPECT_NEAR(File("TDPTEST.holt")->_timePlayed, start + 50, 0.1);
    }
}

// Well-formed files with values no game could have written: each such member is named and keeps its
// default, the file's other members are taken, and the next save writes the defaults back.
TEST_F(ProgressTest, SavedValuesOutOfRangeKeepTheirDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Saver settings;
    // NaN compares false with everything, so a check that only asks whether a value is below the
    // minimum or above the maximum would let it pass.
    settings._rotateCameraSensivity = nan;
    settings._zoomCameraSensivity = 3e38f;
    settings._orientation = std::numeric_limits<int32_t>::min();
    // The one planted setting that is in range. It differs from the default of true, so finding
    // false later proves the file was read and not dropped as a whole.
    settings._musicVolume = false;
    WriteSaver("SDPTEST.holt", settings);
    Saver level;
    // The advancement table reaches chapter 5 and level 10 at most; these two values lie one past
    // each.
    level._chapterCount = 6;
    level._levelCount = 11;
    level._totalLevels = -1;
    WriteSaver("LDPTEST.holt", level);
    Saver timer;
    timer._timePlayed = -inf;
    WriteSaver("TDPTEST.holt", timer);
    Saver items;
    items._totalItemsFound = -5;
    WriteSaver("IDPTEST.holt", items);

    DataManager& data = Launch(game);
    auto* counter = world().CreateObject("Items")->AddComponent<ItemsManager>();
    game.Frames(1);
    EXPECT_FLOAT_EQ(data.cameraRotationSensivity, 0.4f);
    EXPECT_FLOAT_EQ(data.cameraZoomSpeed, 0.3f);
    EXPECT_EQ(data.orientation, 0);
    EXPECT_FALSE(data.musicVolume) << "the members in range are taken";
    EXPECT_EQ(data.chapterCount, 1);
    EXPECT_EQ(data.levelCount, 1);
    EXPECT_EQ(data.totalLevels, 0);
    EXPECT_LT(data.timePlayed, 1);
    EXPECT_EQ(counter->totalItemsFound, 0);
    // Each message names the file, the member and the stored value. The match includes the
    // number's printed form, so 3e38f has to appear as 3e+38 and the infinity as -inf.
    for (const char* line : {"SDPTEST.holt: _rotateCameraSensivity NaN is out of range; using the default",
                             "SDPTEST.holt: _zoomCameraSensivity 3e+38 is out of range; using the default",
                             "SDPTEST.holt: _orientation -2147483648 is out of range; using the default",
                             "LDPTEST.holt: _chapterCount 6 is out of range; using the default",
                             "LDPTEST.holt: _levelCount 11 is out of range; using the default",
                             "LDPTEST.holt: _totalLevels -1 is out of range; using the default",
                             "TDPTEST.holt: _timePlayed -inf is out of range; using the default",
                             "IDPTEST.holt: _totalItemsFound -5 is out of range; using the default"})
        EXPECT_TRUE(game.LoggedError(line)) << line;

    data.SaveSettingsData();
    ASSERT_TRUE(File("SDPTEST.holt"));
    EXPECT_FLOAT_EQ(File("SDPTEST.holt")->_rotateCameraSensivity, 0.4f);
    EXPECT_EQ(File("SDPTEST.holt")->_orientation, 0);
}

// A FIFO blocks an ordinary open until something writes into it; it is reported like any damaged file.
TEST_F(ProgressTest, ASaveThatIsNotARegularFileIsReportedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dataFolder / "LDPTEST.holt").c_str(), 0600), 0);
    // Nothing ever writes into the FIFO, so a load that opened it in the ordinary way would hang
    // here instead of failing a check.
    DataManager& data = Launch(game);
    EXPECT_EQ(data.levelCount, 1);
    ASSERT_EQ(game.errors.size(), 1u);
    EXPECT_NE(game.errors[0].find("LDPTEST.holt: not a save file (not a regular file); keeping the defaults"),
              std::string::npos)
        << game.errors[0];
}

// Counters read back from saved data may stand at the largest int already; they stay there.
TEST_F(ProgressTest, TheLevelTotalStopsAtItsLargestValue) {
    DataManager& data = Launch(game);
    data.totalLevels = std::numeric_limits<int>::max();
    // Adding one to the largest int would overflow, which is undefined in C++, so the total has to
    // be held at 2147483647 both live and in the file.
    data.SaveLevelData();
    EXPECT_EQ(data.totalLevels, std::numeric_limits<int>::max());
    ASSERT_TRUE(File("LDPTEST.holt"));
    EXPECT_EQ(File("LDPTEST.holt")->_totalLevels, std::numeric_limits<int>::max());
}

TEST_F(ProgressTest, DeleteDataRemovesTheFilesAndPreferencesButNotTheLiveValues) {
    DataManager& data = Launch(game);
    SaveSystem& saves = *SaveSystem::Instance;
    saves.DeleteDATA();  // nothing to delete yet
    EXPECT_TRUE(game.Logged("Data Deleted"));

    world().prefs.SetInt("Plays", 4);
    // Finishing level 6 moves the live level to 7, the value still expected after the deletion.
    data.levelCount = 6;
    data.SaveLevelData();
    data.SaveSettingsData();
    saves.SaveTimerData();
    // All three files have to exist first, or the checks that they are gone would prove nothing.
    ASSERT_TRUE(File("LDPTEST.holt") && File("SDPTEST.holt") && File("TDPTEST.holt"));

    saves.DeleteDATA();
    EXPECT_FALSE(fs::exists(dataFolder / "LDPTEST.holt"));
    EXPECT_FALSE(fs::exists(dataFolder / "SDPTEST.holt"));
    EXPECT_FALSE(fs::exists(dataFolder / "TDPTEST.holt"));
    EXPECT_EQ(world().prefs.GetInt("Plays"), 0);
    EXPECT_EQ(data.levelCount, 7) << "the live progress stays until the next launch";
    EXPECT_EQ(saves.rewardDataPath, (dataFolder / "CDPTEST.holt").string());
}

}  // namespace
}  // namespace stepstone::test
