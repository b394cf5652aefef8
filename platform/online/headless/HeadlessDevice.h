#pragma once
// A device whose network state the test sets, and which records the addresses it is asked to open.

#include <string>
#include <vector>

#include "platform/online/Device.h"

namespace stepstone {

class HeadlessDevice final : public Device {
  public:
    bool IsNetworkReachable() override { return reachable; }
    std::string AppVersion() const override { return version; }
    std::string InstallerPackageName() const override { return installer; }
    std::string Locale() const override { return locale; }
    bool OpenUrl(std::string_view address) override {
        opened.emplace_back(address);
        return true;
    }

    bool reachable = true;
    std::string version = "0.0.0";
    std::string installer;
    std::string locale = "en_US.UTF-8";
    std::vector<std::string> opened;
};

}  // namespace stepstone
