/*
 * Builds one compact JSON text per event and uses that same text for the local record and for the
 * post to the collector. The record is written first, so it does not depend on how the request
 * ends. Recorded reads such a file back line by line. Subscriptions are only stored, under ids
 * handed out in rising order.
 */
#include "platform/online/Analytics.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/online/Http.h"

namespace stepstone {

LocalAnalytics::LocalAnalytics(std::filesystem::path file, HttpClient* http, std::string collector)
    : file_(std::move(file)), http_(http), collector_(std::move(collector)) {}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    nlohmann::json event;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    // If the UTC conversion fails, stamp stays empty and the event is still recorded.
    if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    event["time"] = stamp;
    event["event"] = name;
    // Set before the loop so an event without parameters still carries {}. A repeated parameter
    // name keeps its last value.
    event["parameters"] = nlohmann::json::object();
    for (const AnalyticsParameter& p : parameters) event["parameters"][p.name] = p.value;
    // Replacement characters keep odd bytes in a name from making the line unreadable.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    AppendLine(file_, line);
    // No completion is passed, so the outcome of the post is ignored.
    if (http_ && !collector_.empty())
        http_->Send({"POST", collector_, std::string(JsonContentType), line}, nullptr);
}

std::vector<std::string> LocalAnalytics::Recorded(const std::filesystem::path& file) {
    std::vector<std::string> events;
    // A file that cannot be read gives an empty list.
    const std::string text = ReadFile(file).value_or("");
    std::size_t start = 0;
    // Only whole lines: the last one may have been cut short by a crash.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (nlohmann::json::accept(line)) events.push_back(std::move(line));
    }
    return events;
}

int LocalAnalytics::OnTokenReceived(MessagingHandler handler) {
    handlers_.emplace(nextId_, std::move(handler));
    return nextId_++;
}

// Both kinds of handler share one map and one counter, so Unsubscribe needs nothing but the id.
int LocalAnalytics::OnMessageReceived(MessagingHandler handler) {
    return OnTokenReceived(std::move(handler));
}

void LocalAnalytics::Unsubscribe(int id) {
    handlers_.erase(id);
}

}  // namespace stepstone
