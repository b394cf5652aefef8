/*
 * Checks a store of named integers that lives in a JSON file and is written by each change, with
 * no separate save call. Most tests change values through one Preferences and then open another on
 * the same path, so the values compared come from disk and not from memory. The others cover
 * trouble: contents that cannot be used are moved aside under a ".damaged" name, and a failed
 * write leaves its message in LastError while the value stays readable. The last test goes through
 * World, which turns such failures into log lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = test::FreshFolder("prefs");
        file = folder / "prefs.json";
    }
    void TearDown() override {
        // The error_code overload reports through ec instead of throwing, so a failed cleanup does
        // not disturb the test's result.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    fs::path file;
};

TEST_F(PreferencesTest, ValuesSurviveAReloadInTheDocumentedFormat) {
    // Holds a two-byte and a four-byte UTF-8 sequence, so keys beyond ASCII must survive both
    // writing and parsing.
    const std::string unicodeKey = "Niveau \xc3\xa9 \xf0\x9f\x99\x82";
    {
        Preferences prefs(file);
        prefs.SetInt("Plays", 1);
        prefs.SetInt("Plays", 2);
        prefs.SetInt("ID", 123);
        prefs.SetInt(unicodeKey, INT_MIN);
        prefs.SetInt("Max", INT_MAX);
        EXPECT_EQ(prefs.LastError(), "");
    }
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.LastError(), "");
    EXPECT_EQ(reloaded.GetInt("Plays"), 2);
    EXPECT_EQ(reloaded.GetInt("ID"), 123);
    EXPECT_EQ(reloaded.GetInt(unicodeKey), INT_MIN);
    EXPECT_EQ(reloaded.GetInt("Max"), INT_MAX);

    // Compared as parsed JSON, so key order and spacing are free, but the file must be one flat
    // object with nothing else in it.
    auto onDisk = nlohmann::json::parse(ReadFile(file).value());
    EXPECT_EQ(onDisk, (nlohmann::json{{"Plays", 2}, {"ID", 123}, {unicodeKey, INT_MIN}, {"Max", INT_MAX}}));
}

TEST_F(PreferencesTest, MissingKeysReadZeroOrTheFallback) {
    Preferences prefs(file);
    EXPECT_EQ(prefs.LastError(), "");
    // A missing file is the normal first start: no error, and nothing is created until a value is
    // set.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(prefs.GetInt("Plays"), 0);
    EXPECT_EQ(prefs.GetInt("Plays", 7), 7);
    EXPECT_FALSE(prefs.HasKey("Plays"));

    // A stored zero differs from a missing key, so the fallback of 7 no longer applies.
    prefs.SetInt("Plays", 0);
    EXPECT_TRUE(prefs.HasKey("Plays"));
    EXPECT_EQ(prefs.GetInt("Plays", 7), 0);
}

TEST_F(PreferencesTest, DeletionsReachTheFile) {
    Preferences prefs(file);
    prefs.SetInt("A", 1);
    prefs.SetInt("B", 2);
    prefs.DeleteKey("A");
    {
        // Opened while the first store is still alive, which shows that the deletion was written
        // at once and not on destruction.
        Preferences reloaded(file);
        EXPECT_FALSE(reloaded.HasKey("A"));
        EXPECT_EQ(reloaded.GetInt("B"), 2);
    }
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("B"));
    EXPECT_EQ(prefs.LastError(), "");
    EXPECT_FALSE(Preferences(file).HasKey("B"));
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // Broken JSON, a top level that is no object, values that are no integers, and numbers one
    // past either end of int. One bad value condemns the whole file, even beside a good "A". The
    // last entry gives its length because it contains a zero byte.
    const std::string damaged[] = {
        "not json",
        "",
        "{\"A\": 1",
        "[1, 2]",
        "7",
        "{\"A\": \"1\"}",
        "{\"A\": 1.5}",
        "{\"A\": true}",
        "{\"A\": null}",
        "{\"A\": {\"B\": 1}}",
        "{\"A\": 2147483648}",
        "{\"A\": -2147483649}",
        "{\"A\": 1, \"Bad\": 99999999999999999999}",
        std::string("\xff\xfe\0{", 4),
    };
    fs::path aside = file;
    // Appends to the file name itself, giving "prefs.json.damaged"; the / operator would make it a
    // path below the file.
    aside += ".damaged";
    for (const auto& contents : damaged) {
        SCOPED_TRACE(contents);
        ASSERT_TRUE(WriteFileAtomic(file, contents));
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("A"));
        EXPECT_NE(prefs.LastError().find(file.string()), std::string::npos) << prefs.LastError();
        // Moved, not copied: the original name is free again. Each round also replaces the copy
        // set aside by the round before.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadFile(aside), contents);

        prefs.SetInt("A", 5);
        EXPECT_EQ(prefs.LastError(), "");
        EXPECT_EQ(Preferences(file).GetInt("A"), 5);
        // Saving the new store must leave the damaged copy untouched.
        EXPECT_EQ(ReadFile(aside), contents);
    }
}

TEST_F(PreferencesTest, WriteFailureKeepsTheValueAndRecovers) {
    // A regular file stands where the folder should be, so nothing can be created below it,
    // whatever the user's permissions.
    ASSERT_TRUE(WriteFileAtomic(folder / "blocker", "not a folder"));
    const fs::path blocked = folder / "blocker" / "prefs.json";
    Preferences prefs(blocked);
    prefs.SetInt("A", 5);
    EXPECT_EQ(prefs.GetInt("A"), 5);
    EXPECT_NE(prefs.LastError().find(blocked.string()), std::string::npos) << prefs.LastError();

    fs::remove(folder / "blocker");
    // Saving B writes the whole store, so the earlier A reaches the disk too. The folder is gone
    // by now, so the write has to create it.
    prefs.SetInt("B", 6);
    EXPECT_EQ(prefs.LastError(), "");
    Preferences reloaded(blocked);
    EXPECT_EQ(reloaded.GetInt("A"), 5);
    EXPECT_EQ(reloaded.GetInt("B"), 6);
}

// Opening a FIFO for reading waits for a writer, which would hold the game before its first frame.
TEST_F(PreferencesTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    Preferences prefs(file);
    EXPECT_NE(prefs.LastError().find("not a regular file"), std::string::npos) << prefs.LastError();
    prefs.SetInt("A", 1);
    EXPECT_EQ(Preferences(file).GetInt("A"), 1);
    fs::path aside = file;
    // The FIFO itself was renamed, and a regular file has taken its place.
    EXPECT_TRUE(fs::is_fifo(aside += ".damaged"));
}

TEST_F(PreferencesTest, AFailingWriteIsReportedOnceUntilOneSucceeds) {
    ASSERT_TRUE(WriteFileAtomic(folder / "blocker", "not a folder"));
    World world(WorldConfig{folder, folder / "blocker"});
    std::vector<std::string> errors;
    world.logSink = [&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    };
    world.prefs.SetInt("A", 1);
    world.prefs.SetInt("B", 2);
    world.prefs.DeleteKey("A");
    // Three failed writes in a row, two sets and a deletion, give one message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("could not save " + (folder / "blocker" / "preferences.json").string()))
        << errors[0];

    fs::remove(folder / "blocker");
    // This write succeeds, which adds no line but arms the report again for the next failure.
    world.prefs.SetInt("C", 3);
    EXPECT_EQ(errors.size(), 1u);
    // By now this is a folder holding the saved preferences, so it takes remove_all to make room
    // for the blocking file.
    fs::remove_all(folder / "blocker");
    ASSERT_TRUE(WriteFileAtomic(folder / "blocker", "not a folder again"));
    world.prefs.SetInt("D", 4);
    EXPECT_EQ(errors.size(), 2u) << "a new failure after a success is told again";
}

}  // namespace
}  // namespace stepstone
