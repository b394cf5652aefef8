/*
 * Follows remote settings from the HTTP answer to the panels a player sees. The fixture puts an
 * HttpRemoteConfig over the recorded HTTP client; a test adds a setup screen with hidden panels,
 * runs frames until its fetch is sent, answers it by hand and reads which panels came up. Other
 * tests inspect the request itself for the user id it carries, signed in or not. The last test
 * drops the world and lets the real client talk to a loopback server, pumping it until the fetch
 * completes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "LoopbackServer.h"
#include "OnlineFixture.h"
#include "platform/curl/CurlHttp.h"
#include "services/RemoteConfigInit.h"
#include "services/RemoteConfigSetup.h"

namespace stepstone {
namespace {

using nlohmann::json;

class RemoteConfigTest : public test::OnlineTest {
  protected:
    RemoteConfigTest() {
        // The base constructor has already run, so `http` is set; world.online owns that client.
        // The raw `config` is taken before the move, which empties `client`.
        auto client = std::make_unique<HttpRemoteConfig>(http, "https://config.example.com/settings");
        config = client.get();
        world.online.remoteConfig = std::move(client);
        world.online.config.storePage = "https://store.example.com/stepstone";
    }

    // The screen with its panels, all hidden, as the scene data would build it.
    RemoteConfigSetup* Screen() {
        auto* setup = Add<RemoteConfigSetup>("RemoteConfig");
        // The first pair is spelled out to fix the element type for the braced ones, so all five
        // fields need the same type. The panels start hidden, so a visible one was shown by the
        // answer.
        for (auto [field, name] : {std::pair{&setup->updatePanel, "UpdatePanel"},
                                   {&setup->infoPanel, "InfoPanel"},
                                   {&setup->skipButton, "SkipButton"},
                                   {&setup->updateText, "UpdateText"},
                                   {&setup->infoText, "InfoText"}}) {
            SceneObject* object = world.CreateObject(name);
            object->SetActive(false);
            *field = object;
        }
        return setup;
    }
    static bool Shown(const Ref<SceneObject>& object) { return object && object->ActiveSelf(); }

    // Runs frames until the fetch is on the wire, then answers it.
    void Answer(const HttpResponse& response) {
        // Gives a fetch up to 5 frames to start, then needs exactly one in flight, as AnswerAll()
        // would give the same answer to any other. The last frame lets the screen react.
        for (int i = 0; i < 5 && http->InFlight() == 0; ++i) Frames(1);
        ASSERT_EQ(http->InFlight(), 1u);
        http->AnswerAll(response);
        Frames(1);
    }

    HttpRemoteConfig* config = nullptr;
};

TEST_F(RemoteConfigTest, RemoteAnswerShowsThePanelsItAsksFor) {
    // The update panel opens on either flag, and the skip button joins it when the update is not a
    // must: true with false gives "us", true with true gives "u".
    const struct {
        const char* answer;
        const char* shown;  // u = update panel, s = its skip button, i = info panel
        const char* updateLabel;
        const char* infoLabel;
    } cases[] = {
        {R"({"updateandroid": true, "mustupdateandroid": false, "updatetextandroid": "New!"})", "us", "New!",
         ""},
        {R"({"updateandroid": true, "mustupdateandroid": true})", "u", "", ""},
        {R"({"mustupdateandroid": true, "updatetextandroid": ""})", "u", "", ""},
        {R"({"info": true, "infotext": "Servers down tonight"})", "i", "", "Servers down tonight"},
        {R"({"updateandroid": "yes", "info": 1})", "", "", ""},  // wrong types read as the defaults
        {R"({})", "", "", ""},
    };
    // One config client serves all cases, so each answer must replace the last: at `"info": 1` a
    // leftover true from the case before would show the info panel.
    for (const auto& c : cases) {
        RemoteConfigSetup* setup = Screen();
        Answer({true, 200, c.answer, ""});
        std::string shown;
        if (Shown(setup->updatePanel)) shown += "u";
        if (Shown(setup->skipButton)) shown += "s";
        if (Shown(setup->infoPanel)) shown += "i";
        EXPECT_EQ(shown, c.shown) << c.answer;
        EXPECT_EQ(setup->updateLabel, c.updateLabel) << c.answer;
        EXPECT_EQ(setup->infoLabel, c.infoLabel) << c.answer;
        // Removes the screen and lets a frame pass, so the next case starts with a single one.
        world.Destroy(&setup->Owner());
        Frames(1);
    }
}

TEST_F(RemoteConfigTest, ButtonsHideOrOpenTheStorePage) {
    RemoteConfigSetup* setup = Screen();
    Answer({true, 200, R"({"updateandroid": true, "info": true, "infotext": "x"})", ""});
    ASSERT_TRUE(Shown(setup->updatePanel));
    setup->UpdateClick();
    EXPECT_EQ(device->opened, std::vector<std::string>{"https://store.example.com/stepstone"});
    EXPECT_TRUE(Shown(setup->updatePanel)) << "the panel stays up after opening the store";
    setup->SkipClick();
    EXPECT_FALSE(Shown(setup->updatePanel));
    setup->ContinueClick();
    EXPECT_FALSE(Shown(setup->infoPanel));
}

TEST_F(RemoteConfigTest, FailedOrOfflineFetchesShowNothing) {
    RemoteConfigSetup* first = Screen();
    // The request itself went through here; the 404 status alone makes it a failure.
    Answer({true, 404, "not found", ""});
    EXPECT_FALSE(Shown(first->updatePanel));
    world.Destroy(&first->Owner());

    // A good answer, then a failure: the failure reads as cached and the new screen's flags are all false.
    RemoteConfigSetup* second = Screen();
    Answer({true, 200, R"({"updateandroid": true})", ""});
    EXPECT_TRUE(Shown(second->updatePanel));
    RemoteConfigSetup* third = Screen();
    Answer({false, 0, "", "timed out"});
    EXPECT_FALSE(Shown(third->updatePanel));

    device->reachable = false;
    const std::size_t sent = http->sent.size();
    Screen();
    // As many frames as Answer() allows for a fetch to start, so an unwanted one would be counted.
    Frames(5);
    EXPECT_EQ(http->sent.size(), sent) << "no fetch without a network";
}

TEST_F(RemoteConfigTest, FetchCarriesTheAttributesAndNoUserIdWhenSignedOut) {
    Screen();
    Frames(4);
    ASSERT_EQ(http->sent.size(), 1u);
    const HttpRequest& fetch = http->sent[0].request;
    EXPECT_EQ(fetch.method, "POST");
    EXPECT_EQ(fetch.url, "https://config.example.com/settings");
    const json body = json::parse(fetch.body);
    EXPECT_EQ(body["userAttributes"], json::object());
    EXPECT_EQ(body["appAttributes"], json::parse(R"({"googlePlayString": null, "ID": 0})"));
    EXPECT_TRUE(config->CustomUserId().empty());
    EXPECT_TRUE(body["userId"].get<std::string>().starts_with("anon-")) << "the anonymous sign-in's id";
}

TEST_F(RemoteConfigTest, FetchUsesTheGamesServiceNameWhenSignedIn) {
    LocalGamesService& games = UseLocalGamesService();
    // Signed in before the screen exists, so the name is there when the fetch is built.
    games.Authenticate(nullptr);
    Screen();
    Frames(4);
    EXPECT_EQ(config->CustomUserId(), "Ada");
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(json::parse(http->sent[0].request.body)["userId"], "Ada");
}

TEST_F(RemoteConfigTest, StarterSignsInAnonymouslyThenRemovesItself) {
    Add<RemoteConfigInit>("RemoteConfigInit");
    world.LoadScene("Empty");  // it survives scene loads while it works
    Frames(4);
    EXPECT_TRUE(config->IsSignedIn());
    EXPECT_EQ(world.Find("RemoteConfigInit"), nullptr);

    device->reachable = false;
    Add<RemoteConfigInit>("Offline starter");
    Frames(2);
    EXPECT_EQ(world.Find("Offline starter"), nullptr);
}

// The whole way: the shipped HTTP client, a fetched answer from a server on this machine.
TEST(RemoteConfigLoopbackTest, FetchedValuesAreRead) {
    // Declared first and so destroyed last: the server outlives the client that talks to it.
    test::LoopbackServer server;
    server.SetReply(
        {200, R"({"info": true, "infotext": "Hello from the server"})", "application/json", false});
    CurlHttp http;
    HttpRemoteConfig config(&http, server.Url("/config"));
    std::optional<ConfigOrigin> origin;
    config.OnFetchCompleted([&](const ConfigResponse& r) { origin = r.requestOrigin; });
    config.FetchConfigs(json::object(), json::object());
    // At least 1 ms per round gives the fetch 3 s or more; on a timeout `origin` stays empty and
    // the check below fails.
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
