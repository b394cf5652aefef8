#pragma once
// What the game asks of the device it runs on.

#include <string>
#include <string_view>

namespace stepstone {

class Device {
  public:
    virtual ~Device() = default;
    // Whether a network other than this machine itself can be reached at all.
    virtual bool IsNetworkReachable() = 0;
    virtual std::string AppVersion() const = 0;
    // The store that installed the game; empty when it was not installed from one.
    virtual std::string InstallerPackageName() const = 0;
    // The user's locale name as the system gives it ("de_DE.UTF-8"); empty when unknown.
    virtual std::string Locale() const { return {}; }
    // Opens an http:// or https:// address in the browser; false when refused or nothing could be started.
    virtual bool OpenUrl(std::string_view address) = 0;
};

}  // namespace stepstone
