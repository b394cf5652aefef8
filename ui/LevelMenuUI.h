#pragma once
// The level grid of a finished chapter: one level's preview at a time rises in front of a backdrop of
// the level's colour; the play button replays it through the progress model's replay choice, and the
// close button goes back to the chapter carousel. The previews are built from the levels' own templates.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "ui/PreviewFit.h"

namespace stepstone {

class Button;
class Camera;
class ChapterMenuUI;
class MeshRenderer;

// One chapter's previews and colours; index = level number, entry 0 is never shown.
struct LevelCount {
    std::vector<Ref<SceneObject>> levelObject;  // built on the first frame
    std::vector<TemplateRef> levelPrefab;  // the chapter's level templates; empty where a level is missing
    std::vector<Color> targetColor;
    std::vector<TurningBounds> bounds;  // of each preview, measured as it is built

    static void Reflect(ClassBuilder<LevelCount>& c);
};

class LevelMenuUI final : public Behaviour {
    STEPSTONE_COMPONENT(LevelMenuUI)
  public:
    static void Reflect(ClassBuilder<LevelMenuUI>& c);

    static constexpr int Levels = 10;
    static constexpr float PreviewScale = 0.65f;
    static constexpr const char* MissingPreview = "Menu/LevelSoon";
    static constexpr const char* PreviewHolder = "Menu/LevelPreview";  // turns the preview, not the level
    // The parts of a level a preview shows; the water, the clouds and the prompts stay out.
    static constexpr const char* PreviewParts[] = {"BaseGround", "Features", "Environment", "Door", "Finish"};

    Ref<SceneObject> levelUI;
    Ref<Button> nextLevelButton, previousLevelButton;
    Ref<Button> playButton;
    Ref<Button> closeUIButton;
    Ref<class Text> levelText;           // optional: names the level on show
    Ref<SceneObject> previewRoom;        // optional: the part of the screen the preview on show fills
    std::vector<LevelCount> levelCount;  // index = chapter number
    Ref<SceneObject> levelParent;
    int levelPreview = 1;
    Ref<Camera> cam;
    Ref<MeshRenderer> planeColor;
    float swipeThreshold = 50;
    Vec2 fingerDownPosition, fingerUpPosition;
    bool isBusy = false;
    bool isInLevelUI = false;
    Ref<ChapterMenuUI> chapterMenuUI;
    int chapterPreview = 1;

    void OpenUI(int _chapterCount);
    void CloseUI();
    void PlayLevelAgain();
    void NextLevelClick();
    void PreviousLevelClick();

    // Whether level `level` of the chapter on show has a template to replay.
    bool LevelExists(int level) const;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void CheckButtons();
    void FitPreview();
    void DetectSwipe();
    void ClickSound();
    void EnablePlay();
    SceneObject* Preview(int level) const;
    Color ColourOf(int level) const;
    SceneObject* BuildPreview(int chapter, int level, SceneObject& holder);
    void StartMove(bool forward);
    Routine MoveTo(bool forward);
    Routine OpenLevelsRoutine();
    Routine CloseLevelRoutine();

    RoutineId move_;  // the running move between levels, taken over by the next
};

// Fills the bar with the share of the current chapter already finished, and names the chapter.
class ProgressBar final : public Behaviour {
    STEPSTONE_COMPONENT(ProgressBar)
  public:
    static void Reflect(ClassBuilder<ProgressBar>& c);

    static constexpr const char* FinishedName = "@ui.every_journey_made";  // after the last chapter

    Ref<class Image> progressBar;
    float fillValue = 0;
    Ref<class Text> progressText;
    Ref<class Text> journeyText;
    std::vector<std::string> JourneyNames{"@chapter.the_beginning", "@chapter.night_mystery",
                                          "@chapter.color_quest", "@chapter.middle_age"};

    // The bar and the name of the chapter the carousel shows.
    void ShowChapter(int chapter);

    void Start() override;
};

}  // namespace stepstone
