/*
 * Start subscribes to failing saves, Show puts up one copy of the notice and sets a countdown, and
 * Update removes it when the time is up.
 */
#include "ui/SaveNotice.h"

#include "flow/SaveSystem.h"
#include "platform/core/World.h"

namespace stepstone {

void SaveNotice::Reflect(ClassBuilder<SaveNotice>& c) {
    c.Field("notice", &SaveNotice::notice);
    c.Field("showSeconds", &SaveNotice::showSeconds);
}

void SaveNotice::Awake() {
    GetWorld().MarkSurvive(&Owner());
}

void SaveNotice::Start() {
    if (SaveSystem* saves = SaveSystem::Instance.Get())
        saves->savesFailing.Subscribe(*this, [this] { Show(); });
}

void SaveNotice::Show() {
    // A signal while the notice is up neither stacks a second copy nor restarts the countdown.
    if (shown_ || !notice) return;
    shown_ = GetWorld().Instantiate(*notice.resource);
    left_ = showSeconds;
}

void SaveNotice::Update() {
    if (!shown_) return;
    left_ -= GetWorld().time.unscaledDeltaTime;
    if (left_ > 0) return;
    GetWorld().Destroy(shown_.Get());
    // Clearing the reference lets Show work again.
    shown_ = nullptr;
}

}  // namespace stepstone
