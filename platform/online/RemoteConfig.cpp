#include "platform/online/RemoteConfig.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Files.h"
#include "platform/core/Resources.h"
#include "platform/online/Http.h"

namespace stepstone {
namespace {

constexpr std::size_t kIdLength = 32;

bool IsInstallationId(std::string_view id) {
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return id.size() == kIdLength && std::all_of(id.begin(), id.end(), hex);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(HttpClient* http, std::string address, std::filesystem::path dataFolder,
                                   std::size_t maxAnswerBytes)
    : http_(http),
      address_(std::move(address)),
      folder_(std::move(dataFolder)),
      settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    // A damaged kept answer is as good as none.
    if (const auto text = ReadFile(folder_ / kAnswerFile, maxAnswerBytes)) {
        std::string error;
        if (std::unique_ptr<nlohmann::json> kept = ParseJson(*text, error); kept && kept->is_object()) {
            *settings_ = std::move(*kept);
            kept_ = true;
        }
    }
}

HttpRemoteConfig::~HttpRemoteConfig() {
    for (uint64_t id : fetches_) http_->Cancel(id);
}

void HttpRemoteConfig::InitializeServices(Done done) {
    if (done) due_.push_back([done = std::move(done)] { done(true); });
}

// An id that cannot be kept would change with every start, so the sign-in fails instead.
void HttpRemoteConfig::SignInAnonymously(Done done) {
    if (installationId_.empty()) {
        const std::filesystem::path file = folder_ / kInstallationFile;
        std::string id = ReadFile(file, kIdLength + 1).value_or("");
        if (!IsInstallationId(id)) {
            std::random_device device;
            std::uniform_int_distribution<int> digit(0, 15);
            id.clear();
            for (std::size_t i = 0; i < kIdLength; ++i) id += "0123456789abcdef"[digit(device)];
            if (!WriteFileAtomic(file, id)) id.clear();
        }
        installationId_ = std::move(id);
    }
    if (done) due_.push_back([done = std::move(done), ok = IsSignedIn()] { done(ok); });
}

int HttpRemoteConfig::OnFetchCompleted(FetchHandler handler) {
    handlers_.emplace(nextId_, std::move(handler));
    return nextId_++;
}

void HttpRemoteConfig::Notify(ConfigOrigin origin) {
    // Handlers may remove themselves (or others) while being told.
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers)
        if (handlers_.contains(id)) handler(ConfigResponse{origin});
}

void HttpRemoteConfig::FetchConfigs(const nlohmann::json& userAttributes,
                                    const nlohmann::json& appAttributes) {
    if (!http_ || address_.empty()) {
        due_.push_back([this] { Notify(ConfigOrigin::Default); });
        return;
    }
    nlohmann::json request = {{"installationId", installationId_},
                              {"userAttributes", userAttributes},
                              {"appAttributes", appAttributes}};
    if (!customUserId_.empty()) request["customUserId"] = customUserId_;
    const std::string body = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto id = std::make_shared<HttpRequestId>(0);
    *id = http_->Send({"POST", address_, std::string(JsonContentType), body},
                      [this, id](const HttpResponse& response) {
                          fetches_.erase(*id);
                          Answered(response);
                      });
    fetches_.insert(*id);
}

void HttpRemoteConfig::Answered(const HttpResponse& response) {
    // The depth bound keeps a hostile answer from overflowing the stack when it is compared with the kept
    // one.
    std::string error;
    std::unique_ptr<nlohmann::json> parsed;
    if (response.completed && response.status == 200) parsed = ParseJson(response.body, error);
    if (!parsed || !parsed->is_object()) return Notify(kept_ ? ConfigOrigin::Cached : ConfigOrigin::Default);
    nlohmann::json& answer = *parsed;
    // The exact bytes are kept: they parsed as an object, so they read back as one. The file is synced
    // to disk, so it is written only when the settings changed. Failing to keep them costs only the
    // cached answer of a later start.
    if (!kept_ || answer != *settings_) WriteFileAtomic(folder_ / kAnswerFile, response.body);
    *settings_ = std::move(answer);
    kept_ = true;
    Notify(ConfigOrigin::Remote);
}

bool HttpRemoteConfig::GetBool(std::string_view key, bool fallback) const {
    auto it = settings_->find(key);
    return it != settings_->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string HttpRemoteConfig::GetString(std::string_view key, std::string fallback) const {
    auto it = settings_->find(key);
    return it != settings_->end() && it->is_string() ? it->get<std::string>() : fallback;
}

void HttpRemoteConfig::Pump() {
    for (auto& completion : std::exchange(due_, {})) completion();
}

}  // namespace stepstone
