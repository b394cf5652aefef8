#pragma once
// Tells the player where they are and when they made it: the title card over the build-up ("Chapter 1 ·
// Level 4" and the chapter's name), the same line in the pause panel, and a banner with a burst of
// sparks when the exit is reached, shown through the fade to the next level; a loss names its cause in
// a banner until the level reloads.

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class Text;

class LevelTitle final : public Behaviour {
    STEPSTONE_COMPONENT(LevelTitle)
  public:
    static void Reflect(ClassBuilder<LevelTitle>& c);

    static constexpr float ShortestShow = 2.5f;  // seconds of real time the card stays up at least

    std::vector<std::string> chapterNames;  // index = chapter number - 1
    Ref<SceneObject> titleCard;
    Ref<Text> levelText;
    Ref<Text> chapterText;
    Ref<Text> pauseLevelText;
    Ref<SceneObject> successBanner;
    TemplateRef successBurst;
    Ref<SceneObject> lossBanner;
    Ref<Text> lossText;

    // "Chapter 1 · Level 4".
    static std::string LevelLine(int chapter, int level);
    std::string ChapterName(int chapter) const;
    // What the loss banner says for the game manager's `lossCause`.
    static std::string LossLine(const std::string& cause);

    void Start() override;
    void Update() override;

  private:
    void Celebrate();
    void Mourn(const std::string& cause);

    float shown_ = 0;
    bool titled_ = false;
    bool celebrated_ = false;
    bool mourned_ = false;
    int finishedBefore_ = 0;  // the finished-level count as the level began
};

}  // namespace stepstone
