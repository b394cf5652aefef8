/*
 * Builds the online clients of a world and drives them each frame. OpenOnline reads both
 * configuration files, then creates the HTTP client and the services that send through it,
 * choosing the HTTP and device classes by platform at compile time. Pump then has to be called
 * regularly, or queued completions never run.
 */
#include "platform/online/Online.h"

#include <cstdlib>

#include "platform/online/sqlite/LocalGamesService.h"
#ifdef __EMSCRIPTEN__
#include "platform/online/web/FetchHttp.h"
#include "platform/online/web/WebDevice.h"
#else
#include "platform/online/curl/CurlHttp.h"
#include "platform/online/desktop/DesktopDevice.h"
#endif

namespace stepstone {

void Online::Pump() {
    // HTTP goes first, so completions that its callbacks queue in the remote configuration run in
    // this same frame.
    if (http) http->Pump();
    if (games) games->Pump();
    if (remoteConfig) remoteConfig->Pump();
}

std::filesystem::path ServicesFile(const std::optional<std::string>& commandLineValue,
                                   const std::filesystem::path& assetsFolder) {
    if (commandLineValue) return *commandLineValue;
    // A variable that is set but empty counts as unset, whereas an empty command-line value is
    // still used.
    if (const char* env = std::getenv("STEPSTONE_SERVICES"); env && *env) return env;
    return assetsFolder / "services.json";
}

bool OpenOnline(Online& online, const OnlineSetup& setup, std::function<void(GamesScreen)> present,
                std::string* error) {
    // Both files are read into locals, so a failure returns before anything in online has changed.
    ServicesConfig config;
    GamesCatalog catalog;
    if (!ReadServicesConfig(setup.servicesFile, config, error) ||
        !ReadGamesCatalog(setup.assetsFolder / "games-service.json", catalog, error))
        return false;
    online.config = std::move(config);
#ifdef __EMSCRIPTEN__
    online.http = std::make_unique<FetchHttp>(online.config.http);
    online.device = std::make_unique<WebDevice>(setup.appVersion);
#else
    online.http = std::make_unique<CurlHttp>(online.config.http);
    online.device = std::make_unique<DesktopDevice>(setup.appVersion);
#endif
    auto games = std::make_unique<LocalGamesService>(setup.dataFolder / "games-service.sqlite",
                                                     std::move(catalog), online.config.localPlayerName);
    // The presenter and log are set through the concrete type, before the pointer moves into the
    // GamesService member.
    games->presenter = std::move(present);
    games->log = setup.log;
    online.games = std::move(games);
    online.analytics = std::make_unique<LocalAnalytics>(setup.dataFolder / "analytics.jsonl",
                                                        online.http.get(), online.config.analyticsCollector);
    online.remoteConfig = std::make_unique<HttpRemoteConfig>(
        online.http.get(), online.config.remoteConfig, setup.dataFolder, online.config.http.maxResponseBytes);
    return true;
}

}  // namespace stepstone
