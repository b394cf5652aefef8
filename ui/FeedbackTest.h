#pragma once
// The test-build notice: shown until the player first continues past it, with a way to the feedback
// form. It lives for the whole run.

#include "platform/core/Reflection.h"

namespace stepstone {

class FeedbackTest final : public Behaviour {
    STEPSTONE_COMPONENT(FeedbackTest)
  public:
    static inline Ref<FeedbackTest> Instance;
    static void Reflect(ClassBuilder<FeedbackTest>& c);

    static constexpr const char* SeenKey = "TestVersion";

    Ref<SceneObject> firstPanel;
    Ref<SceneObject> feedbackPanel;

    void ContinueClick();
    void FeedbackClick();

    void Awake() override;
    void Start() override;
};

// Lets the player drag the feedback button out of the way; a drag never counts as a press.
class FeedbackButtonMove final : public Behaviour {
    STEPSTONE_COMPONENT(FeedbackButtonMove)
  public:
    static void Reflect(ClassBuilder<FeedbackButtonMove>& c);

    static constexpr float DragStart = 12;  // screen pixels of travel before a press becomes a drag

    Ref<class Button> thisButton;

    void Awake() override;
    void Update() override;

  private:
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressedAt_;
};

// A message shown only to one games-service account, named by the services file's `messageAccount`.
class MessageToUser final : public Behaviour {
    STEPSTONE_COMPONENT(MessageToUser)
  public:
    static void Reflect(ClassBuilder<MessageToUser>& c);

    Ref<SceneObject> rewardUser;

    void Start() override;
};

}  // namespace stepstone
