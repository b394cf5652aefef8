#pragma once
// The analytics and push-messaging client, and the one that ships with the game: it records each event
// as a line of JSON in the data folder and, when a collector address is configured, posts it there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepstone {

class HttpClient;

struct AnalyticsParameter {
    std::string name;
    int64_t value = 0;
};

// A push-messaging notification: who sent it, and the text form of its argument (none when absent).
using MessagingHandler =
    std::function<void(std::string_view sender, const std::optional<std::string>& argument)>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
    // Subscriptions return an id for Unsubscribe.
    virtual int OnTokenReceived(MessagingHandler handler) = 0;
    virtual int OnMessageReceived(MessagingHandler handler) = 0;
    virtual void Unsubscribe(int id) = 0;
};

class LocalAnalytics final : public Analytics {
  public:
    // `http` may be null, and `collector` empty: then events are only recorded.
    LocalAnalytics(std::filesystem::path file, HttpClient* http, std::string collector);

    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    // The desktop has no push-messaging service: handlers are kept and never called.
    int OnTokenReceived(MessagingHandler handler) override;
    int OnMessageReceived(MessagingHandler handler) override;
    void Unsubscribe(int id) override;

    const std::filesystem::path& File() const { return file_; }
    // The events a file holds, one JSON text each, in the order they were logged. A line torn by a crash
    // is skipped.
    static std::vector<std::string> Recorded(const std::filesystem::path& file);

  private:
    std::filesystem::path file_;
    HttpClient* http_;
    std::string collector_;
    std::map<int, MessagingHandler> handlers_;
    int nextId_ = 1;
};

}  // namespace stepstone
