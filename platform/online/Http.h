#pragma once
// The HTTP client every online service uses. Requests run inside the client; the frame loop calls
// Pump once per frame, which moves transfers along without waiting and runs the completions of the
// requests that finished. A completion never runs inside Send.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace stepstone {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string contentType;  // sent with a body
    std::string body;
};

struct HttpResponse {
    bool completed = false;  // an answer arrived (of any status); false for refusals and transport errors
    long status = 0;
    std::string body;
    std::string error;  // why it did not complete
};

using HttpDone = std::function<void(const HttpResponse&)>;
using HttpRequestId = uint64_t;

struct HttpLimits {
    double timeoutSeconds = 15;  // whole transfer
    double connectTimeoutSeconds = 10;
    std::size_t maxResponseBytes = 1u << 20;
    std::string caFile;  // extra trust anchors (PEM); empty = the system's store
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Starts a request. A refused address (see CheckAddress) still completes, with an error, at the next
    // Pump; the returned id is never 0.
    virtual HttpRequestId Send(HttpRequest request, HttpDone done) = 0;
    // Drops a request; its completion will not run. Unknown or finished ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    virtual void Pump() = 0;
    virtual std::size_t InFlight() const = 0;
};

// Empty when the address may be used: https:// to any host, plain http:// only to a loopback host
// (localhost, 127.x.x.x, [::1]); otherwise the reason it is refused.
std::string CheckAddress(std::string_view url);

// Percent-encodes every byte except the unreserved ASCII letters, digits and "-._~"; UTF-8 text thus
// travels byte for byte and a space becomes "%20".
std::string PercentEncode(std::string_view text);

// An application/x-www-form-urlencoded body with exactly one field.
std::string FormBody(std::string_view key, std::string_view value);

inline constexpr std::string_view FormContentType = "application/x-www-form-urlencoded";
inline constexpr std::string_view JsonContentType = "application/json";

}  // namespace stepstone
