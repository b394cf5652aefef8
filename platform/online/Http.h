#pragma once
// The HTTP client every online service uses. Requests run inside the client; the frame loop calls
// Pump once per frame, which moves transfers along without waiting and runs the completions of the
// requests that finished. A completion never runs inside Send.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Empty when the request may be sent (an allowed address, GET or POST); otherwise why it is refused.
std::string CheckRequest(const HttpRequest& request);

// What a finished transfer reports, whichever client ran it: `status` is the answer's HTTP status, 0 when
// no answer arrived (`failure` then says why). An answer is completed whatever its status, unless its body
// is over `maxBytes`; without one the request failed, and is never reported as completed.
HttpResponse TransferOutcome(long status, std::string body, std::size_t maxBytes, std::string failure);
std::string OversizeError(std::size_t maxBytes);

// The completions of a client's finished (or refused) requests, waiting for its next Pump.
class HttpCompletions {
  public:
    void Add(HttpRequestId id, HttpDone done, HttpResponse response);
    // A cancelled request's completion never runs.
    void Drop(HttpRequestId id);
    // Runs the waiting completions in the order they finished; those they cause (a completion may send
    // again) wait for the next call.
    void Run();
    std::size_t Size() const { return waiting_.size(); }

  private:
    struct Waiting {
        HttpRequestId id;
        HttpDone done;
        HttpResponse response;
    };
    std::vector<Waiting> waiting_;
};

// Percent-encodes every byte except the unreserved ASCII letters, digits and "-._~"; UTF-8 text thus
// travels byte for byte and a space becomes "%20".
std::string PercentEncode(std::string_view text);

// An application/x-www-form-urlencoded body with exactly one field.
std::string FormBody(std::string_view key, std::string_view value);

inline constexpr std::string_view FormContentType = "application/x-www-form-urlencoded";
inline constexpr std::string_view JsonContentType = "application/json";

}  // namespace stepstone
