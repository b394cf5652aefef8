#include "platform/online/web/WebDevice.h"

#include <emscripten/emscripten.h>

#include <string>

// clang-format off
EM_JS(int, stepstone_browser_online, (), { return navigator.onLine ? 1 : 0; });
// With noopener the opened page cannot reach back into the game's, and the browser reports nothing back.
EM_JS(void, stepstone_browser_open, (const char* address), {
    window.open(UTF8ToString(address), '_blank', 'noopener');
});
// clang-format on

namespace stepstone {

bool WebDevice::IsNetworkReachable() {
    return stepstone_browser_online() != 0;
}

bool WebDevice::OpenUrl(std::string_view address) {
    // Only web addresses, as on the desktop.
    if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
    stepstone_browser_open(std::string(address).c_str());
    return true;
}

}  // namespace stepstone
