// libFuzzer entry for the solution parser (`--replay FILE` and the solutions beside the levels): any text
// is either read or refused with a message naming its line; a refusal leaves the solution untouched.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flow/Solution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    stepstone::Solution solution;
    solution.chapter = -1;
    std::string error;
    if (solution.Parse(text, "fuzz.solution", &error)) return 0;
    if (error.rfind("fuzz.solution:", 0) != 0 || solution.chapter != -1 || !solution.steps.empty())
        std::abort();
    return 0;
}
