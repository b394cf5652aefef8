/*
 * Runs a grid of level previews, one raised at a time, and a chapter progress bar. Start builds a
 * cut-down copy of each level; chapterPreview and levelPreview then choose the one that the other
 * methods work on. OpenUI sets the chapter and raises its preview, clicks and swipes change the
 * level through StartMove and MoveTo, and CloseUI sinks the preview and hands over to the chapter
 * carousel. The animations are routines that hold buttons off until they are done, so the order of
 * their steps matters. ProgressBar stands apart and works from DataManager's counts.
 */
#include "ui/LevelMenuUI.h"

#include <algorithm>
#include <cmath>

#include "audio/ClickFeedback.h"
#include "flow/DataManager.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "ui/BindPress.h"
#include "ui/ChapterMenuUI.h"
#include "ui/MenuMotion.h"
#include "ui/MenuUI.h"
#include "ui/Swipe.h"

namespace stepstone {
namespace {

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}
void Show(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

bool IsPreviewPart(const std::string& name) {
    return std::ranges::find(LevelMenuUI::PreviewParts, name) != std::end(LevelMenuUI::PreviewParts);
}

// A preview only looks like its level: everything that would move, play, collide or draw UI goes.
void Strip(World& world, SceneObject& object) {
    for (const auto& component : object.Components())
        if (!dynamic_cast<MeshRenderer*>(component.get()) && !dynamic_cast<Sprite*>(component.get()))
            world.Destroy(component.get());
    for (SceneObject* child : object.Children()) Strip(world, *child);
}

}  // namespace

// Only the colours are reflected; LevelMenuUI::Start sizes the other three lists to Levels + 1
// entries, so a level number is its own index.
void LevelCount::Reflect(ClassBuilder<LevelCount>& c) {
    c.Field("targetColor", &LevelCount::targetColor);
}

void LevelMenuUI::Reflect(ClassBuilder<LevelMenuUI>& c) {
    c.Field("levelUI", &LevelMenuUI::levelUI);
    c.Field("nextLevelButton", &LevelMenuUI::nextLevelButton);
    c.Field("previousLevelButton", &LevelMenuUI::previousLevelButton);
    c.Field("playButton", &LevelMenuUI::playButton);
    c.Field("closeUIButton", &LevelMenuUI::closeUIButton);
    c.Field("levelText", &LevelMenuUI::levelText);
    c.Field("previewRoom", &LevelMenuUI::previewRoom);
    c.Field("levelCount", &LevelMenuUI::levelCount);
    c.Field("levelParent", &LevelMenuUI::levelParent);
    c.Field("planeColor", &LevelMenuUI::planeColor);
    c.Field("swipeThreshold", &LevelMenuUI::swipeThreshold);
    c.Field("isBusy", &LevelMenuUI::isBusy);
    c.Field("chapterMenuUI", &LevelMenuUI::chapterMenuUI);
    c.Operation("OpenUI", &LevelMenuUI::OpenUI);
    c.Operation("CloseUI", &LevelMenuUI::CloseUI);
    c.Operation("PlayLevelAgain", &LevelMenuUI::PlayLevelAgain);
    c.Operation("NextLevelClick", &LevelMenuUI::NextLevelClick);
    c.Operation("PreviousLevelClick", &LevelMenuUI::PreviousLevelClick);
}

void LevelMenuUI::Awake() {
    levelPreview = 1;
    chapterPreview = 1;
    // The camera is taken before ColourOf is called, which falls back on its background when the
    // level has no colour.
    cam = GetWorld().MainCamera();
    if (planeColor) {
        planeColor->color = ColourOf(1);
        if (cam) cam->backgroundColor = planeColor->color;
        planeColor->Owner().SetActive(false);
    }
    BindPress(nextLevelButton, *this, &LevelMenuUI::NextLevelClick);
    BindPress(previousLevelButton, *this, &LevelMenuUI::PreviousLevelClick);
    BindPress(closeUIButton, *this, &LevelMenuUI::CloseUI);
}

// Every chapter's previews are built at once, from the level templates that exist; a chapter still
// being made shows a placeholder for each missing level and cannot replay it.
void LevelMenuUI::Start() {
    World& world = GetWorld();
    for (std::size_t chapter = 1; chapter < levelCount.size(); ++chapter) {
        LevelCount& record = levelCount[chapter];
        record.levelPrefab.assign(Levels + 1, TemplateRef{});
        record.levelObject.assign(Levels + 1, Ref<SceneObject>());
        record.bounds.assign(Levels + 1, TurningBounds{});
        for (int level = 1; level <= Levels; ++level) {
            const std::string path = LevelManager::LevelPath(static_cast<int>(chapter), level);
            record.levelPrefab[level] = TemplateRef{path, world.resources.Load(path)};
            SceneObject* holder = world.Instantiate(PreviewHolder, levelParent.Get());
            if (!holder) holder = world.CreateObject("", levelParent.Get());
            holder->name = "Preview " + path;
            holder->SetActive(false);  // built asleep, so none of the level's behaviours ever wakes
            BuildPreview(static_cast<int>(chapter), level, *holder);
            record.bounds[level] = MeasureTurning(*holder);
            holder->SetLocalPosition(MenuMotion::HiddenPlace);
            record.levelObject[level] = holder;
        }
    }
    Show(levelParent.Get(), false);
    BindPress(playButton, *this, &LevelMenuUI::PlayLevelAgain);
}

// Instantiates a level under the holder and cuts it down to the direct children named in
// PreviewParts, each stripped to its mesh renderers and sprites. The placeholder for a missing
// level keeps its own parts and components. The result is null when nothing could be instantiated.
SceneObject* LevelMenuUI::BuildPreview(int chapter, int level, SceneObject& holder) {
    World& world = GetWorld();
    const TemplateRef& source = levelCount[static_cast<std::size_t>(chapter)].levelPrefab[level];
    SceneObject* built =
        source ? world.Instantiate(*source.resource, &holder) : world.Instantiate(MissingPreview, &holder);
    if (!built) return nullptr;
    if (!source) return built;
    for (SceneObject* part : built->Children())
        if (IsPreviewPart(part->name))
            Strip(world, *part);
        else
            world.Destroy(part);
    for (const auto& component : built->Components()) world.Destroy(component.get());
    // The level's camera target comes to the middle of the preview.
    const SceneObject* target = built->FindChild("CameraTarget");
    const Vec3 centre = target ? target->localPosition : Vec3::Zero();
    built->SetLocalScale(Vec3{PreviewScale, PreviewScale, PreviewScale});
    // The offset is scaled because a child's local position is multiplied by its parent's scale. A
    // target at (2, 1, 4) gives an offset of (-1.3, -0.65, -2.6), which brings it to the holder's
    // origin as long as the root has no rotation.
    built->SetLocalPosition(
        Vec3{-centre.x * PreviewScale, -centre.y * PreviewScale, -centre.z * PreviewScale});
    return built;
}

bool LevelMenuUI::LevelExists(int level) const {
    if (chapterPreview <= 0 || chapterPreview >= static_cast<int>(levelCount.size())) return false;
    const LevelCount& record = levelCount[static_cast<std::size_t>(chapterPreview)];
    return level > 0 && level < static_cast<int>(record.levelPrefab.size()) &&
           bool(record.levelPrefab[static_cast<std::size_t>(level)]);
}

// Gives null for a chapter or level out of range, for level 0, whose entry is never filled, and
// before Start has built the lists. MoveTo relies on this when it loops from 0.
SceneObject* LevelMenuUI::Preview(int level) const {
    if (chapterPreview <= 0 || chapterPreview >= static_cast<int>(levelCount.size())) return nullptr;
    const LevelCount& record = levelCount[static_cast<std::size_t>(chapterPreview)];
    if (level < 0 || level >= static_cast<int>(record.levelObject.size())) return nullptr;
    return record.levelObject[static_cast<std::size_t>(level)].Get();
}

// A level without a colour in the data keeps the backdrop as it is.
Color LevelMenuUI::ColourOf(int level) const {
    if (chapterPreview > 0 && chapterPreview < static_cast<int>(levelCount.size())) {
        const std::vector<Color>& colours = levelCount[static_cast<std::size_t>(chapterPreview)].targetColor;
        if (level >= 0 && level < static_cast<int>(colours.size()))
            return colours[static_cast<std::size_t>(level)];
    }
    return cam ? cam->backgroundColor : Color::Black();
}

void LevelMenuUI::Update() {
    DetectSwipe();
    FitPreview();
}

// Every frame, since the window may change its size or turn.
void LevelMenuUI::FitPreview() {
    if (!previewRoom || !cam || !levelParent || !levelParent->ActiveSelf()) return;
    SceneObject* shown = Preview(levelPreview);
    if (!shown) return;
    const std::vector<TurningBounds>& bounds = levelCount[static_cast<std::size_t>(chapterPreview)].bounds;
    if (levelPreview >= static_cast<int>(bounds.size())) return;
    FitIntoRoom(*cam, ScreenRectOf(*previewRoom), bounds[static_cast<std::size_t>(levelPreview)], *shown,
                *levelParent, 1);
}

// Presses are followed even while the grid is away or covered, as the carousel's are.
void LevelMenuUI::DetectSwipe() {
    // The qualified name is needed: inside the class, DetectSwipe alone would find this member.
    const int side =
        stepstone::DetectSwipe(GetWorld().input, swipeThreshold, fingerDownPosition, fingerUpPosition);
    if (!isInLevelUI || isBusy) return;
    if (side > 0)
        PreviousLevelClick();
    else if (side < 0)
        NextLevelClick();
}

void LevelMenuUI::ClickSound() {
    ClickFeedback(*this);
}

void LevelMenuUI::NextLevelClick() {
    // Swipes come here without passing through the arrow button, so the end of the grid has to be
    // checked here and not left to the button being off.
    if (levelPreview >= Levels) {
        levelPreview = Levels;
        return;
    }
    ClickSound();
    levelPreview += 1;
    CheckButtons();
    StartMove(true);
    // A backward move stopped partway by StartMove may have left its own arrow off, as MoveTo
    // turns it on again only after the sinking. The level is at least 2 here, so going back is
    // valid.
    SetInteractable(previousLevelButton, true);
    // Closing waits for the end of the move, where MoveTo turns the button on again;
    // CloseLevelRoutine would otherwise sink the preview that the move is raising.
    SetInteractable(closeUIButton, false);
}

void LevelMenuUI::PreviousLevelClick() {
    if (levelPreview <= 1) {
        levelPreview = 1;
        return;
    }
    ClickSound();
    levelPreview -= 1;
    CheckButtons();
    StartMove(false);
    // The mirror case: a forward move stopped partway may have left the next arrow off, and the
    // level is at most 9 here.
    SetInteractable(nextLevelButton, true);
    SetInteractable(closeUIButton, false);
}

// Only switches arrows off; turning them on is left to the click methods and MoveTo. At level 1
// the previous arrow goes off, and at level 10 the next one, since 10 > 10 - 1. A level outside 1
// to 10 is first brought back to the nearer end.
void LevelMenuUI::CheckButtons() {
    if (levelPreview <= 0) {
        levelPreview = 1;
        SetInteractable(previousLevelButton, false);
    } else {
        if (levelPreview > Levels) {
            levelPreview = Levels;
            SetInteractable(nextLevelButton, false);
            return;
        }
        if (levelPreview == 1) SetInteractable(previousLevelButton, false);
    }
    if (levelPreview > Levels - 1) SetInteractable(nextLevelButton, false);
}

// The play button replays only a level that exists; its face says so.
void LevelMenuUI::EnablePlay() {
    const bool exists = LevelExists(levelPreview);
    if (levelText) levelText->text = "@ui.level_number|" + std::to_string(levelPreview);
    if (!playButton) return;
    playButton->interactable = exists;
    playButton->label = exists ? "@ui.play" : "@ui.coming_soon";
}

// A new move takes over the running one, so a reversed move never leaves two pulling one preview.
void LevelMenuUI::StartMove(bool forward) {
    StopRoutine(move_);
    move_ = StartRoutine(MoveTo(forward));
}

// Whatever preview is still shown sinks and hides, then the level on show rises from wherever it is.
Routine LevelMenuUI::MoveTo(bool forward) {
    World& world = GetWorld();
    const Ref<Button> arrow = forward ? nextLevelButton : previousLevelButton;
    // Only the arrow in the direction of travel is held, so the player can still turn back while
    // the old preview sinks.
    SetInteractable(arrow, false);
    const Ref<SceneObject> shown = Preview(levelPreview);
    // Each level is checked, not just the neighbour, because a stopped move can leave an older
    // preview up. If a swipe goes on from 2 to 3 while 1 is still sinking, 1 is the one found
    // here. If the player turns back to 1 instead, there is nothing to sink and 1 simply rises
    // again.
    for (int level = 0; level <= Levels; ++level) {
        const Ref<SceneObject> leaving = Preview(level);
        if (!leaving || leaving.Get() == shown.Get() || !leaving->ActiveSelf()) continue;
        // A preview already below SinkUntil is hidden without another wait.
        if (leaving->localPosition.y >= MenuMotion::SinkUntil)
            co_await MenuMotion::Sink(world, leaving, MenuMotion::RiseRate);
        Show(leaving.Get(), false);
    }
    Show(shown.Get(), true);
    SetInteractable(arrow, true);
    // Must come after the arrow is switched on, or that arrow would stay usable at level 1 or 10.
    CheckButtons();
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(levelPreview), 15);
    co_await MenuMotion::Rise(world, shown);
    EnablePlay();
    SetInteractable(closeUIButton, true);
}

// Opens the chapter at the level last shown, since levelPreview is not reset. chapterPreview has
// to be set before ColourOf and Preview are called, as both read it.
void LevelMenuUI::OpenUI(int _chapterCount) {
    isInLevelUI = true;
    chapterPreview = _chapterCount;
    if (planeColor) {
        planeColor->color = ColourOf(levelPreview);
        planeColor->Owner().SetActive(true);
    }
    Show(levelParent.Get(), true);
    Show(Preview(levelPreview), true);
    StartRoutine(OpenLevelsRoutine());
}

Routine LevelMenuUI::OpenLevelsRoutine() {
    World& world = GetWorld();
    SetInteractable(playButton, false);
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(levelPreview), 15);
    co_await MenuMotion::Rise(world, Preview(levelPreview));
    // The panel is switched on only once the preview is up; EnablePlay then decides whether the
    // play button, held off until now, may be pressed.
    Show(levelUI.Get(), true);
    EnablePlay();
    SetInteractable(closeUIButton, true);
}

void LevelMenuUI::CloseUI() {
    // Cleared at once, so DetectSwipe starts no move while the closing routine runs.
    isInLevelUI = false;
    Show(levelUI.Get(), false);
    StartRoutine(CloseLevelRoutine());
}

Routine LevelMenuUI::CloseLevelRoutine() {
    World& world = GetWorld();
    SetInteractable(playButton, false);
    const Ref<SceneObject> shown = Preview(levelPreview);
    co_await MenuMotion::Sink(world, shown, MenuMotion::RiseRate);
    Show(shown.Get(), false);
    co_await MenuMotion::ColourShift(world, planeColor, cam, ColourOf(levelPreview), 15);
    Show(levelParent.Get(), false);
    if (planeColor) planeColor->Owner().SetActive(false);
    if (chapterMenuUI) chapterMenuUI->OpenUI();
}

void LevelMenuUI::PlayLevelAgain() {
    if (DataManager* data = DataManager::Instance.Get()) {
        data->isPlayingAgain = true;
        data->levelCountAgain = levelPreview;
        data->chapterCountAgain = chapterPreview;
    }
    // The choice must be stored before the click is passed on to MenuUI. Without a DataManager the
    // click still goes through, with no replay marked.
    if (MenuUI::Instance) MenuUI::Instance->PlayClick();
}

void ProgressBar::Reflect(ClassBuilder<ProgressBar>& c) {
    c.Field("progressBar", &ProgressBar::progressBar);
    c.Field("progressText", &ProgressBar::progressText);
    c.Field("journeyText", &ProgressBar::journeyText);
    c.Field("JourneyNames", &ProgressBar::JourneyNames);
}

void ProgressBar::Start() {
    if (const DataManager* data = DataManager::Instance.Get()) ShowChapter(data->chapterCount);
}

// A chapter before the current one is whole, one after it not begun; past the last chapter's name the
// bar tells the current chapter's share.
void ProgressBar::ShowChapter(int chapter) {
    const DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    const int names = static_cast<int>(JourneyNames.size());
    // A chapter outside the named range falls back to the player's current one, which may itself
    // lie past the names; then the bar is full and FinishedName is shown. With four names, asking
    // for 0 or 5 while in chapter 2 shows chapter 2.
    if (chapter < 1 || chapter > names) chapter = data->chapterCount;
    const bool allDone = chapter > names;
    const int current = data->chapterCount;
    // In the current chapter the levels before levelCount count as done: at level 4 the value is 3
    // and the text reads 30%. The text's factor of 10 makes a percentage for chapters of ten
    // levels, while the bar divides by LevelsPerChapter.
    fillValue = allDone || chapter < current ? static_cast<float>(DataManager::LevelsPerChapter)
                : chapter > current          ? 0.0f
                                             : static_cast<float>(data->levelCount - 1);
    if (progressBar) progressBar->fillAmount = fillValue / static_cast<float>(DataManager::LevelsPerChapter);
    if (progressText)
        progressText->text = std::to_string(static_cast<int>(std::nearbyint(fillValue * 10))) + "%";
    // The second test keeps a chapterCount below 1 from indexing before the first name.
    if (journeyText)
        journeyText->text =
            allDone || chapter < 1 ? FinishedName : JourneyNames[static_cast<std::size_t>(chapter - 1)];
}

}  // namespace stepstone
