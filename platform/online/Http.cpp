/*
 * Holds the rules and helpers that HTTP clients share, apart from any transfer library.
 * CheckRequest and CheckAddress decide whether a request may go out, TransferOutcome turns the end
 * of a transfer into a response, and HttpCompletions keeps finished callbacks until Run. The check
 * functions return the reason for a refusal, so an empty string means accepted.
 */
#include "platform/online/Http.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace stepstone {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The host of "scheme://[user@]host[:port][/...]", without brackets around an IPv6 address.
std::string_view HostOf(std::string_view rest) {
    // The path, query and fragment are cut off first, so an '@' or ':' in them cannot be taken for
    // part of the host. For "me@localhost:8080/a" the steps leave "me@localhost:8080", then
    // "localhost:8080", then "localhost".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // An IPv6 address contains colons itself, so it must be taken from its brackets before the
    // port is cut: "[::1]:80" gives "::1". Without a closing bracket the host is empty, which
    // CheckAddress refuses.
    if (rest.starts_with('[')) {
        auto close = rest.find(']');
        return close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
    }
    return rest.substr(0, rest.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    // The prefix alone is not enough: "127.example.com" starts the same way but is a name that
    // could resolve to another machine.
    return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

std::string CheckAddress(std::string_view url) {
    const std::string lower = Lower(url);
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\')
            return "the address contains spaces, control characters or backslashes";
    std::string_view rest;
    bool secure = false;
    if (lower.starts_with("https://")) {
        secure = true;
        rest = std::string_view(lower).substr(8);
    } else if (lower.starts_with("http://")) {
        rest = std::string_view(lower).substr(7);
    } else {
        return "only https:// addresses are allowed";
    }
    const std::string_view host = HostOf(rest);
    if (host.empty()) return "the address has no host";
    if (!secure && !IsLoopbackHost(host))
        return "plain http:// is only allowed to this machine; use https://";
    return {};
}

std::string CheckRequest(const HttpRequest& request) {
    if (std::string refusal = CheckAddress(request.url); !refusal.empty()) return refusal;
    if (request.method != "GET" && request.method != "POST") return "unsupported method " + request.method;
    return {};
}

std::string OversizeError(std::size_t maxBytes) {
    return "the response is larger than " + std::to_string(maxBytes) + " bytes";
}

HttpResponse TransferOutcome(long status, std::string body, std::size_t maxBytes, std::string failure) {
    HttpResponse response;
    if (status <= 0) {
        response.error = failure.empty() ? "no answer" : std::move(failure);
    } else if (body.size() > maxBytes) {
        response.error = OversizeError(maxBytes);
    } else {
        response.completed = true;
        response.status = status;
        response.body = std::move(body);
    }
    return response;
}

void HttpCompletions::Add(HttpRequestId id, HttpDone done, HttpResponse response) {
    waiting_.push_back({id, std::move(done), std::move(response)});
}

void HttpCompletions::Drop(HttpRequestId id) {
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
}

void HttpCompletions::Run() {
    // The list is emptied before the first callback runs, so a callback that adds a completion
    // appends to a fresh list instead of invalidating the one being walked.
    for (Waiting& w : std::exchange(waiting_, {}))
        if (w.done) w.done(w.response);
}

std::string PercentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: '/' is 0x2F and
            // becomes "%2F". The unsigned loop variable keeps both indexes within 0 to 15 for
            // bytes above 127.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FormBody(std::string_view key, std::string_view value) {
    return PercentEncode(key) + "=" + PercentEncode(value);
}

}  // namespace stepstone
