#include "platform/online/desktop/DesktopDevice.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace stepstone {

DesktopDevice::DesktopDevice(std::string version, std::string opener)
    : version_(std::move(version)), opener_(std::move(opener)) {}

DesktopDevice::~DesktopDevice() {
    ReapFinished();
}

// The variables POSIX consults for messages, in its order of precedence.
std::string DesktopDevice::Locale() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

bool DesktopDevice::IsNetworkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        const int family = i->ifa_addr->sa_family;
        reachable = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable;
}

bool DesktopDevice::OpenUrl(std::string_view address) {
    ReapFinished();
    // Only web addresses: this also keeps the argument from ever reading as an option of the opener.
    if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
    std::string program = opener_;
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(child);
    return true;
}

// The opener usually hands the address to a running browser and exits; its exit status is reaped here
// without ever waiting for it.
void DesktopDevice::ReapFinished() {
    std::erase_if(children_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace stepstone
