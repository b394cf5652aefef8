/*
 * Runs HTTP requests on one curl multi handle that is driven from Pump. Send gives each accepted
 * request a heap-allocated Transfer, which owns the easy handle and the memory curl points into,
 * and files it under its id. Pump moves finished transfers into completions_ and then runs the
 * callbacks, so a callback is not called from inside Send, even for a refused request. An id is
 * therefore either in transfers_ or among the completions until it is delivered or cancelled.
 */
#include "platform/online/curl/CurlHttp.h"

#include <curl/curl.h>

#include <utility>

namespace stepstone {

// Curl keeps raw pointers to this object and to its request body, so it must stay at one address
// until its easy handle has left the multi handle.
struct CurlHttp::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpDone done;
    std::string received;
    std::size_t maxBytes = 0;
    bool tooLarge = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// Refusing the bytes makes curl end the transfer with a write error, which Pump reports as oversize.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<CurlHttp::Transfer*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the buffer does not pass the limit. With a limit of 100 and 60
    // bytes held, 40 more are taken and 41 are refused.
    if (transfer.received.size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received.append(data, bytes);
    return bytes;
}

// Curl takes whole milliseconds: 1.5 seconds becomes 1500, and a fraction of a millisecond is cut
// off.
long Millis(double seconds) {
    return static_cast<long>(seconds * 1000);
}

}  // namespace

CurlHttp::CurlHttp(HttpLimits limits) : limits_(std::move(limits)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    // The order matters: easy handles leave the multi handle, are freed with their transfers, and
    // then the multi handle and the library are closed. Pending callbacks are dropped without
    // being called.
    for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(Multi(multi_), transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(Multi(multi_));
    curl_global_cleanup();
}

HttpRequestId CurlHttp::Send(HttpRequest request, HttpDone done) {
    const HttpRequestId id = nextId_++;
    std::string refusal = CheckRequest(request);
    auto transfer = std::make_unique<Transfer>();
    // The easy handle is created only for a request that passed CheckRequest.
    if (refusal.empty() && !(transfer->easy = curl_easy_init())) refusal = "cannot create a transfer";
    if (!refusal.empty()) {
        // A refusal takes the same path as a finished transfer, with status 0 and the reason as
        // its error, so callers handle both in their callback.
        completions_.Add(id, std::move(done), TransferOutcome(0, {}, 0, std::move(refusal)));
        return id;
    }
    // The request is moved into the transfer before any option is set, because curl does not copy
    // the body given as CURLOPT_POSTFIELDS.
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->maxBytes = limits_.maxResponseBytes;
    CURL* easy = transfer->easy;
    const HttpRequest& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its 3xx status reaches the caller as the answer.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, limits_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(limits_.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(limits_.connectTimeoutSeconds));
    // Stops a body whose announced length is over the limit; Receive counts the bytes for answers
    // that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (r.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        // The explicit size lets a body contain zero bytes, which would otherwise end it early.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        const std::string type = "Content-Type: " + (r.contentType.empty() ? "text/plain" : r.contentType);
        transfer->headers = curl_slist_append(transfer->headers, type.c_str());
        // No "Expect: 100-continue" round trip before larger bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    curl_multi_add_handle(Multi(multi_), easy);
    transfers_.emplace(id, std::move(transfer));
    return id;
}

void CurlHttp::Cancel(HttpRequestId id) {
    // A request may have finished and be waiting for its callback, or still be running, so both
    // places are cleared. An unknown id does nothing.
    completions_.Drop(id);
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    curl_multi_remove_handle(Multi(multi_), found->second->easy);
    transfers_.erase(found);
}

void CurlHttp::Pump() {
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* done = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
        auto found = done ? transfers_.find(done->id) : transfers_.end();
        if (found == transfers_.end()) continue;
        Transfer& t = *found->second;
        // Copied now because the message is no longer valid once its handle is removed from the
        // multi handle below.
        const CURLcode code = message->data.result;
        long status = 0;
        std::string failure;
        if (code == CURLE_OK)
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            failure = OversizeError(t.maxBytes);
        else
            failure = curl_easy_strerror(code);
        completions_.Add(t.id, std::move(t.done),
                         TransferOutcome(status, std::move(t.received), t.maxBytes, std::move(failure)));
        curl_multi_remove_handle(Multi(multi_), t.easy);
        transfers_.erase(found);
    }
    // Runs after the loop, so callbacks that call Send or Cancel do not change transfers_ while
    // finished messages are being collected.
    completions_.Run();
}

}  // namespace stepstone
