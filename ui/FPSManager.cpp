/*
 * Applies the stored quality choice at the start, then watches the frame rate until its one
 * warning has been given. Update smooths the frame time and counts unbroken low-rate seconds; when
 * the limit is passed it pauses the game and opens the panel, and ClosePanel resumes play. The
 * "QualityCheck" preference carries the fact that the warning was given over to later runs.
 */
#include "ui/FPSManager.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {

void FPSManager::Reflect(ClassBuilder<FPSManager>& c) {
    c.Field("qualityLevels", &FPSManager::qualityLevels);
    c.Field("dropdown", &FPSManager::dropdown);
    c.Field("lowFPSPanel", &FPSManager::lowFPSPanel);
    c.Operation("ChangeQualityLevel", &FPSManager::ChangeQualityLevel);
    c.Operation("ClosePanel", &FPSManager::ClosePanel);
}

void FPSManager::Awake() {
    // A duplicate that loses the claim must not add a second listener.
    if (!Claim(Instance, InstanceRule::ClaimOrYieldSurvive)) return;
    if (dropdown)
        dropdown->onValueChanged.AddListener([self = Ref<FPSManager>(this)](int value) {
            if (self) self->ChangeQualityLevel(value);
        });
}

int FPSManager::StoredQuality(const World& world) {
    const int stored = world.prefs.GetInt(QualityKey, DefaultQuality);
    return stored >= 0 && stored <= 2 ? stored : DefaultQuality;
}

// The remembered choice is applied at the start of the game, through the panel's list when there is one.
void FPSManager::Start() {
    const int stored = StoredQuality(GetWorld());
    // A list already showing the stored value has no change to report, so the quality is then
    // applied directly.
    if (dropdown && dropdown->value != stored)
        dropdown->SetValue(stored);
    else
        ChangeQualityLevel(stored);
}

void FPSManager::Update() {
    if (qualityChecked) return;
    World& world = GetWorld();
    if (world.prefs.GetInt("QualityCheck") == 1) {
        qualityChecked = true;
        return;
    }
    // Real frame time for the rate, game time for how long it has been low.
    deltaTime += (world.time.unscaledDeltaTime - deltaTime) * Smoothing;
    // Smoothing starts from 0, so steady 0.04 s frames (25 a second) first read as 250 and fall
    // below 35 only on the 12th frame.
    fps = deltaTime > 0 ? static_cast<int>(1 / deltaTime) : 0;
    // A single frame at 35 or more restarts the count.
    if (deltaTime <= 0 || fps >= LowRate) {
        lowFPSTimer = 0;
        return;
    }
    lowFPSTimer += world.time.deltaTime;
    if (lowFPSTimer <= LowRateSeconds || world.prefs.GetInt("QualityCheck") == 1) return;
    lowFPSTimer = 0;
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::Paused);
    if (lowFPSPanel) lowFPSPanel->SetActive(true);
    world.prefs.SetInt("QualityCheck", 1);
    qualityChecked = true;
}

void FPSManager::ChangeQualityLevel(int value) {
    World& world = GetWorld();
    constexpr int Levels[] = {1, 2, 4};
    // Entries 0, 1 and 2 become levels 1, 2 and 4. The choice is stored before the pipeline
    // lookup, so it is kept even if that lookup fails.
    if (value >= 0 && value <= 2) {
        world.renderSettings.qualityLevel = Levels[value];
        world.prefs.SetInt(QualityKey, value);
    }
    if (value < 0 || value >= static_cast<int>(qualityLevels.size())) {
        world.LogError("FPSManager on '" + Owner().name + "': field 'qualityLevels' has no entry " +
                       std::to_string(value));
        return;
    }
    world.renderSettings.pipeline = qualityLevels[static_cast<std::size_t>(value)];
}

void FPSManager::ClosePanel() {
    if (GameManager::Instance) GameManager::Instance->ChangeState(GameState::Playing);
    if (lowFPSPanel) lowFPSPanel->SetActive(false);
}

}  // namespace stepstone
