/*
 * Checks the two shipped JSON files against each other and against the identifiers the game
 * declares, then the reader's behaviour on small files written by the tests. The shipped-file
 * tests go from a field name, through the configuration's id for it, to the catalog entry carrying
 * that id. Further tests feed faulty and valid text to ReadServicesConfig and look at the error or
 * the resulting values. The last one goes a level up to OpenOnline and checks that a refused
 * configuration leaves no HTTP or games client behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/online/Online.h"
#include "services/GPGSIds.h"
#include "tests/OnlineFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;
// The shipped-file tests read the real assets, so editing those JSON files can fail them without a
// code change.
const fs::path kAssets = STEPSTONE_ASSET_DIR;

// Every identifier the game reports is configured and offered by the shipped local service.
TEST(ServicesConfigTest, ShippedFilesAgree) {
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(kAssets / "services.json", config, &error)) << error;
    GamesCatalog catalog;
    ASSERT_TRUE(ReadGamesCatalog(kAssets / "games-service.json", catalog, &error)) << error;

    ClassBuilder<GPGSIds> names;
    // Reflection fills the list of field names, and those names double as the keys of
    // gamesServiceIds in the loop below.
    GPGSIds::Reflect(names);
    ASSERT_EQ(names.fields.size(), 29u);
    // Achievements and leaderboards share one set, so an id used twice counts once: 29 entries
    // with one repeat would give 28 and fail the size check.
    std::set<std::string> offered;
    for (const auto& a : catalog.achievements) offered.insert(a.id);
    for (const auto& b : catalog.leaderboards) offered.insert(b.id);
    EXPECT_EQ(offered.size(), 29u);
    for (const FieldInfo& field : names.fields) {
        // Stops the test on a missing key, because the lookup on the next line needs it to be
        // present.
        ASSERT_TRUE(config.gamesServiceIds.contains(field.name)) << field.name;
        const std::string id = config.gamesServiceIds.at(field.name);
        EXPECT_EQ(id.size(), 18u) << field.name;
        EXPECT_TRUE(offered.contains(id)) << field.name << " = " << id;
    }
    for (const auto& [key, value] : config.forms) {
        // Only keys with this ending must hold a value starting with "entry."; the other form keys
        // are merely counted.
        if (key.ends_with("Entry")) {
            EXPECT_TRUE(value.starts_with("entry.")) << key;
        }
    }
    EXPECT_EQ(config.forms.size(), 16u);
}

// The play-time achievements say the time their rule asks for (600, 1800, 3600 and 9000 seconds).
TEST(ServicesConfigTest, PlayTimeAchievementsSayTheTimeTheyAskFor) {
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(kAssets / "services.json", config, &error)) << error;
    GamesCatalog catalog;
    ASSERT_TRUE(ReadGamesCatalog(kAssets / "games-service.json", catalog, &error)) << error;
    // The expected text follows the rule's seconds, not the number in the key: 600 / 60 gives 10
    // minutes for achievement_5_minutes, and 9000 / 3600 gives 2.5 hours for achievement_5_hours.
    const struct {
        const char* name;
        const char* description;
    } cases[] = {{"achievement_5_minutes", "Play for 10 minutes."},
                 {"achievement_30_minutes", "Play for 30 minutes."},
                 {"achievement_1_hour", "Play for 1 hour."},
                 {"achievement_5_hours", "Play for two and a half hours."}};
    for (const auto& c : cases) {
        ASSERT_TRUE(config.gamesServiceIds.contains(c.name)) << c.name;
        const std::string id = config.gamesServiceIds.at(c.name);
        const auto found = std::find_if(catalog.achievements.begin(), catalog.achievements.end(),
                                        [&](const auto& a) { return a.id == id; });
        // Must stay fatal, since the next line dereferences the iterator.
        ASSERT_NE(found, catalog.achievements.end()) << c.name;
        EXPECT_EQ(found->description, c.description) << c.name;
    }
}

TEST(ServicesConfigTest, ErrorsNameTheFileAndTheField) {
    const struct {
        std::string text;
        // A fragment of the expected error, not the whole of it. Nested fields are named by a
        // dotted path such as 'http.retries', and the last case's 2u << 20 makes a text of
        // 2,097,152 characters to pass the size limit.
        const char* message;
    } cases[] = {
        {R"({"remoteConfig": "http://config.example.com/"})", "field 'remoteConfig': plain http://"},
        {R"({"analyticsCollector": "ftp://x"})", "field 'analyticsCollector': only https://"},
        {R"({"storePage": 3})", "field 'storePage': expected text"},
        {R"({"forms": {"emailForm": 1}})", "field 'forms.emailForm': expected text"},
        {R"({"forms": {"progressAll": "http://forms.example.com/"}})",
         "field 'forms.progressAll': plain http://"},
        {R"({"GPGSIds": []})", "field 'GPGSIds': expected an object"},
        {R"({"http": {"timeoutSeconds": 0}})", "field 'http.timeoutSeconds': expected seconds"},
        {R"({"http": {"maxResponseBytes": -1}})", "field 'http.maxResponseBytes'"},
        {R"({"http": {"retries": 3}})", "field 'http.retries': unknown field"},
        {R"({"remoteconfig": ""})", "field 'remoteconfig': unknown field"},
        {R"({"localPlayerName": ""})", "field 'localPlayerName'"},
        {R"({"messageAccount": 7})", "field 'messageAccount': expected text"},
        {"{", "not valid JSON"},
        {"[1, 2]", "expected a JSON object, got array"},
        {R"({"storePage": ")" + std::string(2u << 20, 'x') + R"("})", "too large"},
    };
    const fs::path file = test::FreshFolder("config") / "online.json";
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read; opening it again truncates the previous case.
        std::ofstream(file) << c.text;
        ServicesConfig config;
        std::string error;
        EXPECT_FALSE(ReadServicesConfig(file, config, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the error begin with the bare file name, without its folder.
        EXPECT_EQ(error.rfind("online.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ServicesConfigTest, ValuesAreRead) {
    const fs::path file = test::FreshFolder("config") / "online.json";
    std::ofstream(file) << R"(// comments are allowed
        {"remoteConfig": "http://127.0.0.1:9000/config", "storePage": "https://store.example.com/x",
         "localPlayerName": "Ada", "messageAccount": "Varnholt",
         "http": {"timeoutSeconds": 2.5, "maxResponseBytes": 4096}})";
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(file, config, &error)) << error;
    EXPECT_EQ(config.remoteConfig, "http://127.0.0.1:9000/config");
    EXPECT_EQ(config.storePage, "https://store.example.com/x");
    EXPECT_EQ(config.localPlayerName, "Ada");
    EXPECT_EQ(config.messageAccount, "Varnholt");
    EXPECT_DOUBLE_EQ(config.http.timeoutSeconds, 2.5);
    EXPECT_EQ(config.http.maxResponseBytes, 4096u);
    // A field absent from the file is no error and stays empty.
    EXPECT_TRUE(config.analyticsCollector.empty());
}

class OpenOnlineTest : public test::RuntimeTest {};

TEST_F(OpenOnlineTest, ShippedClientsOpenAndABadFileOpensNone) {
    const fs::path data = test::FreshFolder("online");
    Online online;
    std::string error;
    // Fatal on failure, because the device client is dereferenced below.
    ASSERT_TRUE(OpenOnline(online, {kAssets / "services.json", kAssets, data, "1.0", {}}, nullptr, &error))
        << error;
    EXPECT_TRUE(online.http && online.device && online.games && online.analytics && online.remoteConfig);
    EXPECT_EQ(online.device->AppVersion(), "1.0");

    // A separate, still empty object, so that clients opened above cannot be mistaken for ones
    // left by the failed call.
    Online broken;
    std::ofstream(data / "bad.json") << R"({"remoteConfig": "http://example.com/"})";
    EXPECT_FALSE(OpenOnline(broken, {data / "bad.json", kAssets, data, "1.0", {}}, nullptr, &error));
    EXPECT_NE(error.find("bad.json: field 'remoteConfig'"), std::string::npos) << error;
    EXPECT_FALSE(broken.http || broken.games);
}

}  // namespace
}  // namespace stepstone
