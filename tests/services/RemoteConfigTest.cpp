// The remote settings: the shipped client (its kept answer and installation id), the starter, and the
// update and info panels of the shipped menu scene, pressed by name.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "flow/DataManager.h"
#include "flow/SaveSystem.h"
#include "platform/core/Files.h"
#include "platform/online/curl/CurlHttp.h"
#include "platform/ui/UI.h"
#include "services/PlayServicesInit.h"
#include "services/RemoteConfigInit.h"
#include "services/RemoteConfigSetup.h"
#include "tests/GameFixture.h"
#include "tests/LoopbackServer.h"
#include "tests/OnlineFixture.h"

namespace stepstone {
namespace {

using nlohmann::json;

constexpr const char* kStore = "https://store.example.com/stepstone";
constexpr const char* kAddress = "https://config.example.com/settings";

// One start of the game over a data folder that outlives it, with recorded HTTP and the menu scene.
class RemoteConfigTest : public ::testing::Test {
  protected:
    RemoteConfigTest() : folder(test::FreshFolder("data")) { Launch(); }

    void Launch() {
        game.reset();
        game = std::make_unique<test::GameWorld>(test::GameAssets(), folder);
        Online& online = world().online;
        auto recording = std::make_unique<RecordingHttp>();
        http = recording.get();
        online.http = std::move(recording);
        auto headless = std::make_unique<HeadlessDevice>();
        device = headless.get();
        online.device = std::move(headless);
        auto client = std::make_unique<HttpRemoteConfig>(http, kAddress, folder);
        config = client.get();
        online.remoteConfig = std::move(client);
        online.config.storePage = kStore;
        world().prefs.SetInt("PRIVACY", 1);  // keeps the first-visit info screen away
        SceneObject* managers = world().CreateObject("DataManager");
        managers->AddComponent<DataManager>();
        managers->AddComponent<SaveSystem>();
    }
    void OpenMenu() {
        ASSERT_TRUE(world().LoadSceneNow("MenuScene")) << world().LastError();
        game->Frames(1);
    }
    // Runs frames until the menu's fetch is on the wire, then answers it.
    void Answer(const HttpResponse& response) {
        for (int i = 0; i < 5 && http->InFlight() == 0; ++i) game->Frames(1);
        ASSERT_EQ(http->InFlight(), 1u);
        http->AnswerAll(response);
        game->Frames(1);
    }

    World& world() { return game->world; }
    bool Shown(const std::string& path) { return world().Find(path) != nullptr; }
    std::string Label(const std::string& path) {
        SceneObject* object = world().Find(path);
        return object ? world().strings.Resolve(object->GetComponent<Text>()->text) : "(hidden)";
    }
    bool Press(const std::string& path) {
        SceneObject* object = world().Find(path);
        return object && object->GetComponent<Button>()->Press();
    }
    // u = update panel, s = its skip button, i = info panel
    std::string Panels() {
        std::string shown;
        if (Shown("RemoteConfig/UpdatePanel")) shown += "u";
        if (Shown("RemoteConfig/UpdatePanel/Box/SkipButton")) shown += "s";
        if (Shown("RemoteConfig/InfoPanel")) shown += "i";
        return shown;
    }

    std::filesystem::path folder;
    std::unique_ptr<test::GameWorld> game;
    RecordingHttp* http = nullptr;
    HeadlessDevice* device = nullptr;
    HttpRemoteConfig* config = nullptr;
};

constexpr const char* kUpdateText = "RemoteConfig/UpdatePanel/Box/UpdateText";
constexpr const char* kInfoText = "RemoteConfig/InfoPanel/Box/InfoText";
constexpr const char* kDesignedUpdateText = "A new version of Stepstone\nis ready in the store.";

TEST_F(RemoteConfigTest, RemoteAnswerShowsThePanelsItAsksFor) {
    const struct {
        const char* answer;
        const char* shown;
        const char* updateText;
        const char* infoText;
    } cases[] = {
        {R"({"updateandroid": true, "mustupdateandroid": false, "updatetextandroid": "New!"})", "us", "New!",
         ""},
        {R"({"mustupdateandroid": true, "updatetextandroid": "Please update"})", "u", "Please update", ""},
        {R"({"updateandroid": true, "mustupdateandroid": true})", "u", kDesignedUpdateText, ""},
        {R"({"updateandroid": true, "updatetextandroid": ""})", "us", kDesignedUpdateText, ""},
        {R"({"info": true, "infotext": "Servers down tonight"})", "i", kDesignedUpdateText,
         "Servers down tonight"},
        {R"({"updateandroid": "yes", "info": 1})", "", kDesignedUpdateText, ""},  // wrong types: defaults
        {R"({})", "", kDesignedUpdateText, ""},
    };
    for (const auto& c : cases) {
        OpenMenu();
        Answer({true, 200, c.answer, ""});
        EXPECT_EQ(Panels(), c.shown) << c.answer;
        EXPECT_EQ(world().strings.Resolve(world().FindObjectOfType<RemoteConfigSetup>()->updateText->text),
                  c.updateText)
            << c.answer;
        EXPECT_EQ(world().strings.Resolve(world().FindObjectOfType<RemoteConfigSetup>()->infoText->text),
                  c.infoText)
            << c.answer;
    }
}

TEST_F(RemoteConfigTest, ButtonsHideThePanelsOrOpenTheStorePage) {
    OpenMenu();
    Answer({true, 200, R"({"updateandroid": true, "info": true, "infotext": "Hello"})", ""});
    ASSERT_EQ(Panels(), "usi");
    EXPECT_EQ(Label(kUpdateText), kDesignedUpdateText);
    EXPECT_EQ(Label(kInfoText), "Hello");
    ASSERT_TRUE(Press("RemoteConfig/UpdatePanel/Box/UpdateButton"));
    EXPECT_EQ(device->opened, std::vector<std::string>{kStore});
    EXPECT_EQ(Panels(), "usi") << "the panel stays up after opening the store";
    ASSERT_TRUE(Press("RemoteConfig/UpdatePanel/Box/SkipButton"));
    EXPECT_EQ(Panels(), "i");
    ASSERT_TRUE(Press("RemoteConfig/InfoPanel/Box/ContinueButton"));
    EXPECT_EQ(Panels(), "");

    OpenMenu();  // a skipped update is offered again by the next screen
    Answer({true, 200, R"({"updateandroid": true})", ""});
    EXPECT_EQ(Panels(), "us");
}

// What a later start sees: the answer kept by an earlier one reads as cached, and a cached answer shows
// nothing at a fresh start; with nothing kept, a failure reads as the defaults.
TEST_F(RemoteConfigTest, KeptAnswerIsTheCachedOneOfALaterStart) {
    std::vector<ConfigOrigin> origins;
    const auto listen = [&] {
        config->OnFetchCompleted([&](const ConfigResponse& r) { origins.push_back(r.requestOrigin); });
    };
    listen();
    OpenMenu();
    Answer({false, 0, "", "could not connect"});
    game->Frames(30);
    EXPECT_EQ(http->sent.size(), 1u) << "one fetch per screen, no retry";
    OpenMenu();
    Answer({true, 500, R"({"info": true})", ""});
    EXPECT_EQ(origins, (std::vector{ConfigOrigin::Default, ConfigOrigin::Default}));
    OpenMenu();
    Answer({true, 200, R"({"info": true, "infotext": "Kept"})", ""});
    ASSERT_EQ(Panels(), "i");

    Launch();
    origins.clear();
    listen();
    OpenMenu();
    Answer({false, 0, "", "timed out"});
    EXPECT_EQ(origins, (std::vector{ConfigOrigin::Cached}));
    EXPECT_EQ(Panels(), "i") << "a failed fetch shows what the kept answer asks for";
    EXPECT_EQ(Label(kInfoText), "Kept");

    // A changed answer replaces the kept one.
    OpenMenu();
    Answer({true, 200, R"({"updateandroid": true})", ""});
    Launch();
    OpenMenu();
    Answer({false, 0, "", "timed out"});
    EXPECT_EQ(Panels(), "us");

    // A damaged kept answer is no answer.
    ASSERT_TRUE(WriteFileAtomic(folder / HttpRemoteConfig::kAnswerFile, "{\"info\": tr"));
    Launch();
    origins.clear();
    listen();
    OpenMenu();
    Answer({true, 200, "not json", ""});
    EXPECT_EQ(origins, (std::vector{ConfigOrigin::Default}));
    EXPECT_FALSE(config->GetBool("info", false));
}

// The kept answer is read with the bound of the answer it was: anything larger cannot have come from the
// service, and reading it would cost every start its time and memory.
TEST_F(RemoteConfigTest, AKeptAnswerLargerThanAnyAnswerIsNotRead) {
    const std::size_t limit = HttpLimits{}.maxResponseBytes;
    const std::string start = R"({"info": true, "pad": ")", end = R"("})";
    for (const std::size_t size : {limit, limit + 1}) {
        const std::string kept = start + std::string(size - start.size() - end.size(), 'x') + end;
        ASSERT_TRUE(WriteFileAtomic(folder / HttpRemoteConfig::kAnswerFile, kept));
        const HttpRemoteConfig started(nullptr, "", folder);
        EXPECT_EQ(started.GetBool("info", false), kept.size() <= limit) << kept.size();
    }
}

// Compared with the kept answer, a deeply nested one would overflow the stack.
TEST_F(RemoteConfigTest, ANestedAnswerIsRefusedBeforeItIsCompared) {
    constexpr int kDepth = 200000;
    std::string nested;
    for (int i = 0; i < kDepth; ++i) nested += "{\"a\":";
    nested += "1" + std::string(kDepth, '}');
    std::vector<ConfigOrigin> origins;
    config->OnFetchCompleted([&](const ConfigResponse& r) { origins.push_back(r.requestOrigin); });
    for (int fetch = 0; fetch < 2; ++fetch) {
        OpenMenu();
        Answer({true, 200, nested, ""});
    }
    EXPECT_EQ(origins, (std::vector{ConfigOrigin::Default, ConfigOrigin::Default}));
    EXPECT_FALSE(std::filesystem::exists(folder / HttpRemoteConfig::kAnswerFile));
}

TEST_F(RemoteConfigTest, NoFetchWithoutANetworkOrAnAddress) {
    device->reachable = false;
    OpenMenu();
    game->Frames(5);
    EXPECT_TRUE(http->sent.empty());

    device->reachable = true;
    auto off = std::make_unique<HttpRemoteConfig>(http, "", folder);
    std::optional<ConfigOrigin> origin;
    off->OnFetchCompleted([&](const ConfigResponse& r) { origin = r.requestOrigin; });
    world().online.remoteConfig = std::move(off);
    OpenMenu();
    game->Frames(5);
    EXPECT_TRUE(http->sent.empty());
    EXPECT_EQ(origin, ConfigOrigin::Default);
}

TEST_F(RemoteConfigTest, FetchCarriesTheAttributesAndTheInstallationButNoUserIdWhenSignedOut) {
    OpenMenu();
    game->Frames(4);
    ASSERT_EQ(http->sent.size(), 1u);
    const HttpRequest& fetch = http->sent[0].request;
    EXPECT_EQ(fetch.method, "POST");
    EXPECT_EQ(fetch.url, kAddress);
    const json body = json::parse(fetch.body);
    EXPECT_EQ(body["userAttributes"], json::object());
    EXPECT_EQ(body["appAttributes"], json::parse(R"({"googlePlayString": null, "ID": 0})"));
    EXPECT_FALSE(body.contains("customUserId"));
    EXPECT_EQ(body["installationId"], config->InstallationId());
    EXPECT_EQ(config->InstallationId().size(), 32u);
}

TEST_F(RemoteConfigTest, FetchCarriesTheGamesServiceNameWhenSignedIn) {
    GamesCatalog catalog;
    auto games = std::make_unique<LocalGamesService>(folder / "games.sqlite", catalog, "Ada");
    games->Authenticate(nullptr);
    world().online.games = std::move(games);
    OpenMenu();
    game->Frames(4);
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(json::parse(http->sent[0].request.body)["customUserId"], "Ada");
}

// The installation id is made once and kept; a later start signs in as the same installation, and a
// damaged id is replaced.
TEST_F(RemoteConfigTest, AnonymousSignInKeepsOneInstallationId) {
    EXPECT_FALSE(config->IsSignedIn());
    config->SignInAnonymously(nullptr);
    const std::string first = config->InstallationId();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(ReadFile(folder / HttpRemoteConfig::kInstallationFile), first);

    Launch();
    EXPECT_FALSE(config->IsSignedIn()) << "signed in only once asked";
    bool signedIn = false;
    config->SignInAnonymously([&](bool ok) { signedIn = ok; });
    game->Frames(1);
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(config->InstallationId(), first);

    ASSERT_TRUE(WriteFileAtomic(folder / HttpRemoteConfig::kInstallationFile, "../../etc"));
    Launch();
    config->SignInAnonymously(nullptr);
    EXPECT_EQ(config->InstallationId().size(), 32u);
    EXPECT_NE(config->InstallationId(), first);

    // Where no id can be kept, the sign-in fails rather than be another installation at every start.
    ASSERT_TRUE(WriteFileAtomic(folder / "a file", "x"));
    HttpRemoteConfig nowhere(http, kAddress, folder / "a file");
    std::optional<bool> result;
    nowhere.SignInAnonymously([&](bool ok) { result = ok; });
    nowhere.Pump();
    EXPECT_EQ(result, false);
    EXPECT_FALSE(nowhere.IsSignedIn());
}

TEST_F(RemoteConfigTest, StarterSignsInAnonymouslyThenRemovesItself) {
    world().CreateObject("RemoteConfigInit")->AddComponent<RemoteConfigInit>();
    world().LoadScene("MenuScene");  // it survives scene loads while it works
    game->Frames(4);
    EXPECT_TRUE(config->IsSignedIn());
    EXPECT_EQ(world().Find("RemoteConfigInit"), nullptr);

    device->reachable = false;
    world().CreateObject("Offline starter")->AddComponent<RemoteConfigInit>();
    game->Frames(2);
    EXPECT_EQ(world().Find("Offline starter"), nullptr);
}

// The whole way: the shipped HTTP client, a fetched answer from a server on this machine.
TEST(RemoteConfigLoopbackTest, FetchedValuesAreRead) {
    test::LoopbackServer server;
    server.SetReply(
        {200, R"({"info": true, "infotext": "Hello from the server"})", "application/json", false});
    CurlHttp http;
    HttpRemoteConfig config(&http, server.Url("/config"), test::FreshFolder("data"));
    std::optional<ConfigOrigin> origin;
    config.OnFetchCompleted([&](const ConfigResponse& r) { origin = r.requestOrigin; });
    config.FetchConfigs(json::object(), json::object());
    for (int frame = 0; frame < 3000 && !origin; ++frame) {
        http.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(origin, ConfigOrigin::Remote);
    EXPECT_TRUE(config.GetBool("info", false));
    EXPECT_EQ(config.GetString("infotext", ""), "Hello from the server");
    EXPECT_EQ(config.GetString("missing", "fallback"), "fallback");
}

}  // namespace
}  // namespace stepstone
