// The small screens around the menu and the end of the game: the feedback form and its report, the
// rating prompt, the info pages, the outro screen's sign-up, the typewriter, the test-build notice with
// its draggable button, and the one-account message.

#include <gtest/gtest.h>

#include "platform/online/sqlite/LocalGamesService.h"
#include "tests/MenuFixture.h"
#include "ui/FeedbackTest.h"
#include "ui/FeedbackUI.h"
#include "ui/InfoUI.h"
#include "ui/OutroUI.h"
#include "ui/TextTypper.h"

namespace stepstone::test {
namespace {

// Ends in a slash so that the names of parts can be appended, and is also passed alone to mean the
// panel itself. It is a plain pointer, so it has to become a std::string before a literal can be
// added to it.
constexpr const char* kForm = "MenuUI/FeedbackPanel/";

// The helpers build on one another: OpenFeedback goes through OpenPrompt, which launches the game
// first. Whatever a test wants in the world, the device or the progress data is therefore set
// after the helper has run, and references to controls are fetched after it too.
class SmallScreensTest : public MenuSceneTest {
  protected:
    // Signs the player in to the local games service as `name`.
    void SignIn(const std::string& name) {
        // The service gets a database in a fresh folder and an empty catalog, so the name is the
        // only thing that a test brings along.
        auto service =
            std::make_unique<LocalGamesService>(FreshFolder("games") / "games.sqlite", GamesCatalog{}, name);
        // No callback is given; the outcome is read from IsAuthenticated after a frame has run.
        service->Authenticate(nullptr);
        // Ownership passes to the world here and the local pointer is empty afterwards, which is
        // why the check below goes through the world.
        world().online.games = std::move(service);
        game->Frames(1);
        ASSERT_TRUE(world().online.games->IsAuthenticated());
    }
    // The rating prompt, which the menu opens once the player is past level 4.
    void OpenPrompt() {
        Launch();
        world().prefs.SetInt("RATE", 0);  // the prompt comes once per device
        // 5 is the first count past level 4. It is set before the menu opens, because that is when
        // the prompt is decided.
        data->levelCount = 5;
        Open();
        ASSERT_TRUE(Shown("MenuUI/EnjoyGamePanel"));
    }
    // Takes the player's own way to the form: No at the prompt, then the button for giving
    // feedback. A failed assertion in here ends only this helper, so the calling test goes on and
    // may report failures of its own.
    void OpenFeedback() {
        OpenPrompt();
        ASSERT_TRUE(Press("MenuUI/EnjoyGamePanel/Box/NoButton"));
        ASSERT_TRUE(Press("MenuUI/EnjoyGamePanel/GiveFeedbackPanel/Box/FeedbackButton"));
        ASSERT_TRUE(Shown(kForm));
    }
};

TEST_F(SmallScreensTest, FeedbackNeedsTwentyCharactersAndTheNetwork) {
    OpenFeedback();
    InputField& input = Control<InputField>(std::string(kForm) + "Box/Text");
    Button& send = Control<Button>(std::string(kForm) + "Box/SendButton");
    Text& count = Control<Text>(std::string(kForm) + "Box/Count");
    // The order of the steps matters. 19 and 20 characters stand on either side of the limit; the
    // offline step then enters 25 characters but still expects "20 /20", the text left by the step
    // before it; the last step brings the network back and the counter catches up.
    struct Step {
        bool online;
        std::size_t length;
        bool usable, notice;
        const char* count;
        Color colour;
    } steps[] = {
        {true, 7, false, false, "7 /20", Color::Red()},    {true, 19, false, false, "19 /20", Color::Red()},
        {true, 20, true, false, "20 /20", Color::White()}, {false, 25, false, true, "20 /20", Color::White()},
        {true, 25, true, false, "25 /20", Color::White()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.length) + (s.online ? " online" : " offline"));
        // Network and text are both set before the frame runs, so the form judges the two
        // together.
        device->reachable = s.online;
        input.SetText(std::string(s.length, 'x'));
        game->Frames(1);
        EXPECT_EQ(send.interactable, s.usable);
        EXPECT_EQ(Shown(std::string(kForm) + "Box/NoInternet"), s.notice);
        EXPECT_EQ(count.text, s.count) << "offline the counter is left as it was";
        EXPECT_EQ(count.color.r, s.colour.r);
        // Green is the channel that tells white from red; the red channel is full in both colours.
        EXPECT_EQ(count.color.g, s.colour.g);
    }
}

TEST_F(SmallScreensTest, FeedbackReportCarriesThePlayersStateAndTheSignedInName) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        OpenFeedback();
        // Comes after OpenFeedback, whose launch precedes the sign-in. The form is thus already
        // open when the player signs in, and the name must still reach the report.
        if (signedIn) SignIn("Ada");
        device->installer = "com.android.vending";
        device->version = "1.4.2";
        data->levelCount = 6;
        data->chapterCount = 2;
        // The fraction shows that the seconds are cut and not rounded: 125.9 is reported as 125.
        data->timePlayed = 125.9f;
        world().prefs.SetInt("ID", 4242);
        Control<InputField>(std::string(kForm) + "Box/Text").SetText("The ladder is hard to see.");
        game->Frames(1);
        ASSERT_TRUE(Press(std::string(kForm) + "Box/SendButton"));
        // The report is compared as a whole, so its order and line breaks are fixed by this text.
        // The line with the player's name comes last and is left out entirely when nobody is
        // signed in.
        const std::string expected =
            "Installer name: Google PlayVersion: 1.4.2\nLevel: 6\nChapter: 2\nTime: 125\nID: 4242\n\n\n"
            "Feedback: The ladder is hard to see." +
            std::string(signedIn ? "\n Play Services ID: Ada" : "");
        // The text is checked on the form's own field; of the request itself only the number is
        // checked, one for each press of Send.
        EXPECT_EQ(world().FindObjectOfType<FeedbackUI>()->subject, expected);
        EXPECT_EQ(Sent(kFeedbackForm).size(), 1u);
        EXPECT_TRUE(Shown(std::string(kForm) + "ThankYou"));
        EXPECT_EQ(Control<InputField>(std::string(kForm) + "Box/Text").text, "") << "the input is cleared";
        // The thank-you panel lies inside the form, and its button has to close the form as a
        // whole, not just the panel.
        ASSERT_TRUE(Press(std::string(kForm) + "ThankYou/Box/OkButton"));
        EXPECT_FALSE(Shown(kForm));
        EXPECT_TRUE(Shown("MenuUI/MenuPanel")) << "and the menu is back";
    }
    // Installers without a name of their own share one answer, so an unknown package still gives a
    // readable report.
    EXPECT_EQ(FeedbackUI::StoreName("com.amazon.venezia"), "Amazon Appstore");
    EXPECT_EQ(FeedbackUI::StoreName("org.example.unknown"), "Other store");
}

// Every way out of the rating prompt shows the menu again; the store page opens only from Rate.
TEST_F(SmallScreensTest, EveryWayOutOfTheRatingPromptLeadsBackToTheMenu) {
    // The presses are paths below EnjoyGamePanel, made in order. The last one names the case in a
    // failure message, as the first is shared by two of the paths.
    struct Path {
        std::vector<std::string> presses;
        bool storeOpened;
    } paths[] = {
        {{"Box/YesButton", "RatePanel/Box/RateButton"}, true},
        {{"Box/YesButton", "RatePanel/Box/BackButton"}, false},
        {{"Box/NoButton", "GiveFeedbackPanel/Box/NotNowButton"}, false},
        {{"Box/LaterButton"}, false},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.presses.back());
        OpenPrompt();
        // Set on all four paths, so that the ones which must not open the store are seen to leave
        // it alone even though there is a page to open.
        world().online.config.storePage = "https://store.example.com/stepstone";
        for (const std::string& press : p.presses) {
            ASSERT_TRUE(Press("MenuUI/EnjoyGamePanel/" + press)) << press;
        }
        EXPECT_FALSE(Shown("MenuUI/EnjoyGamePanel"));
        EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
        // Counts the pages that the device was asked to open: one after Rate, none after the other
        // exits.
        EXPECT_EQ(device->opened.size(), p.storeOpened ? 1u : 0u);
    }
    OpenFeedback();  // the feedback form's back button closes the prompt too
    ASSERT_TRUE(Press(std::string(kForm) + "Box/BackButton"));
    EXPECT_FALSE(Shown(kForm));
    EXPECT_FALSE(Shown("MenuUI/EnjoyGamePanel"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
}

TEST_F(SmallScreensTest, InfoPagesStayWithinTheirBounds) {
    Launch();
    Open();
    ASSERT_TRUE(Press("MenuUI/MenuPanel/InfoButton"));
    game->Frames(1);
    const std::string box = "MenuUI/InfoPortrait/Box/";
    InfoUI& info = Control<InfoUI>(box);
    // Joins the numbers of all visible pages, so a comparison with "1" also proves that the others
    // are hidden: two pages at once would give "01", and none an empty string.
    auto page = [&] {
        std::string shown;
        for (int i = 0; i <= 2; ++i)
            if (Shown(box + "Page" + std::to_string(i))) shown += std::to_string(i);
        return shown;
    };
    // Walks from page 0 to page 2 and back. Previous is missing on the first page and Next on the
    // last, while Done first appears on page 2 and is then expected on the way back as well. The
    // entry without a press checks the state on opening.
    struct Step {
        const char* press;
        const char* pages;
        bool previous, next, done;
    } steps[] = {{nullptr, "0", false, true, false},
                 {"Next", "1", true, true, false},
                 {"Next", "2", true, false, true},
                 {"Previous", "1", true, true, true},
                 {"Previous", "0", false, true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press ? s.press : "opened");
        if (s.press) {
            ASSERT_TRUE(Press(box + s.press));
        }
        EXPECT_EQ(page(), s.pages);
        EXPECT_EQ(Shown(box + "Previous"), s.previous);
        EXPECT_EQ(Shown(box + "Next"), s.next);
        EXPECT_EQ(Shown(box + "Done"), s.done) << "once shown, it stays";
    }
    // Called directly because the Previous button is hidden on this page. The index has to stay at
    // 0 and not drop to -1, where no page would match.
    info.PrevClick();  // already on the first page
    EXPECT_EQ(info.infoInt, 0);
    EXPECT_EQ(page(), "0");
    ASSERT_TRUE(Press(box + "Done"));
    EXPECT_FALSE(Shown("MenuUI/InfoPortrait"));
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
}

TEST_F(SmallScreensTest, OutroSignUpInEitherLayout) {
    // The same steps run once for each layout. The last path is the send button of the layout that
    // is not shown, which has to follow the visible one.
    struct Layout {
        int orientation;
        const char *shown, *field, *button, *other;
    } layouts[] = {{0, "OutroUI/Portrait", "OutroUI/Portrait/Box/Address", "OutroUI/Portrait/Box/SendButton",
                    "OutroUI/Landscape/Box/SendButton"},
                   {1, "OutroUI/Landscape", "OutroUI/Landscape/Box/Address",
                    "OutroUI/Landscape/Box/SendButton", "OutroUI/Portrait/Box/SendButton"}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.shown);
        Launch();
        // Set before the scene opens, so the outro screen finds a wide screen from the start.
        if (l.orientation) world().screen.width = 480, world().screen.height = 320;
        Open("OutroScene2");
        OutroUI& outro = *world().FindObjectOfType<OutroUI>();
        // Called by hand so as not to wait for the camera flight, which brings the screen up only
        // after several seconds.
        outro.EnableUI();
        ASSERT_TRUE(Shown(l.shown));
        InputField& address = Control<InputField>(l.field);
        Button& send = Control<Button>(l.button);
        address.SetText("a@b.");
        game->Frames(1);
        EXPECT_FALSE(send.interactable) << "4 characters";
        address.SetText("a@b.c");
        game->Frames(1);
        EXPECT_TRUE(send.interactable) << "5 characters";
        // The address stays long enough, so the lost network alone has to disable the button and
        // bring up the notice.
        device->reachable = false;
        game->Frames(1);
        EXPECT_FALSE(send.interactable);
        EXPECT_TRUE(Shown(std::string(l.shown) + "/Box/NoInternet"));
        // The network must be back, and a frame must have run, before the press: the button is
        // unusable until then.
        device->reachable = true;
        game->Frames(1);
        ASSERT_TRUE(send.Press());
        // The space and the @ arrive percent-encoded, as %20 and %40. Comparing with a list of one
        // entry also proves that a single press sends once.
        EXPECT_EQ(Sent(kEmailForm), std::vector<std::string>{"entry.926760718=Outro%20a%40b.c"});
        // Both layouts are marked as done although only one is visible, so a change of layout
        // after sending does not offer the sign-up again.
        for (const char* path : {l.button, l.other}) {
            EXPECT_EQ(world().strings.Resolve(Control<Button>(path).label), "Done !");
            EXPECT_FALSE(Control<Button>(path).interactable);
        }
        // The address is still 5 characters long and the network is up, the very conditions that
        // enabled the button before; having sent must outweigh them in the frames that follow.
        game->Frames(2);
        EXPECT_FALSE(send.interactable) << "stays unusable even with network";
        outro.Menuclick();
        game->Frames(1);
        EXPECT_EQ(world().ActiveSceneName(), "MenuScene") << "at once, without the fade";
    }
}

TEST_F(SmallScreensTest, TypewriterShowsACharacterEveryTypeSpeed) {
    Launch();
    SceneObject* line = world().CreateObject("Line");
    // Kept inactive while its parts are added, so the typewriter finds the full text in place when
    // the object is switched on.
    line->SetActive(false);
    line->AddComponent<Text>()->text = "Stepstones";
    TextTypper* typer = line->AddComponent<TextTypper>();
    line->SetActive(true);
    const Text& shown = *line->GetComponent<Text>();
    EXPECT_EQ(shown.text, "S") << "the first character at once";
    // 0.05 s frames: each further character 0.2 s after the previous one.
    struct Moment {
        // The frames add up from one entry to the next. After 3 frames, 0.15 s, there is still one
        // character; the 4th frame reaches 0.2 s and the second; 8 frames make 0.4 s and three; 32
        // make 1.6 s and nine; 36 make 1.8 s and all ten. The last 20 frames show that nothing is
        // added past the end.
        int frames;
        std::size_t characters;
    } moments[] = {{3, 1}, {1, 2}, {4, 3}, {24, 9}, {4, 10}, {20, 10}};
    for (const Moment& m : moments) {
        game->Frames(m.frames, 0.05f);
        EXPECT_EQ(shown.text.size(), m.characters) << "at " << world().time.time << " s";
    }
    EXPECT_EQ(shown.text, "Stepstones");
    // Starts over from the first character. The full line has to come from textToType, since the
    // Text component holds only the part shown so far.
    typer->ResetText();
    EXPECT_EQ(shown.text, "S");
    EXPECT_EQ(typer->textToType, "Stepstones");
}

// The notice of a test build, as its template places it: shown until the player first continues, and
// never again on that device; it lives through scene loads.
TEST_F(SmallScreensTest, TestBuildNoticeShowsUntilThePlayerContinues) {
    // The first pass is a device that has not seen the notice; the second has the key set
    // beforehand and expects only the feedback button.
    for (int seen : {0, 1}) {
        SCOPED_TRACE("TestVersion " + std::to_string(seen));
        Launch();
        if (seen) world().prefs.SetInt(FeedbackTest::SeenKey, 1);
        // Placed before the first scene opens, so both loads below have to leave it in place.
        ASSERT_NE(world().Instantiate("UI/TestBuildNotice"), nullptr) << world().LastError();
        Open();
        EXPECT_EQ(Shown("TestBuildNotice/Notice"), seen == 0);
        ASSERT_TRUE(Press("TestBuildNotice/FeedbackButton"));
        EXPECT_TRUE(Shown("TestBuildNotice/FeedbackPanel"));
        ASSERT_TRUE(Press("TestBuildNotice/FeedbackPanel/Box/BackButton"));
        EXPECT_FALSE(Shown("TestBuildNotice/FeedbackPanel"));
        if (seen == 0) {
            ASSERT_TRUE(Press("TestBuildNotice/Notice/Box/ContinueButton"));
            EXPECT_FALSE(Shown("TestBuildNotice/Notice"));
        }
        // Holds in both passes: Continue has written the key in the first, and the test itself set
        // it in the second.
        EXPECT_EQ(world().prefs.GetInt(FeedbackTest::SeenKey), 1);
        Open("OutroScene");
        EXPECT_TRUE(Shown("TestBuildNotice/FeedbackButton")) << "it survives the scene load";
        EXPECT_TRUE(FeedbackTest::Instance);
        // Adds a second copy while the first is alive. A frame is run before counting, and exactly
        // one must remain.
        ASSERT_NE(world().Instantiate("UI/TestBuildNotice"), nullptr);
        game->Frames(1);
        EXPECT_EQ(world().FindObjectsOfType<FeedbackTest>().size(), 1u) << "a second copy gives way";
        EXPECT_TRUE(game->errors.empty()) << game->errors.front();
    }
}

TEST_F(SmallScreensTest, DraggingTheFeedbackButtonMovesItWithoutPressingIt) {
    Launch();
    world().screen.width = 720, world().screen.height = 1280;
    SceneObject* object = world().CreateObject("Feedback");
    object->SetActive(false);
    UIRect* rect = object->AddComponent<UIRect>();
    // With anchors and pivot at the origin corner, position is the button's own corner: it spans
    // 20 to 140 both ways and its middle is at (80, 80).
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->position = {20, 20};
    rect->size = {120, 120};
    Button* button = object->AddComponent<Button>();
    int presses = 0;
    button->onPress.AddListener([&] { ++presses; });
    object->AddComponent<FeedbackButtonMove>();
    object->SetActive(true);
    game->Frames(1);
    Input& input = world().input;
    // Each pointer event gets an input frame of its own, followed by a game frame that lets the
    // button react to it.
    input.BeginFrame();
    // Inside the button but 20 off its middle, which matters for where the drag leaves it.
    input.PointerDown(0, {60, 60});
    game->Frames(1);
    for (float x : {100.0f, 200.0f, 300.0f}) {
        input.BeginFrame();
        input.PointerMove(0, {x, 400});
        game->Frames(1);
        EXPECT_FALSE(button->interactable) << "no press while dragging";
    }
    const ScreenRect moved = ScreenRectOf(*object);
    // The button's middle comes to lie under the pointer at (300, 400). Had it kept the offset of
    // the grab, the middle would be at (320, 420).
    EXPECT_NEAR(moved.x + moved.width / 2, 300, 1);
    EXPECT_NEAR(moved.y + moved.height / 2, 400, 1);
    input.BeginFrame();
    // The pointer is let go right on the button, which would normally count as a press; being
    // unusable during the drag is what keeps presses at 0.
    input.PointerUp(0, {300, 400});
    game->Frames(1);
    EXPECT_TRUE(button->interactable) << "usable again where it was left";
    EXPECT_EQ(presses, 0);
    // Letting go must not send the button back or snap it elsewhere.
    EXPECT_NEAR(ScreenRectOf(*object).x, moved.x, 1);
}

TEST_F(SmallScreensTest, TheAccountMessageShowsForTheConfiguredAccountOnly) {
    // The name must match exactly, capitals included, and the player must be signed in: "varnholt"
    // does not match "Varnholt", and the right account without a sign-in shows nothing.
    struct Case {
        const char *account, *player;
        bool signIn, shown;
    } cases[] = {{"Varnholt", "Varnholt", true, true},
                 {"Varnholt", "varnholt", true, false},
                 {"Varnholt", "Varnholt", false, false},
                 {"", "Player", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + (c.signIn ? " signed in" : " signed out"));
        Launch();
        // The account and the sign-in are both in place before the menu opens, as the message is
        // checked straight after opening, with no further frame run here.
        world().online.config.messageAccount = c.account;
        if (c.signIn) SignIn(c.player);
        Open();
        EXPECT_EQ(Shown("MenuUI/RewardMessage/Note"), c.shown);
    }
}

}  // namespace
}  // namespace stepstone::test
