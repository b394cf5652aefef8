#pragma once
// The device in a browser: the network as the browser reports it, and web pages opened in a new tab.

#include "platform/online/Device.h"

namespace stepstone {

class WebDevice final : public Device {
  public:
    explicit WebDevice(std::string version) : version_(std::move(version)) {}

    bool IsNetworkReachable() override;
    std::string AppVersion() const override { return version_; }
    std::string InstallerPackageName() const override { return {}; }
    bool OpenUrl(std::string_view address) override;

  private:
    std::string version_;
};

}  // namespace stepstone
