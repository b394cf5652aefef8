/*
 * Hands HTTP requests to emscripten_fetch and queues their outcomes for Pump. Send moves the
 * request into a heap Transfer and lists it by id; Ended, the callback for success and error
 * alike, builds the response, passes it to Finished while the client still wants it, and frees the
 * Transfer. Cancel and the destructor just cut the owner link, so the memory the browser reads
 * stays valid until Ended runs.
 */
#include "platform/online/web/FetchHttp.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <utility>

namespace stepstone {

struct FetchHttp::Transfer {
    FetchHttp* owner = nullptr;  // null once cancelled or left behind
    HttpRequestId id = 0;
    HttpRequest request;  // the body and headers the browser reads from
    HttpDone done;
    std::string contentType;
    const char* headers[3] = {nullptr, nullptr, nullptr};
    // This limit and timeoutMs are copies, since Ended still reads them after the client is gone.
    std::size_t maxBytes = 0;
    double started = 0;
    double timeoutMs = 0;
};

namespace {

// The browser tells nothing of why a request failed; the time it took tells a time-out apart.
void Ended(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<FetchHttp::Transfer*>(fetch->userData);
    // With a limit of 10 seconds, an error after 10,002 ms reads as a time-out and one after 300
    // ms as a failed request.
    std::string failure = emscripten_get_now() - transfer->started >= transfer->timeoutMs
                              ? "the request timed out"
                              : "the request failed (no connection, or refused by the browser)";
    const std::size_t size = static_cast<std::size_t>(fetch->numBytes);
    HttpResponse response = TransferOutcome(fetch->status, fetch->data ? std::string(fetch->data, size) : "",
                                            transfer->maxBytes, std::move(failure));
    // The body has to be copied before this, as closing releases fetch->data.
    emscripten_fetch_close(fetch);
    if (transfer->owner) transfer->owner->Finished(*transfer, std::move(response));
    delete transfer;
}

}  // namespace

FetchHttp::~FetchHttp() {
    for (auto& [id, transfer] : transfers_) transfer->owner = nullptr;
}

HttpRequestId FetchHttp::Send(HttpRequest request, HttpDone done) {
    const HttpRequestId id = nextId_++;
    if (std::string refusal = CheckRequest(request); !refusal.empty()) {
        completions_.Add(id, std::move(done), TransferOutcome(0, {}, 0, std::move(refusal)));
        return id;
    }
    auto* transfer = new Transfer;
    transfer->owner = this;
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    // The parameter has been moved from, so the code below reads the Transfer's copy, whose
    // strings outlive this call.
    const HttpRequest& r = transfer->request;
    transfer->maxBytes = limits_.maxResponseBytes;
    transfer->timeoutMs = limits_.timeoutSeconds * 1000;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(transfer->timeoutMs);
    attr.userData = transfer;
    attr.onsuccess = Ended;
    attr.onerror = Ended;
    if (r.method == "POST") {
        transfer->contentType = r.contentType.empty() ? "text/plain" : r.contentType;
        transfer->headers[0] = "Content-Type";
        // The list is name, value, null; contentType needs its final text before its pointer is
        // taken.
        transfer->headers[1] = transfer->contentType.c_str();
        attr.requestHeaders = transfer->headers;
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    // Listed first: a request the browser refuses at once ends inside emscripten_fetch.
    transfers_.emplace(id, transfer);
    transfer->started = emscripten_get_now();
    if (!emscripten_fetch(&attr, r.url.c_str())) {  // not started at all: no callback will come
        Finished(*transfer, TransferOutcome(0, {}, 0, "the browser did not start the request"));
        delete transfer;
    }
    return id;
}

void FetchHttp::Finished(Transfer& transfer, HttpResponse response) {
    // The request passes from the running map to the completions, so InFlight goes on counting it.
    // Deleting the Transfer is left to the caller.
    transfers_.erase(transfer.id);
    completions_.Add(transfer.id, std::move(transfer.done), std::move(response));
}

void FetchHttp::Cancel(HttpRequestId id) {
    // The request may have ended and be waiting for Pump, or still be running, so both places are
    // tried.
    completions_.Drop(id);
    if (auto found = transfers_.find(id); found != transfers_.end()) {
        found->second->owner = nullptr;
        transfers_.erase(found);
    }
}

}  // namespace stepstone
