// libFuzzer entry for the remote-configuration answer: the bytes come back as the server's answer to a
// fetch, are kept, and are read again by the next start from the data folder. Whatever they hold, the
// fetch completes, and the values the game reads are either the answer's or the fallbacks.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/online/Http.h"
#include "platform/online/RemoteConfig.h"
#include "platform/online/headless/RecordingHttp.h"
#include "tools/fuzz/ScratchFolder.h"

namespace {

void ReadValues(const stepstone::RemoteConfig& config) {
    for (const char* key : {"updateandroid", "mustupdateandroid", "info"}) config.GetBool(key, false);
    for (const char* key : {"updatetextandroid", "infotext"}) config.GetString(key, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace stepstone;
    std::filesystem::remove(ScratchFolder() / HttpRemoteConfig::kAnswerFile);
    RecordingHttp http;
    HttpRemoteConfig config(&http, "https://config.example.com/settings", ScratchFolder());
    int answered = 0;
    config.OnFetchCompleted([&answered](const ConfigResponse&) { ++answered; });
    config.FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    HttpResponse response;
    response.completed = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    http.AnswerAll(response);
    http.Pump();
    config.Pump();
    if (answered != 1) std::abort();
    ReadValues(config);

    // The same answer again, now compared with the kept one, and then read back by a later start.
    config.FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    http.AnswerAll(response);
    http.Pump();
    config.Pump();
    HttpRemoteConfig later(&http, "", ScratchFolder());
    ReadValues(later);
    return 0;
}
