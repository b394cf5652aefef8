// The chapter carousel of the shipped menu: the reveal of a newly reached chapter, the play button's
// faces, swipes and the coming-soon e-mail sign-up.

#include <gtest/gtest.h>

#include <functional>

#include "platform/haptics/headless/RecordingHaptics.h"
#include "platform/render/Render.h"
#include "platform/ui/imgui/UILayer.h"
#include "tests/MenuFixture.h"
#include "ui/ChapterMenuUI.h"
#include "ui/MenuMotion.h"

namespace stepstone::test {
namespace {

// It ends in a slash because tests append a control's name to it, as in kChapterUI +
// "NextChapter", while kPlay is already a whole path.
constexpr const char* kChapterUI = "MenuUI/MenuPanel/ChapterUI/";
constexpr const char* kPlay = "MenuUI/MenuPanel/PlayButton";

// Gives the carousel tests one way to open the menu at a chosen progress. The carousel pointer
// belongs to the scene last opened, so a test that opens the menu again must read it afresh, which
// OpenAt does.
class ChapterMenuTest : public MenuSceneTest {
  protected:
    // Takes the chapter the player has reached and the last chapter already revealed to them. The
    // preference and the chapter count go in after Launch, which sets up the world, and before
    // Open, so the menu starts from them. A chapter above the revealed one starts the reveal;
    // equal numbers open the menu at rest. With revealed at 0 the key is left unset, as on a first
    // visit.
    void OpenAt(int chapter, int revealed) {
        Launch();
        if (revealed > 0) world().prefs.SetInt("CurrentChapter", revealed);
        data->chapterCount = chapter;
        Open();
        carousel = world().FindObjectOfType<ChapterMenuUI>();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(carousel, nullptr);
    }
    SceneObject& Display(int chapter) {
        // Indexed by chapter number, without subtracting one; at() throws for a number outside the
        // list instead of reading past it.
        return *carousel->chaptersObject.at(static_cast<std::size_t>(chapter));
    }
    Color Background() { return world().MainCamera()->backgroundColor; }
    // Runs until every display object has stopped moving.
    void Settle() { game->Seconds(3); }

    ChapterMenuUI* carousel = nullptr;
};

TEST_F(ChapterMenuTest, FirstVisitShowsChapterOneAtOnceAndWritesNothing) {
    OpenAt(1, 0);
    ASSERT_EQ(carousel->chaptersObject.size(), 6u) << "one display per chapter number, entry 0 unused";
    EXPECT_FLOAT_EQ(Display(1).localPosition.y, 0);
    // Height 0 is a display standing in view and -30 is one parked below, so the later checks
    // against -1 and -25 mean nearly up and nearly down.
    for (int chapter : {2, 3, 4, 5}) EXPECT_FLOAT_EQ(Display(chapter).localPosition.y, -30) << chapter;
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    // GetInt gives 0 for a key that was never written, so this fails if the menu stores any
    // progress on a first visit.
    EXPECT_EQ(world().prefs.GetInt("CurrentChapter"), 0);
    EXPECT_TRUE(MenuMotion::SameColour(Background(), carousel->targetColor[1]));
    EXPECT_EQ(world().strings.Resolve(Control<Button>(kPlay).label), "Play");
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// Follows one reveal along its timeline by adding up the waits: 1.9 s is still in the pause, 2.4 s
// is early in the sink, and 6.4 s is after the colour change and the rise of chapter 2.
TEST_F(ChapterMenuTest, FinishingChapterOneRevealsChapterTwoOnTheNextVisit) {
    OpenAt(2, 1);
    EXPECT_EQ(world().prefs.GetInt("CurrentChapter"), 2) << "written as the reveal starts";
    EXPECT_FALSE(Shown("MenuUI/MenuPanel")) << "the menu steps aside for the reveal";
    EXPECT_TRUE(carousel->isBusy);
    // Taken before any time passes, so the check at 2.4 s can tell whether the colour has begun to
    // change.
    const Color before = Background();

    game->Seconds(1.9f);
    EXPECT_FLOAT_EQ(Display(1).localPosition.y, 0) << "a two-second pause first";
    game->Seconds(0.5f);
    const float sinking = Display(1).localPosition.y;
    EXPECT_LT(sinking, 0);
    // Both bounds matter: below 0 shows that the sink has begun, above -25 that after about 0.4 s
    // of it the display has not simply jumped to its parked place.
    EXPECT_GT(sinking, -25) << "chapter 1 sinks slowly";
    EXPECT_TRUE(MenuMotion::SameColour(Background(), before)) << "the colour waits for the sink";
    EXPECT_LT(Display(2).localPosition.y, -25);

    game->Seconds(4);
    EXPECT_LT(Display(1).localPosition.y, -25);
    EXPECT_TRUE(MenuMotion::SameColour(Background(), carousel->targetColor[2]));
    EXPECT_TRUE(MenuMotion::SameColour(carousel->planeColor->color, carousel->targetColor[2]));
    EXPECT_GE(Display(2).localPosition.y, -1) << "chapter 2 has risen";
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    EXPECT_FALSE(carousel->isBusy);
    EXPECT_EQ(world().strings.Resolve(Control<Button>(kPlay).label), "Play");

    OpenAt(2, 2);  // the next visit has nothing new to reveal
    EXPECT_TRUE(Shown("MenuUI/MenuPanel"));
    // Checked without letting time run, so the display has to stand at 0 from the start and not
    // rise to it.
    EXPECT_FLOAT_EQ(Display(2).localPosition.y, 0);
}

// Browsing from progress chapter 2: what the play button offers on every chapter, and the lights.
TEST_F(ChapterMenuTest, FacesWhileBrowsingFromChapterTwo) {
    // The rows form one walk through the carousel, not separate cases: the test steps back to
    // chapter 1 first, then presses NextChapter before each later row. Reordering or dropping a
    // row would put the expectations against the wrong chapter.
    OpenAt(2, 2);
    struct Face {
        int chapter;
        const char* label;  // nullptr: the play-again button in its place
        bool interactable;
        float fontSize, light, ambient;
        bool emailPanel;
    } faces[] = {
        {1, nullptr, false, 0, 1, 2, false},         {2, "Play", true, 140, 1, 2, false},
        {3, "Locked", false, 80, 1, 2, false},       {4, "Locked", false, 80, 0.1f, 1, false},
        {5, "C. soon...", false, 80, 0.1f, 1, true},  // the lights stay as chapter 4 left them
    };
    ASSERT_TRUE(Press(std::string(kChapterUI) + "PreviousChapter"));
    Settle();
    for (const Face& f : faces) {
        SCOPED_TRACE("chapter " + std::to_string(f.chapter));
        if (f.chapter > 1) {
            ASSERT_TRUE(Press(std::string(kChapterUI) + "NextChapter"));
            Settle();
        }
        EXPECT_EQ(carousel->chapterPreview, f.chapter);
        EXPECT_EQ(Shown(kPlay), f.label != nullptr);
        EXPECT_EQ(Shown(std::string(kChapterUI) + "PlayAgainButton"), f.label == nullptr);
        // Chapter 1 is already finished, so the play button is hidden there and the zero font size
        // in its row is never compared.
        if (f.label) {
            const Button& play = Control<Button>(kPlay);
            EXPECT_EQ(world().strings.Resolve(play.label), f.label);
            EXPECT_EQ(play.interactable, f.interactable);
            EXPECT_FLOAT_EQ(play.fontSize, f.fontSize);
        }
        EXPECT_FLOAT_EQ(carousel->directionalLight->intensity, f.light);
        EXPECT_FLOAT_EQ(world().renderSettings.ambientIntensity, f.ambient);
        EXPECT_EQ(Shown(std::string(kChapterUI) + "EmailPanel"), f.emailPanel);
        // The info texts count from 0 and the colours from 1: for chapter 3 these checks read
        // chapterInfo[2] and targetColor[3].
        EXPECT_EQ(Control<Text>(std::string(kChapterUI) + "ChapterInfo").text,
                  carousel->chapterInfo[static_cast<std::size_t>(f.chapter - 1)]);
        EXPECT_TRUE(
            MenuMotion::SameColour(Background(), carousel->targetColor[static_cast<std::size_t>(f.chapter)]));
        EXPECT_GE(Display(f.chapter).localPosition.y, -1);
    }
    EXPECT_FALSE(Control<Button>(std::string(kChapterUI) + "NextChapter").interactable)
        << "at the last entry";
    EXPECT_TRUE(game->errors.empty()) << game->errors.front();
}

// A move reversed before it ends: the carousel settles on the chapter last asked for, and its buttons
// answer again.
TEST_F(ChapterMenuTest, AMoveReversedHalfWaySettlesOnTheChapterLastAskedFor) {
    OpenAt(3, 3);
    // All three gaps are shorter than the 3 s that Settle runs, so the second press comes soon
    // after the first. Each round ends back on chapter 3, which gives the next gap the same start.
    for (float gap : {0.1f, 0.6f, 1.2f}) {
        SCOPED_TRACE(gap);
        ASSERT_TRUE(Press(std::string(kChapterUI) + "PreviousChapter"));
        game->Seconds(gap);
        ASSERT_TRUE(Press(std::string(kChapterUI) + "NextChapter"));
        Settle();
        EXPECT_EQ(carousel->chapterPreview, 3);
        EXPECT_GE(Display(3).localPosition.y, -1);
        EXPECT_LT(Display(2).localPosition.y, -25);
        EXPECT_TRUE(MenuMotion::SameColour(Background(), carousel->targetColor[3]));
    }
    // One undisturbed move after the three reversed ones shows that nothing left over from them
    // still drives the displays.
    ASSERT_TRUE(Press(std::string(kChapterUI) + "PreviousChapter"));
    Settle();
    EXPECT_GE(Display(2).localPosition.y, -1);
    EXPECT_LT(Display(3).localPosition.y, -25);
    // Chapter 2 lies below the progress of 3, so it offers the play-again button here.
    ASSERT_TRUE(Press(std::string(kChapterUI) + "PlayAgainButton")) << "play again answers";
    game->Seconds(3);
    EXPECT_TRUE(Shown("MenuUI/LevelUI"));
}

// Taps where the buttons are drawn, in a tall window: the tap that closes the info screen or saves the
// settings is no swipe from the tap that opened them, so the carousel stays on chapter 2.
TEST_F(ChapterMenuTest, ClosingTheInfoScreenOrSavingTheSettingsLeavesTheCarouselWhereItWas) {
    // Does by hand what OpenAt does, because the window size and the UI layer have to be in place
    // between Launch and Open.
    Launch();
    world().screen.width = 450, world().screen.height = 800;
    UILayer layer(world());
    layer.Install();
    world().prefs.SetInt("CurrentChapter", 3);
    data->chapterCount = 3;
    Open();
    carousel = world().FindObjectOfType<ChapterMenuUI>();
    ASSERT_NE(carousel, nullptr);
    // Starting from chapter 2, with a neighbour on either side, a tap mistaken for a swipe would
    // show up as chapter 1 or 3, whichever way it went.
    ASSERT_TRUE(Press(std::string(kChapterUI) + "PreviousChapter"));
    Settle();
    // After a moment, as a player's finger would: a screen just opened takes no tap in its first frame.
    auto tap = [&](const std::string& path) {
        game->Seconds(0.5f);
        SceneObject* button = world().Find(path);
        ASSERT_NE(button, nullptr) << path;
        const ScreenRect r = ScreenRectOf(*button);
        // Aims at the middle of the button: a rectangle at x 100 with width 50 is tapped at x 125.
        const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        // Press and release each get an input frame of their own with a game frame run after it,
        // so the menu sees the button go down and then up, not both at once.
        world().input.BeginFrame();
        world().input.PointerDown(0, at);
        game->Frames(1);
        world().input.BeginFrame();
        world().input.PointerUp(0, at);
        game->Frames(1);
    };
    tap("MenuUI/MenuPanel/InfoButton");
    ASSERT_TRUE(Shown("MenuUI/InfoPortrait"));
    tap("MenuUI/InfoPortrait/Box/CloseButton");
    ASSERT_FALSE(Shown("MenuUI/InfoPortrait"));
    // Gives a wrongly started move time to happen before the chapter is checked.
    Settle();
    EXPECT_EQ(carousel->chapterPreview, 2) << "after the info screen";
    tap("MenuUI/MenuPanel/SettingsButton");
    ASSERT_TRUE(Shown("MenuUI/SettingsPortrait"));
    tap("MenuUI/SettingsPortrait/Save");
    ASSERT_FALSE(Shown("MenuUI/SettingsPortrait"));
    Settle();
    EXPECT_EQ(carousel->chapterPreview, 2) << "after the settings";
    EXPECT_GE(Display(2).localPosition.y, -1);
}

// The header tells the progress of the chapter on show: a finished one is whole, a locked one empty.
TEST_F(ChapterMenuTest, TheHeaderShowsTheProgressOfTheChapterOnShow) {
    OpenAt(3, 3);
    // Set once the menu is already open; the header is read only after a press has moved the
    // carousel, so it has been filled again by then.
    data->levelCount = 5;
    const std::string header = "MenuUI/MenuPanel/Progress/";
    struct Step {
        const char* press;
        const char *percent, *name;
    } steps[] = {{"PreviousChapter", "100%", "Night Mystery"},
                 {"NextChapter", "40%", "Color Quest"},
                 {"NextChapter", "0%", "Middle Age"}};
    // Each step starts where the last one ended: from chapter 3 back to 2, which is finished, on
    // to 3, which is under way, and on to 4, which is still locked.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(Press(std::string(kChapterUI) + s.press));
        Settle();
        EXPECT_EQ(Control<Text>(header + "Percent").text, s.percent);
        EXPECT_EQ(world().strings.Resolve(Control<Text>(header + "Journey").text), s.name);
    }
}

// The carousel's plain texts lie over the turning display, whose white parts (the moon of chapter 2)
// may pass behind them: each carries a dark rim so it reads over any of them, on every chapter and in
// both orientations.
TEST_F(ChapterMenuTest, TheHeaderReadsOverEveryDisplay) {
    const struct { int width, height; } shapes[] = {{450, 800}, {1280, 720}};
    for (const auto shape : shapes) {
        OpenAt(5, 5);
        world().screen.width = shape.width, world().screen.height = shape.height;
        for (int chapter = 5; chapter >= 1; --chapter) {
            SCOPED_TRACE(testing::Message()
                         << "chapter " << chapter << " at " << shape.width << "x" << shape.height);
            int plain = 0;
            // Goes down the panel's tree and skips hidden branches whole. The backdrop flag is
            // passed by value, so a text inside a button or panel counts as backed while that
            // button's siblings do not. It is a std::function because the lambda has to call
            // itself.
            std::function<void(SceneObject&, bool)> walk = [&](SceneObject& o, bool onBackdrop) {
                if (!o.ActiveInHierarchy()) return;
                onBackdrop = onBackdrop || o.GetComponent<Image>() || o.GetComponent<Panel>() ||
                             o.GetComponent<Button>() || o.GetComponent<InputField>();
                if (const Text* text = o.GetComponent<Text>(); text && !onBackdrop && !text->text.empty()) {
                    ++plain;
                    EXPECT_GT(text->outline, 0) << o.PathFrom();
                }
                for (SceneObject* child : o.Children()) walk(*child, onBackdrop);
            };
            SceneObject* panel = world().Find("MenuUI/MenuPanel");
            ASSERT_NE(panel, nullptr);
            walk(*panel, false);
            // Guards against an empty pass: if the walk found no plain text, no outline would be
            // checked and the test would still succeed.
            EXPECT_GE(plain, 4) << "the title, the progress line and the chapter's line";
            if (chapter > 1) {
                ASSERT_TRUE(Press(std::string(kChapterUI) + "PreviousChapter"));
                Settle();
            }
        }
    }
}

// The length of the whole travel has to exceed 50, then the sign of x picks the direction. (30,
// 40) is exactly 50 long and does nothing, (-1, 120) is about 120 long and goes on to chapter 3,
// and (0, -200) is long enough but has no sideways sign, so chapter 2 stays.
TEST_F(ChapterMenuTest, SwipesNeedMoreThanTheThresholdAndTheSignOfXDecides) {
    struct Case {
        Vec2 travel;
        int shown;  // from chapter 2
    } cases[] = {
        {{-50, 0}, 2}, {{-51, 0}, 3}, {{51, 0}, 1}, {{0, -200}, 2}, {{-1, 120}, 3}, {{30, 40}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("travel " + std::to_string(c.travel.x) + ", " + std::to_string(c.travel.y));
        // Opens the menu anew for each case, so every swipe starts from chapter 2 whatever the one
        // before it did.
        OpenAt(2, 2);
        const Vec2 from{200, 300};
        Swipe(from, {from.x + c.travel.x, from.y + c.travel.y});
        EXPECT_EQ(carousel->chapterPreview, c.shown);
    }
}

TEST_F(ChapterMenuTest, RightSwipeOnChapterOneKeepsItAndStillClicks) {
    OpenAt(1, 1);
    auto* haptics = new RecordingHaptics;
    // The world takes ownership of the recorder; the raw pointer is kept only to read it.
    // Installing it after OpenAt leaves any feedback from opening the menu out of the count.
    world().haptics.reset(haptics);
    Swipe({100, 300}, {400, 300});
    EXPECT_EQ(carousel->chapterPreview, 1);
    EXPECT_EQ(haptics->played.size(), 1u) << "the press handler's feedback";
    Settle();
    EXPECT_FLOAT_EQ(Display(1).localPosition.y, 0) << "chapter 1 stays up";

    // While a screen covers the menu, swipes do nothing.
    ASSERT_TRUE(Press("MenuUI/MenuPanel/SettingsButton"));
    // A leftward travel of 300 would lead on to chapter 2 if the settings screen were not in the
    // way.
    Swipe({400, 300}, {100, 300});
    EXPECT_EQ(carousel->chapterPreview, 1);
}

TEST_F(ChapterMenuTest, ComingSoonSignUpSendsTheAddressOnceWhileOnline) {
    OpenAt(5, 5);
    const std::string panel = std::string(kChapterUI) + "EmailPanel/";
    ASSERT_TRUE(Shown(panel + "Address"));
    InputField& address = Control<InputField>(panel + "Address");
    Button& send = Control<Button>(panel + "SendButton");
    // The first two steps differ by one character, which marks where an address becomes
    // acceptable. The third keeps the good address and drops the connection, so the button goes
    // dead for that reason alone, and the last brings both back for the sending below.
    struct Step {
        bool online;
        const char* text;
        bool usable, notice;
    } steps[] = {{true, "a@b.", false, false},
                 {true, "a@b.c", true, false},
                 {false, "a@b.c", false, true},
                 {true, "ada@example.com", true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        device->reachable = s.online;
        address.SetText(s.text);
        // Address and connection are looked at as frames run, so one frame has to pass before the
        // button and the notice follow the change.
        game->Frames(1);
        EXPECT_EQ(send.interactable, s.usable);
        EXPECT_EQ(Shown(panel + "NoInternet"), s.notice);
    }
    ASSERT_TRUE(send.Press());
    EXPECT_EQ(world().strings.Resolve(send.label), "Success!");
    EXPECT_FALSE(send.interactable);
    // Comparing the whole list also proves that just one request went out. The text is
    // percent-encoded, with %20 for a space and %40 for the @ sign, and the ID is read from the
    // preferences because it is not fixed by the test.
    EXPECT_EQ(Sent(kEmailForm),
              std::vector<std::string>{"entry.926760718=" + std::to_string(world().prefs.GetInt("ID")) +
                                       "%20Chapter%204%20Menu%20ada%40example.com"});
    device->reachable = false;
    // While the form was unsent, a single frame offline was enough to bring up the notice, so its
    // absence after two shows that the check no longer runs.
    game->Frames(2);
    EXPECT_FALSE(Shown(panel + "NoInternet")) << "once sent, the check stops";
    EXPECT_EQ(world().strings.Resolve(send.label), "Success!");
}

// Without a form address to send it to, the sign-up says it could not be sent and may be tried again.
TEST_F(ChapterMenuTest, ASignUpWithNowhereToGoSaysItWasNotSent) {
    OpenAt(5, 5);
    world().FindObjectOfType<GoogleFormProgress>()->forms.emailForm.clear();
    const std::string panel = std::string(kChapterUI) + "EmailPanel/";
    Control<InputField>(panel + "Address").SetText("ada@example.com");
    // The button must first take notice of the typed address, otherwise the press below would be
    // refused.
    game->Frames(1);
    Button& send = Control<Button>(panel + "SendButton");
    ASSERT_TRUE(send.Press());
    EXPECT_EQ(world().strings.Resolve(send.label), "Could not send");
    // The failure is settled before the network: no request is even handed to the HTTP layer.
    EXPECT_TRUE(http->sent.empty());
    game->Frames(1);
    EXPECT_TRUE(send.interactable) << "it may be tried again";
}

}  // namespace
}  // namespace stepstone::test
