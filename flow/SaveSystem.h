#pragma once
// Reads and writes the save files: one `Saver` record each, in the .NET binary serialization format.

#include <optional>
#include <set>
#include <string>

#include "flow/Event.h"
#include "flow/Saver.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class SaveSystem final : public Behaviour {
    STEPSTONE_COMPONENT(SaveSystem)
  public:
    static inline Ref<SaveSystem> Instance;
    static void Reflect(ClassBuilder<SaveSystem>& c);

    // The paths are empty until Awake has claimed the instance and called SetPaths.
    std::string levelDataPath;
    std::string settingsDataPath;
    std::string timerDataPath;
    std::string itemsDataPath;
    std::string rewardDataPath;

    Event<>
        savesFailing;  // saving has just begun to fail, after every save before it landed: tell the player

    void SaveLevelData();
    void LoadLevelData();
    void SaveSettingsData();
    void LoadSettingsData();
    void SaveTimerData();
    void LoadTimerData();
    void SaveItemsData();
    void LoadItemsData();
    void SaveRewardData() {}
    void LoadRewardData() {}
    void DeleteDATA();

    void Awake() override;

  private:
    void SetPaths(const char* rewardFileName);
    // Returns false once the failure has been logged.
    bool Write(const std::string& path, const Saver& saver);
    std::optional<Saver> Read(const std::string& path);

    std::set<std::string> failing_;  // files whose last write failed, already reported
};

}  // namespace stepstone
