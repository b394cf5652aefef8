#include "platform/online/Analytics.h"

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/online/Http.h"

namespace stepstone {

LocalAnalytics::LocalAnalytics(std::filesystem::path file, HttpClient* http, std::string collector)
    : file_(std::move(file)), http_(http), collector_(std::move(collector)) {}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    nlohmann::json event;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    event["time"] = stamp;
    event["event"] = name;
    event["parameters"] = nlohmann::json::object();
    for (const AnalyticsParameter& p : parameters) event["parameters"][p.name] = p.value;
    // Replacement characters keep odd bytes in a name from making the line unreadable.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream(file_, std::ios::app | std::ios::binary) << line << '\n';
    if (http_ && !collector_.empty())
        http_->Send({"POST", collector_, std::string(JsonContentType), line}, nullptr);
}

int LocalAnalytics::OnTokenReceived(MessagingHandler handler) {
    handlers_.emplace(nextId_, std::move(handler));
    return nextId_++;
}

int LocalAnalytics::OnMessageReceived(MessagingHandler handler) {
    return OnTokenReceived(std::move(handler));
}

void LocalAnalytics::Unsubscribe(int id) {
    handlers_.erase(id);
}

}  // namespace stepstone
