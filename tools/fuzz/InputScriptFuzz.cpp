// libFuzzer entry for the input-script parser (`--input FILE`): any text is either read or refused with a
// message naming its line, and what is read comes out frame by frame in order.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    stepstone::InputScript script;
    std::string error;
    if (!script.Parse(text, "fuzz.input", &error)) {
        if (error.rfind("fuzz.input:", 0) != 0 || !script.events.empty()) std::abort();
        return 0;
    }
    std::size_t seen = 0;
    for (const stepstone::InputEvent& event : script.events) {
        const auto frame = script.EventsAt(event.frame);
        if (frame.empty() || frame.front().frame != event.frame) std::abort();
        if (&frame.front() == &event) seen += frame.size();
    }
    if (seen != script.events.size()) std::abort();
    return 0;
}
