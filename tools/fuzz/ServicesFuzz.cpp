// libFuzzer entry for the services file (`--services FILE`): whatever it holds is either read or refused
// with a message naming the file, and nothing read is an address the HTTP client would refuse.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/online/ServicesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace stepstone;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("stepstone-fuzz-services-" + std::to_string(::getpid()) + ".json");
    // A plain write: the atomic one syncs to disk, which would slow the run a hundredfold.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ServicesConfig config;
    std::string error;
    if (!ReadServicesConfig(file, config, &error)) {
        if (error.rfind(file.filename().string(), 0) != 0) std::abort();
        return 0;
    }
    for (const std::string* address :
         {&config.storePage, &config.privacyPage, &config.remoteConfig, &config.analyticsCollector})
        if (!address->empty() && !CheckAddress(*address).empty()) std::abort();
    return 0;
}
