/*
 * Posts user and app attributes to an HTTP address and keeps the JSON object that comes back, from
 * which the getters read single settings. A fetch ends in Notify, which tells the handlers whether
 * the values are remote, cached or defaults. Completions that need no request wait in due_ until
 * Pump runs them, so the owner has to keep calling Pump.
 */
#include "platform/RemoteConfig.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/Http.h"

namespace stepstone {

HttpRemoteConfig::HttpRemoteConfig(HttpClient* http, std::string address)
    : http_(http),
      address_(std::move(address)),
      settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    // The request callbacks capture this object, so those still open are cancelled before it goes
    // away.
    for (uint64_t id : fetches_) http_->Cancel(id);
}

void HttpRemoteConfig::InitializeServices(Done done) {
    if (done) due_.push_back([done = std::move(done)] { done(true); });
}

void HttpRemoteConfig::SignInAnonymously(Done done) {
    // The id is made once and then kept, so signing in again leaves the user the same.
    if (anonymousId_.empty()) {
        std::random_device device;
        std::uniform_int_distribution<int> digit(0, 15);
        anonymousId_ = "anon-";
        for (int i = 0; i < 24; ++i) anonymousId_ += "0123456789abcdef"[digit(device)];
    }
    if (done) due_.push_back([done = std::move(done)] { done(true); });
}

int HttpRemoteConfig::OnFetchCompleted(FetchHandler handler) {
    handlers_.emplace(nextId_, std::move(handler));
    return nextId_++;
}

void HttpRemoteConfig::Notify(ConfigOrigin origin) {
    // Handlers may remove themselves (or others) while being told.
    const auto handlers = handlers_;
    // Works on a copy, but skips handlers that an earlier one removed. Handlers added meanwhile
    // wait for the next notice.
    for (const auto& [id, handler] : handlers)
        if (handlers_.contains(id)) handler(ConfigResponse{origin});
}

void HttpRemoteConfig::FetchConfigs(const nlohmann::json& userAttributes,
                                    const nlohmann::json& appAttributes) {
    if (!http_ || address_.empty()) {
        // The origin is decided when Pump runs this, not when the fetch was asked for.
        due_.push_back([this] { Notify(hadRemote_ ? ConfigOrigin::Cached : ConfigOrigin::Default); });
        return;
    }
    nlohmann::json request = {{"userId", customUserId_.empty() ? anonymousId_ : customUserId_},
                              {"userAttributes", userAttributes},
                              {"appAttributes", appAttributes}};
    // Invalid UTF-8 in the attributes is replaced; the default error handling would throw.
    const std::string body = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Shared with the callback because the id is known only once Send returns. The callback must
    // run after that, or it would erase the wrong id.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = http_->Send({"POST", address_, std::string(JsonContentType), body},
                      [this, id](const HttpResponse& response) {
                          fetches_.erase(*id);
                          Answered(response);
                      });
    fetches_.insert(*id);
}

void HttpRemoteConfig::Answered(const HttpResponse& response) {
    nlohmann::json answer;
    // Failed requests leave null, and unparsable text gives a discarded value instead of an
    // exception. Neither is an object, so both keep the old settings.
    if (response.completed && response.status == 200)
        answer = nlohmann::json::parse(response.body, nullptr, false);
    if (!answer.is_object()) return Notify(hadRemote_ ? ConfigOrigin::Cached : ConfigOrigin::Default);
    *settings_ = std::move(answer);
    hadRemote_ = true;
    Notify(ConfigOrigin::Remote);
}

bool HttpRemoteConfig::GetBool(std::string_view key, bool fallback) const {
    auto it = settings_->find(key);
    // A value of the wrong type counts as missing, where a plain get would throw.
    return it != settings_->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string HttpRemoteConfig::GetString(std::string_view key, std::string fallback) const {
    auto it = settings_->find(key);
    return it != settings_->end() && it->is_string() ? it->get<std::string>() : fallback;
}

void HttpRemoteConfig::Pump() {
    // The queue is emptied first, so a completion may queue another one, which then runs at the
    // next Pump.
    for (auto& completion : std::exchange(due_, {})) completion();
}

}  // namespace stepstone
