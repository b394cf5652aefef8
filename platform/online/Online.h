#pragma once
// The online-service clients of one world. Any of them may be missing (tests, a build without them):
// game code then treats the service as unavailable, exactly as when offline or signed out.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/Analytics.h"
#include "platform/online/Device.h"
#include "platform/online/GamesService.h"
#include "platform/online/Http.h"
#include "platform/online/RemoteConfig.h"
#include "platform/online/ServicesConfig.h"

namespace stepstone {

class Online {
  public:
    Online() = default;
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    // Declared first, so the clients that send through it are gone before it is.
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Device> device;
    std::unique_ptr<GamesService> games;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteConfig> remoteConfig;
    ServicesConfig config;

    bool NetworkReachable() const { return device && device->IsNetworkReachable(); }
    // Once per frame: moves transfers along and runs the completions that are due.
    void Pump();
};

struct OnlineSetup {
    std::filesystem::path servicesFile;
    std::filesystem::path assetsFolder;  // holds the local games service's catalogue
    std::filesystem::path dataFolder;    // holds its database and the analytics record
    std::string appVersion;
    std::function<void(std::string_view)> log;  // told of damaged and refused records
};

// The services file: the command-line value, else STEPSTONE_SERVICES, else services.json in the assets.
std::filesystem::path ServicesFile(const std::optional<std::string>& commandLineValue,
                                   const std::filesystem::path& assetsFolder);

// Opens the clients that ship with the game. `present` draws the games service's own screens.
// On a bad services file or catalogue, *error says why and no client is opened.
bool OpenOnline(Online& online, const OnlineSetup& setup, std::function<void(GamesScreen)> present,
                std::string* error);

}  // namespace stepstone
