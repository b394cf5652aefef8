#pragma once
// The remote-configuration client with its services start-up and anonymous sign-in, and the one that
// ships with the game: it fetches one JSON object from a configured address over the HTTP client.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/online/Http.h"

namespace stepstone {

class HttpClient;
struct HttpResponse;

enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
};

class RemoteConfig {
  public:
    using Done = std::function<void(bool success)>;
    using FetchHandler = std::function<void(const ConfigResponse&)>;

    virtual ~RemoteConfig() = default;
    virtual void InitializeServices(Done done) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignInAnonymously(Done done) = 0;

    virtual int OnFetchCompleted(FetchHandler handler) = 0;  // returns an id for RemoveHandler
    virtual void RemoveHandler(int id) = 0;
    virtual void SetCustomUserId(std::string id) = 0;
    virtual void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) = 0;

    // Reads of the last answer; the fallback when the key is missing or of another type.
    virtual bool GetBool(std::string_view key, bool fallback) const = 0;
    virtual std::string GetString(std::string_view key, std::string fallback) const = 0;

    virtual void Pump() = 0;
};

// POSTs {"installationId", "customUserId" (only when set), "userAttributes", "appAttributes"} as JSON
// and expects a JSON object of settings back. A good answer is Remote and is kept in the data folder; a
// failed fetch is Cached when an answer was ever kept (its values are read), otherwise Default. With no
// address the service is off and every fetch is Default.
// The anonymous sign-in is the installation's id, made up on the first sign-in and kept in the data
// folder, so every start signs in as the same installation.
class HttpRemoteConfig final : public RemoteConfig {
  public:
    // `maxAnswerBytes` is what an answer may hold (the HTTP client's bound); a kept file larger than that did
    // not come from the service and is not read.
    HttpRemoteConfig(HttpClient* http, std::string address, std::filesystem::path dataFolder,
                     std::size_t maxAnswerBytes = HttpLimits{}.maxResponseBytes);
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    void InitializeServices(Done done) override;
    bool IsSignedIn() const override { return !installationId_.empty(); }
    void SignInAnonymously(Done done) override;
    int OnFetchCompleted(FetchHandler handler) override;
    void RemoveHandler(int id) override { handlers_.erase(id); }
    void SetCustomUserId(std::string id) override { customUserId_ = std::move(id); }
    void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) override;
    bool GetBool(std::string_view key, bool fallback) const override;
    std::string GetString(std::string_view key, std::string fallback) const override;
    void Pump() override;

    const std::string& InstallationId() const { return installationId_; }

    static constexpr const char* kAnswerFile = "remote-config.json";
    static constexpr const char* kInstallationFile = "installation-id";

  private:
    void Answered(const HttpResponse& response);
    void Notify(ConfigOrigin origin);

    HttpClient* http_;
    std::string address_;
    std::filesystem::path folder_;
    std::string installationId_;
    std::string customUserId_;
    std::unique_ptr<nlohmann::json> settings_;  // the last good answer, an object
    bool kept_ = false;                         // an answer was kept, in this run or an earlier one
    std::map<int, FetchHandler> handlers_;
    int nextId_ = 1;
    std::vector<std::function<void()>> due_;
    std::set<uint64_t> fetches_;  // requests in flight, dropped when the client goes away
};

}  // namespace stepstone
