#pragma once
// The chapter carousel under the main menu: one chapter's display object at a time rises in front of a
// backdrop of the chapter's colour, with its description and one play button whose face says what can
// be done there (play, replay through the level grid, locked, or coming soon with an e-mail sign-up).
// A chapter reached since the last visit is revealed once.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "ui/PreviewFit.h"

namespace stepstone {

class Button;
class Camera;
class InputField;
class LevelMenuUI;
class Light;
class MeshRenderer;
class Text;

class ChapterMenuUI final : public Behaviour {
    STEPSTONE_COMPONENT(ChapterMenuUI)
  public:
    static void Reflect(ClassBuilder<ChapterMenuUI>& c);

    static constexpr const char* DisplayFolder = "MenuChapters";
    static constexpr const char* RevealKey = "CurrentChapter";
    static constexpr int ComingSoonChapter = 5;
    static constexpr float PlayFontSize = 140;
    static constexpr float OtherFontSize = 80;
    static constexpr float RevealPause = 2;
    static constexpr std::size_t MinimumAddressLength = 5;

    Ref<SceneObject> chapterUI;
    Ref<SceneObject> submitEmailPanel;
    Ref<Button> submitEmailButton;
    Ref<InputField> emailInputField;
    Ref<SceneObject> noInternetObject;
    bool emailSubmited = false;
    Ref<Button> nextChapterButton, previousChapterButton;
    Ref<Button> playButton;
    Ref<Button> playAgainButton;
    Ref<Text> playButtonText;  // optional: the play button draws its own label, which the face always sets
    Ref<Text> chapterInfoText;
    std::vector<std::string> chapterInfo;  // index = chapter - 1
    Ref<MeshRenderer> planeColor;
    std::vector<Ref<SceneObject>> chaptersObject;  // index = chapter; built on the first frame
    Ref<SceneObject> chaptersParent;
    // Optional: the part of the screen the display on show fills, and the part left to it beside the
    // e-mail sign-up.
    Ref<SceneObject> displayRoom, emailDisplayRoom;
    std::vector<TurningBounds> displayBounds;  // of each display, measured as it is built
    Ref<Camera> cam;
    std::vector<Color> targetColor;  // index = chapter
    int chapterCount = 1;
    int currentChapterCount = 1;
    int chapterPreview = 1;
    float swipeThreshold = 50;
    Vec2 fingerDownPosition, fingerUpPosition;
    bool isBusy = false;
    bool isLevel = false;
    Ref<Light> directionalLight;
    Ref<LevelMenuUI> levelMenuUI;

    void OpenUI();
    void SubmitEmailClick();
    void CloseUI();
    void NextChapterClick();
    void PreviousChapterClick();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void CheckButtons();
    void FitDisplay();
    void SetFace(const char* text, bool interactable, float fontSize);
    void DetectSwipe();
    void CheckInternetConnection();
    void ClickSound();
    SceneObject* Display(int chapter) const;
    Color ColourOf(int chapter) const;
    Routine NewChapter();
    void StartMove();
    Routine MoveToPreview();
    Routine CloseChapterRoutine();
    Routine OpenChapterRoutine();

    RoutineId move_;  // the running move between chapters, taken over by the next
};

}  // namespace stepstone
