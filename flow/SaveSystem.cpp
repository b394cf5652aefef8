#include "flow/SaveSystem.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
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

// The settings screen's sliders run over this range.
constexpr float MinSensitivity = 0.1f, MaxSensitivity = 1;

constexpr int32_t MaxCount = std::numeric_limits<int32_t>::max();

std::string BackupOf(const std::string& path) {
    return path + ".bak";
}

// The record in `path`; nullopt with *problem empty for a missing file, or saying what is wrong.
std::optional<Saver> ReadSaver(const std::string& path, std::string* problem) {
    ReadFailure failure;
    std::optional<std::string> bytes = ReadFile(path, MaxSaveFileBytes, &failure);
    if (failure == ReadFailure::Missing) return std::nullopt;
    if (!bytes) {
        *problem = Describe(failure);
        return std::nullopt;
    }
    return DeserializeSaver({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, problem);
}

std::string Shown(int32_t value) {
    return std::to_string(value);
}

std::string Shown(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::ostringstream text;
    text << value;
    return text.str();
}

// Takes a stored member only inside its range (NaN is inside none); otherwise the live default stays and
// the file and member are named.
template <class T>
void Take(World& world, const std::string& path, const char* member, T stored, T low, T high, T& live) {
    if (stored >= low && stored <= high) {
        live = stored;
        return;
    }
    world.LogError(path + ": " + member + " " + Shown(stored) + " is out of range; using the default");
}

}  // namespace

void SaveSystem::Reflect(ClassBuilder<SaveSystem>& c) {
    c.Operation("DeleteDATA", &SaveSystem::DeleteDATA);
    c.Operation("SaveItemsData", &SaveSystem::SaveItemsData);
}

void SaveSystem::Awake() {
    // When the claim fails, Awake stops here and this object's paths stay empty.
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    SetPaths("/RDPTEST.holt");
}

// The folder and file name are simply joined, so a name passed in must begin with a slash: folder
// "/data" gives "/data/LDPTEST.holt".
void SaveSystem::SetPaths(const char* rewardFileName) {
    const std::string folder = GetWorld().PersistentDataPath().string();
    levelDataPath = folder + "/LDPTEST.holt";
    settingsDataPath = folder + "/SDPTEST.holt";
    timerDataPath = folder + "/TDPTEST.holt";
    itemsDataPath = folder + "/IDPTEST.holt";
    rewardDataPath = folder + rewardFileName;
}

// The whole file is replaced through a temporary file and a rename, so a crash mid-write leaves the
// previous save in place instead of an empty or torn one. The last good copy follows only once the new file
// is in place, so at every moment one of the two is whole.
bool SaveSystem::Write(const std::string& path, const Saver& saver) {
    const std::vector<uint8_t> bytes = SerializeSaver(saver);
    const std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    std::string error;
    if (WriteFileAtomic(path, text, &error) && WriteFileAtomic(BackupOf(path), text, &error)) {
        failing_.erase(path);
        return true;
    }
    // A disk that stays full or read-only is reported once per file and told to the player once; the saves
    // after keep trying quietly.
    const bool wasSaving = failing_.empty();
    if (failing_.insert(path).second) GetWorld().LogError("could not save " + path + ": " + error);
    if (wasSaving) savesFailing.Raise();
    return false;
}

// A missing file is the first-run case and says nothing. A damaged or foreign one is reported and moved
// aside, so no later save can destroy it, and its last good copy is used instead; without one the live values
// keep their defaults rather than being half filled.
std::optional<Saver> SaveSystem::Read(const std::string& path) {
    std::string problem;
    std::optional<Saver> saver = ReadSaver(path, &problem);
    if (saver || problem.empty()) return saver;
    std::string kept;
    std::string error;
    if (std::optional<std::filesystem::path> aside = MoveAside(path, &error))
        kept = "; the damaged file is kept as " + aside->string();
    else
        kept = "; " + error;
    const std::string backup = BackupOf(path);
    std::string backupProblem;
    saver = ReadSaver(backup, &backupProblem);
    GetWorld().LogError(path + ": not a save file (" + problem + ")" +
                        (saver ? "; using the last good copy " + backup : "; keeping the defaults") + kept);
    return saver;
}

// Without a DataManager the file on disk is left as it was, rather than being overwritten with
// zeros.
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
    // A stored 0 is read as the first level or chapter.
    Take(GetWorld(), levelDataPath, "_levelCount", s->_levelCount, 0, DataManager::LevelsPerChapter,
         data->levelCount);
    Take(GetWorld(), levelDataPath, "_chapterCount", s->_chapterCount, 0, DataManager::FinishedChapter,
         data->chapterCount);
    Take(GetWorld(), levelDataPath, "_totalLevels", s->_totalLevels, 0, MaxCount, data->totalLevels);
}

void SaveSystem::SaveSettingsData() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    Saver s;
    s._orientation = data->orientation;
    s._rotateCameraSensivity = data->cameraRotationSensivity;
    s._zoomCameraSensivity = data->cameraZoomSpeed;
    // The record holds both volumes as booleans, so they are stored as on or off, not as a
    // loudness.
    s._musicVolume = data->musicVolume;
    s._soundSFXVolume = data->soundSFXVolume;
    s._vibration = data->vibration;
    Write(settingsDataPath, s);
}

void SaveSystem::LoadSettingsData() {
    DataManager* data = DataManager::Instance.Get();
    std::optional<Saver> s = Read(settingsDataPath);
    if (!data || !s) return;
    Take(GetWorld(), settingsDataPath, "_orientation", s->_orientation, 0, 1, data->orientation);
    Take(GetWorld(), settingsDataPath, "_rotateCameraSensivity", s->_rotateCameraSensivity, MinSensitivity,
         MaxSensitivity, data->cameraRotationSensivity);
    Take(GetWorld(), settingsDataPath, "_zoomCameraSensivity", s->_zoomCameraSensivity, MinSensitivity,
         MaxSensitivity, data->cameraZoomSpeed);
    data->musicVolume = s->_musicVolume;
    data->soundSFXVolume = s->_soundSFXVolume;
    data->vibration = s->_vibration;
}

void SaveSystem::SaveTimerData() {
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    Saver s;
    s._timePlayed = static_cast<float>(data->timePlayed);
    Write(timerDataPath, s);
}

void SaveSystem::LoadTimerData() {
    DataManager* data = DataManager::Instance.Get();
    std::optional<Saver> s = Read(timerDataPath);
    if (!data || !s) return;
    float seconds = static_cast<float>(data->timePlayed);
    Take(GetWorld(), timerDataPath, "_timePlayed", s->_timePlayed, 0.0f, std::numeric_limits<float>::max(),
         seconds);
    data->timePlayed = seconds;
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
    Take(GetWorld(), itemsDataPath, "_totalItemsFound", s->_totalItemsFound, 0, MaxCount,
         items->totalItemsFound);
}

void SaveSystem::DeleteDATA() {
    SetPaths("/CDPTEST.holt");
    for (const std::string* path :
         {&levelDataPath, &settingsDataPath, &timerDataPath, &itemsDataPath, &rewardDataPath}) {
        std::error_code ec;
        std::filesystem::remove(*path, ec);
        std::filesystem::remove(BackupOf(*path), ec);
    }
    GetWorld().prefs.DeleteAll();
    GetWorld().Log("Data Deleted");
}

}  // namespace stepstone
