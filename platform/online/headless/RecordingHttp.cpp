/*
 * Keeps requests in two lists: the public record of everything sent, and the pending ones with
 * their completions and, once given, their answers. Answer and AnswerAll only store a response;
 * Pump takes out the answered entries before it runs their completions, so these may send again.
 */
#include "platform/online/headless/RecordingHttp.h"

#include <utility>

namespace stepstone {

HttpRequestId RecordingHttp::Send(HttpRequest request, HttpDone done) {
    const HttpRequestId id = nextId_++;
    std::optional<HttpResponse> answer;
    // A refused address is answered at once, so the request is recorded as closed and never waits
    // for the test.
    if (std::string refused = CheckAddress(request.url); !refused.empty())
        answer = HttpResponse{false, 0, {}, refused};
    sent.push_back({id, std::move(request), !answer});
    pending_.push_back({id, std::move(done), std::move(answer)});
    return id;
}

void RecordingHttp::Cancel(HttpRequestId id) {
    std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    for (Sent& s : sent)
        if (s.id == id) s.open = false;
}

void RecordingHttp::Answer(HttpRequestId id, HttpResponse response) {
    // The first answer stays: a second one for the same id, or one for a refused request, is
    // ignored.
    for (Pending& p : pending_)
        if (p.id == id && !p.answer) p.answer = std::move(response);
    for (Sent& s : sent)
        if (s.id == id) s.open = false;
}

void RecordingHttp::AnswerAll(const HttpResponse& response) {
    for (Pending& p : pending_)
        if (!p.answer) Answer(p.id, response);
}

void RecordingHttp::Pump() {
    std::vector<std::pair<HttpDone, HttpResponse>> due;
    std::erase_if(pending_, [&due](Pending& p) {
        if (!p.answer) return false;
        due.emplace_back(std::move(p.done), std::move(*p.answer));
        return true;
    });
    for (auto& [done, response] : due)
        if (done) done(response);
}

std::size_t RecordingHttp::InFlight() const {
    return pending_.size();
}

}  // namespace stepstone
