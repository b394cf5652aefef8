#pragma once
// HttpClient on libcurl's multi interface: every transfer advances inside Pump, which never waits.

#include <map>
#include <memory>

#include "platform/online/Http.h"

namespace stepstone {

class CurlHttp final : public HttpClient {
  public:
    explicit CurlHttp(HttpLimits limits = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestId Send(HttpRequest request, HttpDone done) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;
    std::size_t InFlight() const override { return transfers_.size() + completions_.Size(); }

    struct Transfer;

  private:
    HttpLimits limits_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    HttpCompletions completions_;
};

}  // namespace stepstone
