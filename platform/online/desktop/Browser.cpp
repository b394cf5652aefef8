#include <SDL.h>

#include <string>

#include "platform/online/Browser.h"
#include "platform/core/Text.h"

namespace stepstone {

bool OpenAddress(std::string_view address, std::string* error) {
    // A configured address goes to the system's opener, so nothing but a web page may pass.
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        if (error) *error = "not a web address: " + Shown(address);
        return false;
    }
    if (SDL_OpenURL(std::string(address).c_str()) != 0) {
        if (error) *error = std::string("cannot open ") + Shown(address) + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace stepstone
