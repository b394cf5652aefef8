// What the online services cost the frame: the pump with and without transfers in flight, the
// reachability check the report senders make, a local games-service report (an SQLite write), and the
// encoding of a long feedback report.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchWorld.h"
#include "platform/online/Http.h"
#include "platform/online/curl/CurlHttp.h"
#include "platform/online/desktop/DesktopDevice.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "tests/LoopbackServer.h"

namespace stepstone {
namespace {

// Idle, or with N requests in flight to a listener on this machine that accepts and never answers.
void BM_HttpPump(benchmark::State& state) {
    int port = 0;
    const int listener = test::ListenOnLoopback(64, &port);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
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
