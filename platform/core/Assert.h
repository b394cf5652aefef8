#pragma once
// Checks of the runtime's own invariants, live in debug and sanitizer builds and compiled out of
// optimised ones. A failed check is a programming error, never bad data: it names the place and aborts.

#if defined(STEPSTONE_ASSERTS)
#define STEPSTONE_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::stepstone::AssertionFailed(__FILE__, __LINE__, message))
// Marks `flag` for the rest of the scope, and fails when it was already marked (a call entered again).
#define STEPSTONE_ASSERT_NOT_REENTERED(flag, message) \
    const ::stepstone::ReentryMark stepstoneReentryMark(flag, __FILE__, __LINE__, message)
#else
// The condition is not evaluated; sizeof only keeps what it names in use.
#define STEPSTONE_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#define STEPSTONE_ASSERT_NOT_REENTERED(flag, message) static_cast<void>(sizeof(flag))
#endif

namespace stepstone {

constexpr bool kAssertsLive =
#if defined(STEPSTONE_ASSERTS)
    true;
#else
    false;
#endif

// Writes "file:line: message" to standard error and aborts.
[[noreturn]] void AssertionFailed(const char* file, int line, const char* message);

class ReentryMark {
  public:
    ReentryMark(bool& flag, const char* file, int line, const char* message) : flag_(flag) {
        if (flag_) AssertionFailed(file, line, message);
        flag_ = true;
    }
    ~ReentryMark() { flag_ = false; }
    ReentryMark(const ReentryMark&) = delete;
    ReentryMark& operator=(const ReentryMark&) = delete;

  private:
    bool& flag_;
};

}  // namespace stepstone
