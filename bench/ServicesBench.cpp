// What the online services cost the frame: the pump with and without transfers in flight, the
// reachability check the report senders make, a local games-service report (an SQLite write), and the
// encoding of a long feedback report.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchWorld.h"
#include "platform/Http.h"
#include "platform/curl/CurlHttp.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/sqlite/LocalGamesService.h"

namespace stepstone {
namespace {

// Idle, or with N requests in flight to a listener on this machine that accepts and never answers.
void BM_HttpPump(benchmark::State& state) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener, 64);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    {
        HttpLimits limits;
        limits.timeoutSeconds = 600;
        CurlHttp http(limits);
        for (int i = 0; i < state.range(0); ++i) http.Send({"GET", url, "", ""}, nullptr);
        for (auto _ : state) http.Pump();
        state.counters["in_flight"] = static_cast<double>(http.InFlight());
    }
    close(listener);
}
BENCHMARK(BM_HttpPump)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_NetworkReachable(benchmark::State& state) {
    DesktopDevice device("bench");
    for (auto _ : state) benchmark::DoNotOptimize(device.IsNetworkReachable());
}
BENCHMARK(BM_NetworkReachable)->Unit(benchmark::kMicrosecond);

void BM_LocalAchievementUnlock(benchmark::State& state) {
    GamesCatalog catalog{{{"a", "A", "", 1000000}}, {{"b", "B", false}}};
    LocalGamesService games(BenchFolder("games") / "games.sqlite", catalog, "Bench");
    games.Authenticate(nullptr);
    games.Pump();
    int64_t score = 0;
    for (auto _ : state) {
        games.IncrementAchievement("a", 1, nullptr);
        games.ReportScore(++score, "b", nullptr);
        games.Pump();
    }
}
BENCHMARK(BM_LocalAchievementUnlock)->Unit(benchmark::kMicrosecond);

void BM_FeedbackFormBody(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + ": feedback with ümlauts & symbols\n";
    for (auto _ : state) benchmark::DoNotOptimize(FormBody("entry.1135152320", text));
}
BENCHMARK(BM_FeedbackFormBody)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stepstone
