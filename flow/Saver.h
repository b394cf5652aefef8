#pragma once
// The one record type of every save file. Each file fills only its own members; the rest stay zero.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stepstone {

struct Saver {
    int32_t _levelCount = 0;
    int32_t _chapterCount = 0;
    int32_t _totalLevels = 0;
    float _timePlayed = 0;
    bool _soundSFXVolume = false;
    bool _musicVolume = false;
    float _rotateCameraSensivity = 0;
    float _zoomCameraSensivity = 0;
    int32_t _orientation = 0;
    bool _vibration = false;
    int32_t _totalItemsFound = 0;
    int32_t _totalCoins = 0;

    bool operator==(const Saver&) const = default;
};

// The library named in the files' library record; set by the build (STEPSTONE_SAVE_LIBRARY).
const char* SaverLibraryName();

std::vector<uint8_t> SerializeSaver(const Saver& saver);
// nullopt (with the reason in *error) for anything but a complete "Saver" record with every member
// present at its own type.
std::optional<Saver> DeserializeSaver(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace stepstone
