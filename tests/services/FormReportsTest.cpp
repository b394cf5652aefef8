/*
 * Sends progress and feedback texts through GoogleFormProgress and checks the form posts that come
 * out: address, single encoded field, and when no post may be made at all. The recording HTTP
 * client keeps a request open until it is answered or released, which lets the tests follow one
 * across scene changes and the destruction of its reporter. The fixture's reporter is also the
 * shared instance, so a test that wants another has to reset that first.
 */
#include <gtest/gtest.h>

#include "platform/online/Online.h"
#include "services/GoogleFormProgress.h"
#include "tests/OnlineFixture.h"

namespace stepstone {
namespace {

class FormReportsTest : public test::OnlineTest {
  protected:
    // The endpoints are set before the reporter is added, because adding one also checks the
    // section: the last test gets its error from that step alone.
    FormReportsTest() {
        world.online.config.forms = {
            {"feedbackForm", "https://forms.example.com/feedback/formResponse"},
            {"feedbackEntry", "entry.1135152320"},
            {"progress2Form", "https://forms.example.com/p2/formResponse"},
            {"progress2Entry", "entry.2083397585"},
            {"progressAll", "https://forms.example.com/all/formResponse"},
            {"progressAllEntry", "entry.647397296"},
            {"playingEntry", "entry.1896995890"}};  // no playing endpoint: that kind is not sent
        forms = Add<GoogleFormProgress>("Forms");
    }
    GoogleFormProgress* forms = nullptr;
};

TEST_F(FormReportsTest, ChapterReportSendsOnePostPerKindWithOneField) {
    forms->SubmitForm(FormType::Progress2, "Ada 3 / 2");
    forms->SubmitForm(FormType::All, "3 / 2");
    ASSERT_EQ(http->sent.size(), 2u);
    const HttpRequest& chapter = http->sent[0].request;
    EXPECT_EQ(chapter.method, "POST");
    EXPECT_EQ(chapter.url, "https://forms.example.com/p2/formResponse");
    EXPECT_EQ(chapter.contentType, "application/x-www-form-urlencoded");
    // The value is percent-encoded, with a space as %20 and not as a plus sign: "Ada 3 / 2"
    // becomes Ada%203%20%2F%202.
    EXPECT_EQ(chapter.body, "entry.2083397585=Ada%203%20%2F%202");
    EXPECT_EQ(http->sent[1].request.url, "https://forms.example.com/all/formResponse");
    EXPECT_EQ(http->sent[1].request.body, "entry.647397296=3%20%2F%202");
}

TEST_F(FormReportsTest, NothingIsSentOfflineForUnsetEndpointsOrUnknownKinds) {
    device->reachable = false;
    forms->SubmitForm(FormType::Feedback, "offline");
    device->reachable = true;
    forms->SubmitForm(FormType::Playing, "FIRST");        // key set, endpoint not
    forms->SubmitForm(FormType::Email, "a@example.com");  // neither set
    // Numbers that stand for no kind must be dropped quietly, below the range as well as above it.
    forms->SubmitForm(static_cast<FormType>(8), "x");
    forms->SubmitForm(static_cast<FormType>(-1), "x");
    EXPECT_TRUE(http->sent.empty());
    // Feedback has both its endpoint and its entry, so the missing device is the only thing left
    // to hold this report back.
    world.online.device.reset();
    forms->SubmitForm(FormType::Feedback, "no device");
    EXPECT_TRUE(http->sent.empty());
}

TEST_F(FormReportsTest, ReportInFlightSurvivesSceneChangesAndIsReleasedOnlyByItsObject) {
    forms->SubmitForm(FormType::Feedback, "Line one\nLine two ü");
    world.LoadScene("Empty");
    Frames(5);
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_TRUE(http->sent[0].open) << "the scene change did not cancel the report";
    EXPECT_EQ(http->InFlight(), 1u);
    // Encoding works on UTF-8 bytes: the line break is %0A, and the one letter ü takes two bytes,
    // %C3%BC.
    EXPECT_EQ(http->sent[0].request.body, "entry.1135152320=Line%20one%0ALine%20two%20%C3%BC");

    // The answer is not examined; the routine simply ends.
    http->AnswerAll({true, 500, "server error", ""});
    Frames(2);
    EXPECT_EQ(http->InFlight(), 0u);

    forms->SubmitForm(FormType::Feedback, "second");
    // Destroying the owner, unlike loading a scene, must close the request that is still waiting;
    // the frame after it lets the removal take effect.
    world.Destroy(&forms->Owner());
    Frames(1);
    EXPECT_FALSE(http->sent.back().open) << "destroying the reporter releases its request";
    EXPECT_EQ(http->InFlight(), 0u);
}

TEST_F(FormReportsTest, SecondCopyYieldsAndBadSectionIsANamedDataError) {
    Add<GoogleFormProgress>("Forms copy");
    Frames(1);
    // The first reporter stays the instance, and the copy's whole object is gone after one frame.
    EXPECT_EQ(GoogleFormProgress::Instance.Get(), forms);
    EXPECT_EQ(world.Find("Forms copy"), nullptr);

    world.online.config.forms = {{"feedbakForm", "https://x.example/formResponse"}};
    // With the old instance still registered, the fresh reporter would yield to it like the copy
    // above.
    GoogleFormProgress::Instance.Reset();
    auto* fresh = Add<GoogleFormProgress>("Forms fresh");
    ASSERT_EQ(errors.size(), 1u);
    // A result of 0 from rfind with start 0 means the message begins with this text; whatever
    // follows it is left open.
    EXPECT_EQ(errors[0].rfind("services.json: field 'forms.feedbakForm': unknown field", 0), 0u) << errors[0];
    fresh->SubmitForm(FormType::Feedback, "x");
    EXPECT_TRUE(http->sent.empty());
}

}  // namespace
}  // namespace stepstone
