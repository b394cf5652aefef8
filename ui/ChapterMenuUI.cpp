/*
 * Runs a carousel of chapter displays that sink and rise before a coloured backdrop. Start builds
 * the displays, then plays the one-time reveal of a newly reached chapter or puts the current one
 * in place. After that, buttons and swipes change chapterPreview, CheckButtons clamps it and sets
 * texts, lighting and play face, and MoveToPreview animates the change. CloseUI hands the
 * previewed chapter to the level menu and sets isLevel, which stops swipes and the network check
 * from acting until OpenUI clears it.
 */
#include "ui/ChapterMenuUI.h"

#include <algorithm>

#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "services/GoogleFormProgress.h"
#include "ui/BindPress.h"
#include "ui/LevelMenuUI.h"
#include "ui/MenuMotion.h"
#include "ui/MenuUI.h"
#include "ui/PlayerLabel.h"
#include "ui/Swipe.h"

namespace stepstone {
namespace {

// Scene references may be unset, so these three helpers skip an empty one.
void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void ShowButton(const Ref<Button>& button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}
void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Without a DataManager both helpers answer 1, which makes a menu of one playable chapter.
int TotalChapters() {
    return DataManager::Instance ? DataManager::Instance->totalChapters : 1;
}
int ProgressChapter() {
    return DataManager::Instance ? DataManager::Instance->chapterCount : 1;
}

}  // namespace

void ChapterMenuUI::Reflect(ClassBuilder<ChapterMenuUI>& c) {
    c.Field("chapterUI", &ChapterMenuUI::chapterUI);
    c.Field("submitEmailPanel", &ChapterMenuUI::submitEmailPanel);
    c.Field("submitEmailButton", &ChapterMenuUI::submitEmailButton);
    c.Field("emailInputField", &ChapterMenuUI::emailInputField);
    c.Field("noInternetObject", &ChapterMenuUI::noInternetObject);
    c.Field("nextChapterButton", &ChapterMenuUI::nextChapterButton);
    c.Field("previousChapterButton", &ChapterMenuUI::previousChapterButton);
    c.Field("playButton", &ChapterMenuUI::playButton);
    c.Field("playAgainButton", &ChapterMenuUI::playAgainButton);
    c.Field("playButtonText", &ChapterMenuUI::playButtonText);
    c.Field("chapterInfoText", &ChapterMenuUI::chapterInfoText);
    c.Field("chapterInfo", &ChapterMenuUI::chapterInfo);
    c.Field("planeColor", &ChapterMenuUI::planeColor);
    c.Field("chaptersParent", &ChapterMenuUI::chaptersParent);
    c.Field("targetColor", &ChapterMenuUI::targetColor);
    c.Field("swipeThreshold", &ChapterMenuUI::swipeThreshold);
    c.Field("isBusy", &ChapterMenuUI::isBusy);
    c.Field("directionalLight", &ChapterMenuUI::directionalLight);
    c.Field("levelMenuUI", &ChapterMenuUI::levelMenuUI);
    c.Field("displayRoom", &ChapterMenuUI::displayRoom);
    c.Field("emailDisplayRoom", &ChapterMenuUI::emailDisplayRoom);
    // CallOperation finds operations by these strings, so changing one breaks its callers without
    // a compile error.
    c.Operation("OpenUI", &ChapterMenuUI::OpenUI);
    c.Operation("SubmitEmailClick", &ChapterMenuUI::SubmitEmailClick);
    c.Operation("CloseUI", &ChapterMenuUI::CloseUI);
    c.Operation("NextChapterClick", &ChapterMenuUI::NextChapterClick);
    c.Operation("PreviousChapterClick", &ChapterMenuUI::PreviousChapterClick);
}

void ChapterMenuUI::Awake() {
    World& world = GetWorld();
    cam = world.MainCamera();
    // The preference holds the last chapter already revealed. A stored 0 is lifted to 1, the first
    // chapter.
    currentChapterCount = std::max(1, world.prefs.GetInt(RevealKey));
    const Color colour = ColourOf(currentChapterCount);
    if (planeColor) planeColor->color = colour;
    if (cam) cam->backgroundColor = colour;

    BindPress(nextChapterButton, *this, &ChapterMenuUI::NextChapterClick);
    BindPress(previousChapterButton, *this, &ChapterMenuUI::PreviousChapterClick);
    BindPress(playAgainButton, *this, &ChapterMenuUI::CloseUI);
}

void ChapterMenuUI::Start() {
    World& world = GetWorld();
    chapterCount = ProgressChapter();
    chaptersObject.clear();
    displayBounds.clear();
    // Both lists grow by one entry per resource, even when an instance comes back empty, so one
    // index serves both. Chapter 3 uses entry 3; entry 0 lies below the first chapter of the
    // carousel.
    for (const Resource* display : world.resources.LoadAll(DisplayFolder)) {
        chaptersObject.emplace_back(world.Instantiate(*display, chaptersParent.Get()));
        displayBounds.push_back(chaptersObject.back() ? MeasureTurning(*chaptersObject.back())
                                                      : TurningBounds{});
    }

    // With 2 stored and a progress of 3, display 2 starts in place and NewChapter swaps in display
    // 3. currentChapterCount keeps the old number because the routine needs it to know what to
    // sink.
    if (currentChapterCount < chapterCount) {
        if (SceneObject* shown = Display(currentChapterCount)) shown->SetLocalPosition(Vec3::Zero());
        if (MenuUI::Instance) MenuUI::Instance->UIVisibility(false);
        StartRoutine(NewChapter());
        // Stored when the reveal starts, not when it ends, so a menu left half-way through does
        // not play it again.
        world.prefs.SetInt(RevealKey, chapterCount);
    } else {
        for (const Ref<SceneObject>& display : chaptersObject)
            if (display) display->SetLocalPosition(MenuMotion::HiddenPlace);
        if (SceneObject* shown = Display(currentChapterCount)) shown->SetLocalPosition(Vec3::Zero());
    }
    chapterPreview = chapterCount;
    CheckButtons();
}

void ChapterMenuUI::Update() {
    // Swipes come first, so FitDisplay already works on the chapter they select.
    DetectSwipe();
    FitDisplay();
    if (isLevel) return;
    CheckInternetConnection();
}

// Every frame, since the window may change its size or turn.
void ChapterMenuUI::FitDisplay() {
    const bool signUp = submitEmailPanel && submitEmailPanel->ActiveSelf() && emailDisplayRoom;
    const Ref<SceneObject>& room = signUp ? emailDisplayRoom : displayRoom;
    SceneObject* shown = Display(chapterPreview);
    if (!room || !cam || !chaptersParent || !shown) return;
    // A non-null display proves the index is in range, and displayBounds has the same length, so
    // this lookup needs no check of its own.
    FitIntoRoom(*cam, ScreenRectOf(*room), displayBounds[static_cast<std::size_t>(chapterPreview)], *shown,
                *chaptersParent, 1);
}

SceneObject* ChapterMenuUI::Display(int chapter) const {
    if (chapter < 0 || chapter >= static_cast<int>(chaptersObject.size())) return nullptr;
    return chaptersObject[static_cast<std::size_t>(chapter)].Get();
}

// A chapter without a colour in the data keeps the backdrop as it is.
Color ChapterMenuUI::ColourOf(int chapter) const {
    if (chapter >= 0 && chapter < static_cast<int>(targetColor.size()))
        return targetColor[static_cast<std::size_t>(chapter)];
    return cam ? cam->backgroundColor : Color::Black();
}

// Each co_await finishes its step before the next begins: pause, old display down, backdrop to the
// new colour, new display up. Start hid the main menu, so an early exit added here would leave it
// hidden.
Routine ChapterMenuUI::NewChapter() {
    World& world = GetWorld();
    co_await WaitSeconds{RevealPause};
    co_await MenuMotion::Sink(world, Display(currentChapterCount), 1.5f);
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(chapterCount), 5);
    co_await MenuMotion::Rise(world, Display(chapterCount));
    if (MenuUI::Instance) MenuUI::Instance->UIVisibility(true);
    SetInteractable(playAgainButton, true);
}

// Brings the screen in line with chapterPreview. It only switches arrows off, at the two ends; the
// click handlers switch the opposite arrow back on afterwards.
void ChapterMenuUI::CheckButtons() {
    const int total = TotalChapters();
    if (chapterPreview <= 1) {
        chapterPreview = 1;
        SetInteractable(previousChapterButton, false);
    }
    // Swipes call the click handlers even where an arrow is disabled, so the number can leave its
    // range: with 5 chapters, a swipe onward from 5 gives 6, which becomes 5 again here.
    if (chapterPreview >= total) {
        chapterPreview = total;
        SetInteractable(nextChapterButton, false);
    }
    if (ProgressBar* bar = GetWorld().FindObjectOfType<ProgressBar>()) bar->ShowChapter(chapterPreview);
    const auto info = static_cast<std::size_t>(chapterPreview - 1);
    if (chapterInfoText && info < chapterInfo.size()) chapterInfoText->text = chapterInfo[info];

    // Settled before the progress is looked at, so this chapter offers the sign-up however far the
    // player has come. The return keeps the cases below from replacing its face.
    if (chapterPreview == ComingSoonChapter) {
        SetFace("@ui.coming_soon", false, OtherFontSize);
        Show(submitEmailPanel, true);
        return;
    }
    // Both light values are written on each pass, so stepping from chapter 4 back to 3 restores
    // the brighter pair.
    const bool dim = chapterPreview == 4;
    if (directionalLight) directionalLight->intensity = dim ? 0.1f : 1.0f;
    GetWorld().renderSettings.ambientIntensity = dim ? 1.0f : 2.0f;
    Show(submitEmailPanel, false);

    const int progress = ProgressChapter();
    // Exactly one of these three cases holds. With a progress of 3, chapter 3 offers play, chapter
    // 4 is locked and chapter 2 swaps the play button for the replay one.
    if (chapterPreview == progress) SetFace("@ui.play", true, PlayFontSize);
    if (progress < chapterPreview) SetFace("@ui.locked", false, OtherFontSize);
    if (chapterPreview < progress) {
        ShowButton(playButton, false);
        ShowButton(playAgainButton, true);
    }
}

// Also undoes the swap made for finished chapters, so the two buttons are not up together.
void ChapterMenuUI::SetFace(const char* text, bool interactable, float fontSize) {
    ShowButton(playButton, true);
    ShowButton(playAgainButton, false);
    if (playButton) {
        playButton->interactable = interactable;
        playButton->fontSize = fontSize;
        playButton->label = text;
    }
    if (playButtonText) {
        playButtonText->fontSize = fontSize;
        playButtonText->text = text;
    }
}

void ChapterMenuUI::ClickSound() {
    ClickFeedback(*this);
}

// Order matters: CheckButtons must clamp the number before StartMove uses it, and the previous
// arrow, disabled on chapter 1, comes back last. Replay goes off until MoveToPreview ends.
void ChapterMenuUI::NextChapterClick() {
    SetInteractable(playAgainButton, false);
    ClickSound();
    chapterPreview += 1;
    CheckButtons();
    StartMove();
    SetInteractable(previousChapterButton, true);
}

// The mirror of NextChapterClick: stepping back from the last chapter turns the next arrow on
// again.
void ChapterMenuUI::PreviousChapterClick() {
    SetInteractable(playAgainButton, false);
    ClickSound();
    chapterPreview -= 1;
    CheckButtons();
    StartMove();
    SetInteractable(nextChapterButton, true);
}

// A new move takes over the running one, so a reversed move never leaves two pulling one display.
void ChapterMenuUI::StartMove() {
    StopRoutine(move_);
    move_ = StartRoutine(MoveToPreview());
}

// Whatever is still up or half-way sinks, then the chapter on show rises from wherever it is.
Routine ChapterMenuUI::MoveToPreview() {
    World& world = GetWorld();
    const Ref<SceneObject> shown = Display(chapterPreview);
    // A stopped move can leave a display other than the last one raised, so the loop looks at them
    // all. Those below SinkUntil are passed over, which saves waiting for them.
    for (const Ref<SceneObject>& display : chaptersObject)
        if (display && display.Get() != shown.Get() && display->localPosition.y >= MenuMotion::SinkUntil)
            co_await MenuMotion::Sink(world, display, 5);
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(chapterPreview), 15);
    co_await MenuMotion::Rise(world, shown);
    // A move stopped by a newer click never gets here, so replay stays off until the last move is
    // done.
    SetInteractable(playAgainButton, true);
}

// A rightward swipe shows the previous chapter. Presses are followed even while the carousel is away
// or covered, so the tap that closes a screen is not taken for a swipe from the one that opened it.
void ChapterMenuUI::DetectSwipe() {
    // The qualified name is needed: a plain DetectSwipe would find this member instead of the free
    // function.
    const int side =
        stepstone::DetectSwipe(GetWorld().input, swipeThreshold, fingerDownPosition, fingerUpPosition);
    if (isLevel || isBusy) return;
    if (side > 0)
        PreviousChapterClick();
    else if (side < 0)
        NextChapterClick();
}

void ChapterMenuUI::CheckInternetConnection() {
    // After a successful submission the check must stop, or the next frame could enable the button
    // again.
    if (emailSubmited) return;
    if (GetWorld().online.NetworkReachable()) {
        Show(noInternetObject, false);
        if (submitEmailButton && emailInputField)
            submitEmailButton->interactable = emailInputField->text.size() >= MinimumAddressLength;
    } else {
        Show(noInternetObject, true);
        SetInteractable(submitEmailButton, false);
    }
}

void ChapterMenuUI::CloseUI() {
    StartRoutine(CloseChapterRoutine());
}

// The controls go at once, but the backdrop and displays stay active until the sinking ends, since
// deactivating them earlier would cut the animation short. The level menu opens last.
Routine ChapterMenuUI::CloseChapterRoutine() {
    SetInteractable(playAgainButton, false);
    Show(chapterUI, false);
    co_await MenuMotion::Sink(GetWorld(), Display(chapterPreview), 5);
    if (planeColor) planeColor->Owner().SetActive(false);
    if (chaptersParent) chaptersParent->SetActive(false);
    isLevel = true;
    if (levelMenuUI) levelMenuUI->OpenUI(chapterPreview);
}

// The backdrop and the displays' parent are activated first because the routine animates them. The
// controls return only once the display has risen.
void ChapterMenuUI::OpenUI() {
    isLevel = false;
    if (chaptersParent) chaptersParent->SetActive(true);
    if (planeColor) planeColor->Owner().SetActive(true);
    StartRoutine(OpenChapterRoutine());
}

Routine ChapterMenuUI::OpenChapterRoutine() {
    World& world = GetWorld();
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(chapterPreview), 15);
    co_await MenuMotion::Rise(world, Display(chapterPreview));
    Show(chapterUI, true);
    SetInteractable(playAgainButton, true);
}

// "Success!" only for an address actually sent off; otherwise the player may try again.
void ChapterMenuUI::SubmitEmailClick() {
    const std::string address = emailInputField ? emailInputField->text : std::string();
    // Without a GoogleFormProgress this is false, the same as a failed submission, and the button
    // stays pressable.
    emailSubmited = GoogleFormProgress::Instance &&
                    GoogleFormProgress::Instance->SubmitForm(
                        FormType::Email, PlayerLabel(GetWorld()) + " Chapter 4 Menu " + address);
    if (submitEmailButton) {
        submitEmailButton->label = emailSubmited ? "@ui.success" : "@ui.could_not_send";
        submitEmailButton->interactable = !emailSubmited;
    }
}

}  // namespace stepstone
