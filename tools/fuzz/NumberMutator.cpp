// libFuzzer's custom mutation for the scene and level target: a valid file stays valid JSON of the same shape
// and only its numbers change, to the values that find range faults (zero, minus one, the edges of 32- and
// 64-bit integers, huge and tiny magnitudes, a swapped sign, a scale by a million). Input that is not JSON is
// left to libFuzzer's own byte mutations.

#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Resources.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;

void CollectNumbers(Json& j, std::vector<Json*>& numbers) {
    if (j.is_number()) numbers.push_back(&j);
    if (j.is_structured())
        for (Json& child : j) CollectNumbers(child, numbers);
}

Json Mutated(const Json& number, std::minstd_rand& random) {
    const double x = number.get<double>();
    switch (random() % 14) {
        case 0:
            return 0;
        case 1:
            return -1;
        case 2:
            return std::numeric_limits<int32_t>::max();
        case 3:
            return std::numeric_limits<int32_t>::min();
        case 4:
            return std::numeric_limits<int64_t>::max();
        case 5:
            return std::numeric_limits<int64_t>::min();
        case 6:
            return 2147483648.0;
        case 7:
            return 1e30;
        case 8:
            return -1e30;
        case 9:
            return std::numeric_limits<float>::max();
        case 10:
            return std::numeric_limits<double>::max();
        case 11:
            return -x;
        case 12:
            return x * 1e6;
        default:
            return 1e-30;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::string error;
    const std::unique_ptr<Json> json =
        stepstone::ParseJson({reinterpret_cast<const char*>(data), size}, error);
    std::vector<Json*> numbers;
    if (json) CollectNumbers(*json, numbers);
    if (numbers.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand random(seed);
    for (unsigned changes = 1 + random() % 3; changes > 0; --changes) {
        Json& number = *numbers[random() % numbers.size()];
        number = Mutated(number, random);
    }
    const std::string text = json->dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
