#pragma once
// Opening a web page in the device's browser.

#include <string>
#include <string_view>

namespace stepstone {

// Only http and https addresses are handed to the system; false with *error set otherwise, or when the
// system could not open it.
bool OpenAddress(std::string_view address, std::string* error);

}  // namespace stepstone
