#pragma once
// The desktop device: network interfaces from the system, the browser through an opener program
// (xdg-open), started directly with the address as its one argument, never through a shell.

#include <sys/types.h>

#include <vector>

#include "platform/online/Device.h"

namespace stepstone {

class DesktopDevice final : public Device {
  public:
    explicit DesktopDevice(std::string version, std::string opener = "xdg-open");
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    bool IsNetworkReachable() override;
    std::string AppVersion() const override { return version_; }
    std::string InstallerPackageName() const override { return {}; }
    std::string Locale() const override;
    bool OpenUrl(std::string_view address) override;

  private:
    void ReapFinished();

    std::string version_;
    std::string opener_;
    std::vector<pid_t> children_;  // opener processes not yet reaped
};

}  // namespace stepstone
