#include "flow/SaveSystem.h"

#include <filesystem>
#include <system_error>

#include "flow/DataManager.h"
#include "flow/ItemsManager.h"
#include "flow/Saver.h"
#include "platform/core/Files.h"
#include "platform/core/World.h"

namespace stepstone {
namespace {

// A save file is a few hundred bytes; anything far larger is not one of ours.
constexpr std::size_t MaxSaveFileBytes = 64 * 1024;

}  // namespace

void SaveSystem::Reflect(ClassBuilder<SaveSystem>& c) {
    c.Operation("DeleteDATA", &SaveSystem::DeleteDATA);
    c.Operation("SaveItemsData", &SaveSystem::SaveItemsData);
}

void SaveSystem::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    SetPaths("/RDPTEST.holt");
}

void SaveSystem::SetPaths(const char* rewardFileName) {
    const std::string folder = GetWorld().PersistentDataPath().string();
    levelDataPath = folder + "/LDPTEST.holt";
    settingsDataPath = folder + "/SDPTEST.holt";
    timerDataPath = folder + "/TDPTEST.holt";
    itemsDataPath = folder + "/IDPTEST.holt";
    rewardDataPath = folder + rewardFileName;
}

// The whole file is replaced through a temporary file and a rename, so a crash mid-write leaves the
// previous save in place instead of an empty or torn one.
bool SaveSystem::Write(const std::string& path, const Saver& saver) {
    const std::vector<uint8_t> bytes = SerializeSaver(saver);
    std::string error;
    if (WriteFileAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error))
        return true;
    GetWorld().LogError("could not save " + path + ": " + error);
    return false;
}

// A missing file is the first-run case and says nothing; a damaged or foreign one is reported and
// ignored, so the live values keep their defaults rather than being half filled.
std::optional<Saver> SaveSystem::Read(const std::string& path) {
    ReadFailure failure;
    std::optional<std::string> bytes = ReadFile(path, MaxSaveFileBytes, &failure);
    if (failure == ReadFailure::Missing) return std::nullopt;
    if (!bytes) {
        GetWorld().LogError(path + ": not a save file (" + std::string(Describe(failure)) +
                            "); keeping the defaults");
        return std::nullopt;
    }
    std::string error;
    std::optional<Saver> saver =
        DeserializeSaver({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, &error);
    if (!saver) GetWorld().LogError(path + ": not a save file (" + error + "); keeping the defaults");
    return saver;
}

void SaveSystem::SaveLevelData() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    Saver s;
    s._levelCount = data->levelCount;
    s._chapterCount = data->chapterCount;
    s._totalLevels = data->totalLevels;
    Write(levelDataPath, s);
}

void SaveSystem::LoadLevelData() {
    DataManager* data = DataManager::Instance.Get();
    std::optional<Saver> s = Read(levelDataPath);
    if (!data || !s) return;
    data->levelCount = s->_levelCount;
    data->chapterCount = s->_chapterCount;
    data->totalLevels = s->_totalLevels;
}

void SaveSystem::SaveSettingsData() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    Saver s;
    s._orientation = data->orientation;
    s._rotateCameraSensivity = data->cameraRotationSensivity;
    s._zoomCameraSensivity = data->cameraZoomSpeed;
    s._musicVolume = data->musicVolume;
    s._soundSFXVolume = data->soundSFXVolume;
    s._vibration = data->vibration;
    Write(settingsDataPath, s);
}

void SaveSystem::LoadSettingsData() {
    DataManager* data = DataManager::Instance.Get();
    std::optional<Saver> s = Read(settingsDataPath);
    if (!data || !s) return;
    data->orientation = s->_orientation;
    data->cameraRotationSensivity = s->_rotateCameraSensivity;
    data->cameraZoomSpeed = s->_zoomCameraSensivity;
    data->musicVolume = s->_musicVolume;
    data->soundSFXVolume = s->_soundSFXVolume;
    data->vibration = s->_vibration;
}

void SaveSystem::SaveTimerData() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    Saver s;
    s._timePlayed = data->timePlayed;
    Write(timerDataPath, s);
}

void SaveSystem::LoadTimerData() {
    DataManager* data = DataManager::Instance.Get();
    std::optional<Saver> s = Read(timerDataPath);
    if (!data || !s) return;
    data->timePlayed = s->_timePlayed;
}

void SaveSystem::SaveItemsData() {
    ItemsManager* items = ItemsManager::Instance.Get();
    if (!items) return;
    Saver s;
    s._totalItemsFound = items->totalItemsFound;
    Write(itemsDataPath, s);
}

void SaveSystem::LoadItemsData() {
    ItemsManager* items = ItemsManager::Instance.Get();
    std::optional<Saver> s = Read(itemsDataPath);
    if (!items || !s) return;
    items->totalItemsFound = s->_totalItemsFound;
}

void SaveSystem::DeleteDATA() {
    SetPaths("/CDPTEST.holt");
    for (const std::string* path :
         {&levelDataPath, &settingsDataPath, &timerDataPath, &itemsDataPath, &rewardDataPath}) {
        std::error_code ec;
        std::filesystem::remove(*path, ec);
    }
    GetWorld().prefs.DeleteAll();
    GetWorld().Log("Data Deleted");
}

}  // namespace stepstone
