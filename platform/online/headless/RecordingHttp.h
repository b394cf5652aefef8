#pragma once
// An HttpClient that sends nothing: it keeps every request until the test answers it. Like the real
// client, it refuses addresses CheckAddress refuses, and completions run only inside Pump.

#include <optional>
#include <vector>

#include "platform/online/Http.h"

namespace stepstone {

class RecordingHttp final : public HttpClient {
  public:
    struct Sent {
        HttpRequestId id = 0;
        HttpRequest request;
        bool open = true;  // not yet answered or cancelled
    };

    HttpRequestId Send(HttpRequest request, HttpDone done) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;
    std::size_t InFlight() const override;

    // Answers a request; its completion runs at the next Pump.
    void Answer(HttpRequestId id, HttpResponse response);
    void AnswerAll(const HttpResponse& response);

    std::vector<Sent> sent;  // every request, in order

  private:
    struct Pending {
        HttpRequestId id;
        HttpDone done;
        std::optional<HttpResponse> answer;
    };
    std::vector<Pending> pending_;
    HttpRequestId nextId_ = 1;
};

}  // namespace stepstone
