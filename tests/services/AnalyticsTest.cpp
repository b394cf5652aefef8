/*
 * Runs level events through the reporter component into a LocalAnalytics and reads back both
 * places they can land: a file with one JSON object per line, and the posts recorded by the
 * fixture's HTTP client. A test puts its analytics into world.online before it logs, then compares
 * what was written with what was sent. The last test needs neither and looks only at the log lines
 * of the push handlers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/online/Online.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseEvents.h"
#include "tests/OnlineFixture.h"

namespace stepstone {
namespace {

class AnalyticsTest : public test::OnlineTest {
  protected:
    // The parser throws on malformed JSON, so half a line let through by the reader would fail the
    // test here instead of being counted as an event.
    std::vector<nlohmann::json> Recorded() const {
        std::vector<nlohmann::json> events;
        for (const std::string& line : LocalAnalytics::Recorded(file))
            events.push_back(nlohmann::json::parse(line));
        return events;
    }
    std::filesystem::path file = test::FreshFolder("analytics") / "analytics.jsonl";
};

TEST_F(AnalyticsTest, LevelEventsAreRecordedAndPostedToTheCollector) {
    world.online.analytics =
        std::make_unique<LocalAnalytics>(file, http, "https://collect.example.com/events");
    auto* events = Add<FirebaseEvents>("Events");
    events->LevelEvent(2, 3);
    events->LevelEvent(4, 10);

    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    // The first argument becomes part of the event name and the second its parameter:
    // LevelEvent(2, 3) gives "journey2" with level 3.
    EXPECT_EQ(recorded[0]["event"], "journey2");
    EXPECT_EQ(recorded[0]["parameters"], nlohmann::json({{"level", 3}}));
    EXPECT_EQ(recorded[1]["event"], "journey4");
    EXPECT_EQ(recorded[1]["parameters"]["level"], 10);
    EXPECT_TRUE(recorded[0]["time"].get<std::string>().ends_with("Z"));

    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(http->sent[0].request.url, "https://collect.example.com/events");
    EXPECT_EQ(http->sent[0].request.contentType, "application/json");
    // The post carries the same object as the file, its time included, so one event must be
    // stamped once and not separately for each destination.
    EXPECT_EQ(nlohmann::json::parse(http->sent[0].request.body), recorded[0]);
}

TEST_F(AnalyticsTest, WithoutACollectorEventsAreOnlyRecorded) {
    world.online.analytics = std::make_unique<LocalAnalytics>(file, http, "");
    Add<FirebaseEvents>("Events")->LevelEvent(1, 1);
    EXPECT_EQ(Recorded().size(), 1u);
    EXPECT_TRUE(http->sent.empty());
}

// A crash in the middle of an event's line leaves it torn: the reader skips it, and the next event still
// lands on a line of its own.
TEST_F(AnalyticsTest, ATornLineIsSkippedAndTheNextEventStandsAlone) {
    world.online.analytics = std::make_unique<LocalAnalytics>(file, http, "");
    auto* events = Add<FirebaseEvents>("Events");
    events->LevelEvent(1, 2);
    const std::string whole = ReadFile(file).value_or("");
    // The file now holds one complete line followed by the first half of the same line, with no
    // line end after it.
    ASSERT_TRUE(WriteFileAtomic(file, whole + whole.substr(0, whole.size() / 2)));
    EXPECT_EQ(Recorded().size(), 1u);

    events->LevelEvent(1, 3);
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["parameters"]["level"], 2);
    EXPECT_EQ(recorded[1]["parameters"]["level"], 3);
}

TEST_F(AnalyticsTest, PushHandlersLogUnderTheTokenMarker) {
    auto* manager = Add<FirebaseAnalyticsManager>("Messaging");
    manager->OnTokenRecieved("sender", std::string("abc123"));
    manager->OnMessageRecieved("sender", std::string("hello"));
    // A missing token still logs the marker, with nothing after it.
    manager->OnTokenRecieved("sender", std::nullopt);
    EXPECT_EQ(infos,
              (std::vector<std::string>{"=====TOKEN RECEIVED======abc123", "=====TOKEN RECEIVED======hello",
                                        "=====TOKEN RECEIVED======"}));
}

}  // namespace
}  // namespace stepstone
