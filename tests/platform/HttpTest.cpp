/*
 * Tests the HTTP client in two layers. Address and request checks, form encoding, TransferOutcome
 * and the HttpCompletions queue are called directly, then CurlHttp runs real transfers against a
 * loopback server and a spawned openssl server. In the transfer tests a request goes to Send with
 * a callback from a Capture, PumpUntil drives Pump until the callback has stored the response, and
 * the test then inspects it. Where the server's reply is held, nothing arrives until the test
 * calls Release, which lets it look at a request still in flight.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "platform/online/Http.h"
#include "platform/online/curl/CurlHttp.h"
#include "tests/LoopbackServer.h"
#include "tests/RuntimeFixture.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawnp so that the openssl
// child gets the same environment as the test.
extern char** environ;

namespace stepstone {
namespace {

TEST(HttpTest, OnlyHttpsOrLoopbackHttpAddressesAreAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://docs.example.com/forms/d/e/x/formResponse", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"http://127.0.0.1:8080/collect", true},
        {"http://localhost/", true},
        {"http://[::1]:9000/", true},
        {"http://evil.example@127.0.0.1/", true},  // user info, the host is loopback
        {"http://example.com/formResponse", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost@example.com/", false},
        {"http://example.com\\@127.0.0.1/", false},
        {"http://127.0.0.1 /", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    // CheckAddress returns the reason for a refusal, and an empty string means the address is
    // allowed.
    for (const auto& c : cases) EXPECT_EQ(CheckAddress(c.url).empty(), c.allowed) << c.url;
}

TEST(HttpTest, FormBodyIsOneFieldWithEveryReservedByteEncoded) {
    EXPECT_EQ(FormBody("entry.1896995890", "FIRST"), "entry.1896995890=FIRST");
    // A space must become %20 and a literal plus %2B: form decoders read a bare '+' as a space, so
    // "d+e" would otherwise arrive as "d e".
    EXPECT_EQ(FormBody("entry.1135152320", "a b&c=d+e/f?\n100%"),
              "entry.1135152320=a%20b%26c%3Dd%2Be%2Ff%3F%0A100%25");
    EXPECT_EQ(FormBody("k", "é ü-._~"), "k=%C3%A9%20%C3%BC-._~");  // UTF-8 bytes, unreserved kept
    // An empty value keeps the '=', so the field is still sent.
    EXPECT_EQ(FormBody("k", ""), "k=");
}

TEST(HttpTest, OnlyGetAndPostAreSent) {
    // Fills in the method and address alone; the other fields keep their defaults.
    const auto request = [](const char* method, const char* url) {
        HttpRequest r;
        r.method = method;
        r.url = url;
        return r;
    };
    EXPECT_EQ(CheckRequest(request("GET", "https://example.com/config")), "");
    EXPECT_EQ(CheckRequest(request("POST", "https://example.com/config")), "");
    // The refusal has to name the method, so a bare "not allowed" would fail here.
    EXPECT_NE(CheckRequest(request("PUT", "https://example.com/config")).find("PUT"), std::string::npos);
    // A permitted method does not excuse the address: CheckRequest applies the address rule as
    // well.
    EXPECT_NE(CheckRequest(request("GET", "http://example.com/config")), "");
}

// Every client reports the end of a transfer through TransferOutcome: an answer of any status completes,
// a missing or oversized one fails, and a failure never carries a body or a status.
TEST(HttpTest, TransferOutcomeCompletesOnlyAnswersWithinTheLimit) {
    // Each row is passed with a limit of 10 bytes. Ten characters complete and eleven fail, so the
    // limit itself is still allowed. Status 0 with no failure text is a transfer that ended
    // without an answer, and it gets an error of its own.
    const struct {
        long status;
        const char* body;
        const char* failure;
        bool completed;
        const char* error;  // part of the error when not completed
    } cases[] = {
        {200, "{}", "", true, ""},
        {404, "missing", "", true, ""},
        {500, "", "", true, ""},
        {200, "0123456789", "", true, ""},  // exactly the limit
        {200, "0123456789a", "", false, "larger than 10 bytes"},
        {0, "partial", "the request timed out", false, "timed out"},
        {0, "", "", false, "no answer"},
        {-1, "", "aborted", false, "aborted"},
    };
    for (const auto& c : cases) {
        const HttpResponse r = TransferOutcome(c.status, c.body, 10, c.failure);
        EXPECT_EQ(r.completed, c.completed) << c.status << " " << c.body;
        if (c.completed) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.body);
            EXPECT_EQ(r.error, "");
        } else {
            // The timed-out row passes in "partial" as its body; it must be dropped so that
            // callers can't mistake half an answer for a whole one.
            EXPECT_EQ(r.status, 0) << c.body;
            EXPECT_EQ(r.body, "") << c.body;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

TEST(HttpTest, CompletionsRunInTheirOrderAtTheNextRunAndNeverOnceDropped) {
    HttpCompletions completions;
    std::vector<HttpRequestId> ran;
    const auto note = [&ran](HttpRequestId id) {
        // The id is captured by value because the returned callback runs long after this call has
        // ended; the vector is shared by reference.
        return [&ran, id](const HttpResponse&) { ran.push_back(id); };
    };
    // Id 3 goes in before id 1 to show that completions run in the order they were added, not by
    // number.
    completions.Add(3, note(3), {});
    completions.Add(
        1,
        [&](const HttpResponse& r) {
            ran.push_back(1);
            EXPECT_TRUE(r.completed);
            completions.Add(4, note(4), {});  // sent again from a completion: waits for the next run
        },
        TransferOutcome(200, "", 10, ""));
    completions.Add(2, note(2), {});
    completions.Drop(2);
    completions.Drop(7);  // unknown: ignored
    // Three were added and one dropped; dropping the unknown 7 must not change the count.
    EXPECT_EQ(completions.Size(), 2u);
    completions.Run();
    // Id 4 was added while this run was under way and is missing here. If a run also took what its
    // own callbacks add, a request that resends itself on completion could keep one frame busy
    // forever.
    EXPECT_EQ(ran, (std::vector<HttpRequestId>{3, 1}));
    EXPECT_EQ(completions.Size(), 1u);
    completions.Run();
    EXPECT_EQ(ran, (std::vector<HttpRequestId>{3, 1, 4}));
    // A run with nothing queued must not repeat earlier completions.
    completions.Run();
    EXPECT_EQ(ran.size(), 3u);
}

// Pumps like the frame loop does, until `done` holds; false when it never did.
template <class Done>
bool PumpUntil(HttpClient& http, Done done, int maxFrames = 3000) {
    // Each unsuccessful frame sleeps at least 1 ms, so the default 3000 frames wait at least 3
    // seconds before giving up. The condition is tested straight after Pump, so a completion from
    // this frame is seen without another sleep.
    for (int frame = 0; frame < maxFrames; ++frame) {
        http.Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct Capture {
    std::optional<HttpResponse> response;
    HttpDone Done() {
        // The callback holds the address of this Capture, so the Capture must stay alive and in
        // place until the request has completed or been cancelled. A second completion would
        // overwrite the first.
        return [this](const HttpResponse& r) { response = r; };
    }
    bool Arrived() const { return response.has_value(); }
};

TEST(HttpTest, PostArrivesByteForByteAndAdvancesOnlyAcrossFrames) {
    test::LoopbackServer server;
    // The final true makes the server hold its answer until Release; the other values are the
    // status, body and content type.
    server.SetReply({201, "thanks", "text/plain", true});
    CurlHttp http;
    Capture capture;
    const std::string body = FormBody("entry.1135152320", "Feedback\nline two: ümlaut");
    http.Send({"POST", server.Url("/formResponse"), std::string(FormContentType), body}, capture.Done());
    EXPECT_FALSE(capture.Arrived()) << "a completion never runs inside Send";

    // The server holds its answer: frames keep running and the request stays in flight.
    ASSERT_TRUE(PumpUntil(http, [&] { return server.Requests().size() == 1; }));
    // The request has reached the server but no answer was released, so further frames must
    // neither complete it nor lose it.
    for (int frame = 0; frame < 20; ++frame) http.Pump();
    EXPECT_FALSE(capture.Arrived());
    EXPECT_EQ(http.InFlight(), 1u);

    server.Release();
    ASSERT_TRUE(PumpUntil(http, [&] { return capture.Arrived(); }));
    EXPECT_TRUE(capture.response->completed);
    EXPECT_EQ(capture.response->status, 201);
    EXPECT_EQ(capture.response->body, "thanks");
    // The request has left the in-flight count by the time its callback has run.
    EXPECT_EQ(http.InFlight(), 0u);

    const auto received = server.Requests().at(0);
    EXPECT_EQ(received.body, body);
    // Spelled out as a literal so that an error in FormBody can't hide behind the comparison with
    // its own output: the newline is %0A and the two UTF-8 bytes of 'ü' are %C3%BC.
    EXPECT_EQ(received.body, "entry.1135152320=Feedback%0Aline%20two%3A%20%C3%BCmlaut");
    EXPECT_TRUE(received.head.starts_with("POST /formResponse HTTP/1.1\r\n")) << received.head;
    EXPECT_NE(received.head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // libcurl may add "Expect: 100-continue" to a POST and then wait for the server's go-ahead
    // before sending the body; the client must not send that header.
    EXPECT_EQ(received.head.find("Expect:"), std::string::npos);
    EXPECT_EQ(received.head.find("Authorization"), std::string::npos);
}

TEST(HttpTest, RefusedAddressCompletesWithAnErrorAtTheNextFrame) {
    CurlHttp http;
    Capture capture;
    http.Send({"POST", "http://example.com/formResponse", std::string(FormContentType), "k=v"},
              capture.Done());
    EXPECT_FALSE(capture.Arrived());
    // One Pump is enough because no network is involved, yet the refusal still comes through the
    // callback and not from inside Send. Callers thus handle refusals and failed transfers in the
    // same place.
    http.Pump();
    ASSERT_TRUE(capture.Arrived());
    EXPECT_FALSE(capture.response->completed);
    EXPECT_NE(capture.response->error.find("http://"), std::string::npos) << capture.response->error;
}

TEST(HttpTest, TimeOutAndOversizeEndTheRequestWithAnError) {
    test::LoopbackServer server;
    HttpLimits limits;
    // Well below the 3 seconds or more that PumpUntil waits, so the client's own time-out ends the
    // request and not the test's patience.
    limits.timeoutSeconds = 0.2;
    limits.maxResponseBytes = 1000;
    CurlHttp http(limits);

    // 5000 bytes against a limit of 1000, sent without holding, so size is what ends this request.
    server.SetReply({200, std::string(5000, 'x'), "text/plain", false});
    Capture oversize;
    http.Send({"GET", server.Url("/big"), "", ""}, oversize.Done());
    ASSERT_TRUE(PumpUntil(http, [&] { return oversize.Arrived(); }));
    EXPECT_FALSE(oversize.response->completed);
    EXPECT_TRUE(oversize.response->body.empty());
    EXPECT_NE(oversize.response->error.find("larger than 1000 bytes"), std::string::npos)
        << oversize.response->error;

    // Held and not released until after the checks, so no answer can beat the 0.2 second time-out.
    server.SetReply({200, "late", "text/plain", true});
    Capture late;
    http.Send({"GET", server.Url("/slow"), "", ""}, late.Done());
    ASSERT_TRUE(PumpUntil(http, [&] { return late.Arrived(); }));
    EXPECT_FALSE(late.response->completed);
    EXPECT_FALSE(late.response->error.empty());
    server.Release();
}

// Broken answers each end the request once: a server error is an answer, the rest are failures.
TEST(HttpTest, BrokenAnswersEndTheRequestWithTheirOutcome) {
    using Shape = test::LoopbackServer::Shape;
    // An empty error text in a row matches any error, since find("") succeeds at position 0. For
    // the Garbage row the test therefore asks for a failure but leaves its wording open.
    const struct {
        test::LoopbackServer::Reply reply;
        bool completed;
        const char* error;
    } cases[] = {
        {{500, "oops", "text/plain", false, Shape::Whole}, true, ""},
        {{200, "part", "text/plain", false, Shape::CutShort}, false, "partial"},
        {{200, std::string(4096, 'x'), "text/plain", false, Shape::Endless}, false, "larger than 65536"},
        {{200, "hello\r\n\r\n", "text/plain", false, Shape::Garbage}, false, ""},
    };
    HttpLimits limits;
    // 64 << 10 is 65536, the number the Endless row looks for in the error.
    limits.maxResponseBytes = 64u << 10;
    CurlHttp http(limits);
    // The server is new for each row but the client is shared, so a broken connection in one row
    // must not spoil the next.
    for (const auto& c : cases) {
        test::LoopbackServer server;
        server.SetReply(c.reply);
        Capture capture;
        http.Send({"GET", server.Url(), "", ""}, capture.Done());
        ASSERT_TRUE(PumpUntil(http, [&] { return capture.Arrived(); })) << c.reply.body.substr(0, 20);
        EXPECT_EQ(capture.response->completed, c.completed) << capture.response->error;
        // The 500 row is the single one that completes, hence the fixed status and the "oops" body
        // below.
        EXPECT_EQ(capture.response->status, c.completed ? 500 : 0);
        EXPECT_EQ(capture.response->body, c.completed ? "oops" : "");
        EXPECT_NE(capture.response->error.find(c.error), std::string::npos) << capture.response->error;
        // One request per row: the client must not quietly retry after a broken answer.
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

TEST(HttpTest, CancelledRequestNeverCompletes) {
    test::LoopbackServer server;
    server.SetReply({200, "ok", "text/plain", true});
    CurlHttp http;
    Capture capture;
    const HttpRequestId id = http.Send({"GET", server.Url(), "", ""}, capture.Done());
    // Waiting for the server to see the request makes Cancel hit a transfer that is truly under
    // way, not one that has yet to start.
    ASSERT_TRUE(PumpUntil(http, [&] { return server.Requests().size() == 1; }));
    http.Cancel(id);
    server.Release();
    // The answer was released after the cancellation, so these frames give it the chance to
    // arrive; the callback must stay silent regardless.
    for (int frame = 0; frame < 50; ++frame) http.Pump();
    EXPECT_FALSE(capture.Arrived());
    EXPECT_EQ(http.InFlight(), 0u);
}

// A TLS server with a certificate the system does not trust: the client must refuse it, and must accept
// it once told to trust that certificate, which shows the refusal comes from verification.
class TlsServer {
  public:
    explicit TlsServer(const std::filesystem::path& folder) : cert_(folder / "cert.pem") {
        const std::string key = (folder / "key.pem").string();
        const std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
            key + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        // A free port: bind to 0, note it, let it go.
        test::LoopbackServer probe;
        const std::string url = probe.Url();
        port_ = url.substr(url.rfind(':') + 1, url.size() - url.rfind(':') - 2);
    }
    bool Start() {
        if (port_.empty()) return false;
        std::vector<std::string> args = {
            "openssl", "s_server", "-quiet",       "-www", "-accept",
            port_,     "-cert",    cert_.string(), "-key", (cert_.parent_path() / "key.pem").string()};
        // argv points into the strings of args, so args must not change or go away before the
        // spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's standard output and error to /dev/null to keep them out of the test
        // log.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Success means the process was started, not that it already listens, which is why the
        // test retries its first request.
        const bool started = posix_spawnp(&pid_, "openssl", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }
    ~TlsServer() {
        // pid_ is -1 until a server is started, and kill with -1 would signal every process the
        // user may signal. The waitpid after it reaps the child so that no zombie remains.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Url() const { return "https://127.0.0.1:" + port_ + "/"; }
    std::string CertFile() const { return cert_.string(); }

  private:
    std::filesystem::path cert_;
    std::string port_;
    pid_t pid_ = -1;
};

TEST(HttpTest, TlsCertificatesAreVerified) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    TlsServer server(test::FreshFolder("tls"));
    ASSERT_TRUE(server.Start());

    // The server may need a moment to listen; a trusting client retries until it answers.
    HttpLimits trusting;
    trusting.caFile = server.CertFile();
    CurlHttp trusted(trusting);
    std::optional<HttpResponse> answer;
    // While nothing listens yet, an attempt completes with an error and the loop sleeps 50 ms. A
    // hundred attempts allow about 5 seconds of such waits on top of the requests themselves.
    for (int attempt = 0; attempt < 100 && !(answer && answer->completed); ++attempt) {
        Capture capture;
        trusted.Send({"GET", server.Url(), "", ""}, capture.Done());
        ASSERT_TRUE(PumpUntil(trusted, [&] { return capture.Arrived(); }));
        answer = capture.response;
        if (!answer->completed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(answer && answer->completed) << answer->error;
    EXPECT_EQ(answer->status, 200);

    // This client has no caFile. It runs after the trusting one has succeeded, so the server is
    // known to answer and a refusal can't be a mere failure to connect.
    CurlHttp http;
    Capture refused;
    http.Send({"GET", server.Url(), "", ""}, refused.Done());
    ASSERT_TRUE(PumpUntil(http, [&] { return refused.Arrived(); }));
    EXPECT_FALSE(refused.response->completed);
    EXPECT_NE(refused.response->error.find("certificate"), std::string::npos) << refused.response->error;
}

}  // namespace
}  // namespace stepstone
