/*
 * Holds three small behaviours of the test build. FeedbackTest shows its notice at the start until
 * the stored preference says it was passed, FeedbackButtonMove turns a long enough press into a
 * drag, and MessageToUser reveals an object to one configured account.
 */
#include "ui/FeedbackTest.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "platform/ui/UI.h"
#include "ui/PlayerLabel.h"

namespace stepstone {

void FeedbackTest::Reflect(ClassBuilder<FeedbackTest>& c) {
    c.Field("firstPanel", &FeedbackTest::firstPanel);
    c.Field("feedbackPanel", &FeedbackTest::feedbackPanel);
    c.Operation("ContinueClick", &FeedbackTest::ContinueClick);
    c.Operation("FeedbackClick", &FeedbackTest::FeedbackClick);
}

void FeedbackTest::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

void FeedbackTest::Start() {
    if (firstPanel && GetWorld().prefs.GetInt(SeenKey) == 0) firstPanel->SetActive(true);
}

void FeedbackTest::ContinueClick() {
    if (firstPanel) firstPanel->SetActive(false);
    // Stored only on continuing, so a player who quits at the notice sees it again.
    GetWorld().prefs.SetInt(SeenKey, 1);
}

void FeedbackTest::FeedbackClick() {
    if (feedbackPanel) feedbackPanel->SetActive(true);
}

void FeedbackButtonMove::Reflect(ClassBuilder<FeedbackButtonMove>&) {}

void FeedbackButtonMove::Awake() {
    thisButton = Owner().GetComponent<Button>();
}

// The button's rectangle is placed from the bottom-left of its parent, so it stays where it was let go.
void FeedbackButtonMove::Update() {
    UIRect* rect = Owner().GetComponent<UIRect>();
    if (!thisButton || !rect) return;
    World& world = GetWorld();
    const Input& input = world.input;
    const Vec2 pointer = input.MousePosition();
    if (input.GetMouseButtonDown(0)) {
        // Only a press that begins on the button can become a drag; one that slides onto it
        // cannot.
        pressed_ = ScreenRectOf(Owner()).Contains(pointer);
        pressedAt_ = pointer;
    }
    if (pressed_ && input.GetMouseButton(0) && !dragging_) {
        const float dx = pointer.x - pressedAt_.x, dy = pointer.y - pressedAt_.y;
        // Squared lengths avoid a root: travel of 9 by 8 pixels gives 145, above 144, and starts
        // the drag, while 12 by 0 does not.
        dragging_ = dx * dx + dy * dy > DragStart * DragStart;
    }
    if (dragging_) {
        thisButton->interactable = false;
        const SceneObject* parent = Owner().Parent();
        const ScreenRect area = parent ? ScreenRectOf(*parent) : ScreenRect{};
        const float scale = UIScale(world.screen);
        rect->anchorMin = rect->anchorMax = Vec2{0, 0};
        rect->pivot = Vec2{0.5f, 0.5f};
        // The centre pivot puts the button's middle under the pointer. With the pointer at x 500,
        // the parent at 100 and a scale of 2, x becomes 200.
        rect->position = Vec2{(pointer.x - area.x) / scale, (pointer.y - area.y) / scale};
    }
    if (input.GetMouseButtonUp(0)) {
        if (dragging_) thisButton->interactable = true;
        pressed_ = dragging_ = false;
    }
}

void MessageToUser::Reflect(ClassBuilder<MessageToUser>& c) {
    c.Field("rewardUser", &MessageToUser::rewardUser);
}

void MessageToUser::Start() {
    World& world = GetWorld();
    const std::string& account = world.online.config.messageAccount;
    // The empty check keeps an unset account from matching an empty player name.
    if (rewardUser && !account.empty() && SignedInName(world) == account) rewardUser->SetActive(true);
}

}  // namespace stepstone
