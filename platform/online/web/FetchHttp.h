#pragma once
// HttpClient in the browser, on emscripten_fetch: the browser runs each request and reports its end
// between frames; Pump then runs the completions. A request the game cancels or leaves behind (the
// client gone) runs to its end in the browser unseen, since the browser's transfer cannot be stopped
// from here without it later writing into freed memory.

#include <map>
#include <utility>

#include "platform/online/Http.h"

namespace stepstone {

class FetchHttp final : public HttpClient {
  public:
    explicit FetchHttp(HttpLimits limits = {}) : limits_(std::move(limits)) {}
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    HttpRequestId Send(HttpRequest request, HttpDone done) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override { completions_.Run(); }
    std::size_t InFlight() const override { return transfers_.size() + completions_.Size(); }

    struct Transfer;
    void Finished(Transfer& transfer, HttpResponse response);

  private:
    HttpLimits limits_;
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, Transfer*> transfers_;  // each owned by its browser request until it ends
    HttpCompletions completions_;
};

}  // namespace stepstone
