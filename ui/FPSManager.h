#pragma once
// The frame-rate watchdog: the first time ever that the smoothed rate stays low for more than 10 s of
// game time, it pauses the game and offers a lower quality; it also switches the quality levels.

#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Quality.h"

namespace stepstone {

class Dropdown;
class World;

class FPSManager final : public Behaviour {
    STEPSTONE_COMPONENT(FPSManager)
  public:
    static inline Ref<FPSManager> Instance;
    static void Reflect(ClassBuilder<FPSManager>& c);

    static constexpr int LowRate = 35;           // frames per second below which the rate counts as low
    static constexpr float LowRateSeconds = 10;  // game seconds of low rate before the watchdog fires
    static constexpr float Smoothing = 0.1f;
    static constexpr const char* QualityKey = "Quality";  // the preference keeping the last quality entry
    static constexpr int DefaultQuality = 2;

    // The quality entry to show and apply: the remembered one, or the default.
    static int StoredQuality(const World& world);

    std::vector<RenderPipeline> qualityLevels;  // one per drop-down entry
    Ref<Dropdown> dropdown;
    Ref<SceneObject> lowFPSPanel;
    float deltaTime = 0;
    int fps = 0;
    float lowFPSTimer = 0;
    bool qualityChecked = false;

    void ChangeQualityLevel(int value);
    void ClosePanel();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace stepstone
