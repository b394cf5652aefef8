/*
 * Ends the process on a failed check, flushing stderr first because abort may not.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace stepstone {

void AssertionFailed(const char* file, int line, const char* message) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace stepstone
