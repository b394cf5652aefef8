// libFuzzer entry for the save-file reader: whatever the bytes, reading must neither crash nor read out
// of bounds, and whatever it accepts must survive a write and a second read unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "flow/Saver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<stepstone::Saver> read = stepstone::DeserializeSaver(std::span(data, size));
    if (!read) return 0;
    const std::vector<uint8_t> written = stepstone::SerializeSaver(*read);
    const std::optional<stepstone::Saver> again = stepstone::DeserializeSaver(written);
    // NaN play times compare unequal to themselves; compare the bytes they write instead.
    if (!again || stepstone::SerializeSaver(*again) != written) std::abort();
    return 0;
}
