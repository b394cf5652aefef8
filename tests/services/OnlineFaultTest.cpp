// The frame loop against a misbehaving server on this machine: whatever the answer, the fetch ends once
// with nothing shown, nothing is sent again, and an endless answer is cut off at the size limit. Each case
// prints its longest frame (no timing is asserted).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/online/Online.h"
#include "platform/online/curl/CurlHttp.h"
#include "platform/online/headless/HeadlessDevice.h"
#include "services/RemoteConfigSetup.h"
#include "tests/LoopbackServer.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using Shape = test::LoopbackServer::Shape;

// Uses the real curl client against a loopback server, with limits small enough that a silent or
// endless answer ends within the test.
class OnlineFaultTest : public test::RuntimeTest {
  protected:
    OnlineFaultTest() {
        world.online.device = std::make_unique<HeadlessDevice>();
        HttpLimits limits;
        // Half a second bounds the case that never answers, and the 64 KiB below bounds the one
        // that never stops.
        limits.timeoutSeconds = 0.5;
        limits.connectTimeoutSeconds = 0.5;
        limits.maxResponseBytes = 64u << 10;
        auto curl = std::make_unique<CurlHttp>(limits);
        http = curl.get();
        world.online.http = std::move(curl);
    }

    HttpClient* http = nullptr;
};

TEST_F(OnlineFaultTest, BrokenAnswersEndTheFetchOnceAndTheFramesGoOn) {
    // Most bodies ask for the info panel, so accepting one by mistake would show. The status 500
    // case has a perfectly valid body: only its status can make the client refuse it.
    const struct {
        const char* name;
        test::LoopbackServer::Reply reply;
    } cases[] = {
        {"no answer", {200, R"({"info": true})", "application/json", true, Shape::Whole}},
        {"status 500", {500, R"({"info": true})", "application/json", false, Shape::Whole}},
        {"cut short", {200, R"({"info": true, "infotext": "a)", "application/json", false, Shape::CutShort}},
        {"endless", {200, std::string(64u << 10, ' '), "application/json", false, Shape::Endless}},
        {"not http", {200, "hello\r\n\r\n", "text/plain", false, Shape::Garbage}},
        {"not json", {200, R"({"info": tr)", "application/json", false, Shape::Whole}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackServer server;
        server.SetReply(c.reply);
        // Each case gets a data folder of its own, so no answer kept by another case could turn
        // the expected Default origin into Cached.
        auto client = std::make_unique<HttpRemoteConfig>(http, server.Url("/config"),
                                                         world.PersistentDataPath() / c.name);
        std::vector<ConfigOrigin> origins;
        // Every completion is collected, not just the latest, so a fetch that ended twice would
        // leave two entries.
        client->OnFetchCompleted([&](const ConfigResponse& r) { origins.push_back(r.requestOrigin); });
        world.online.remoteConfig = std::move(client);

        SceneObject* screen = world.CreateObject("RemoteConfig");
        auto* setup = screen->AddComponent<RemoteConfigSetup>();
        setup->infoPanel = world.CreateObject("InfoPanel", screen);
        setup->infoPanel->SetActive(false);

        double longest = 0;
        int frames = 0;
        const auto frame = [&] {
            // Only the step is timed. The sleep after it stays out of the figure and gives the
            // server time to work; at 1 ms or more a frame, the 5000 frames allowed last at least
            // five seconds, ten times the timeout.
            const auto start = std::chrono::steady_clock::now();
            world.Step(1.0f / 60);
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        while (origins.empty() && frames < 5000) frame();
        // Thirty more frames after the fetch has ended give a retry or a second completion the
        // chance to show itself.
        for (int i = 0; i < 30; ++i) frame();
        std::printf("[ fault    ] %-10s longest frame %.2f ms over %d frames; %zu bytes sent\n", c.name,
                    longest, frames, server.BytesSent());

        EXPECT_EQ(origins, std::vector{ConfigOrigin::Default});
        EXPECT_FALSE(setup->infoPanel->ActiveSelf());
        EXPECT_EQ(server.Requests().size(), 1u) << "nothing is sent again";
        EXPECT_EQ(http->InFlight(), 0u);
        // The bound is far above the 64 KiB limit because the server counts what it sends, and
        // network buffers can take in data the client never reads.
        EXPECT_LT(server.BytesSent(), 16u << 20) << "the client stops reading at its limit";
        // The screen goes before the next case installs another client and creates its own object
        // of the same name.
        world.Destroy(screen);
        world.Step(1.0f / 60);
        server.Release();
    }
}

}  // namespace
}  // namespace stepstone
