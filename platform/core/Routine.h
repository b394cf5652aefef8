#pragma once
// Stepwise routines: behaviour member functions written as C++20 coroutines.
//
//     Routine Blink() {
//         while (true) {
//             light->intensity = 0;
//             co_await WaitSeconds{0.5f};     // scaled game time; never ends at time scale 0
//             light->intensity = 1;
//             co_await WaitRealSeconds{0.5f}; // real time, ignores the time scale
//             co_await NextFrame{};
//         }
//     }
//     StartRoutine(Blink());
//
// A routine runs at once up to its first wait; the world resumes it once per frame, after the per-frame
// calls and the timed calls. Awaiting another Routine runs it as a child and continues when it is done.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace stepstone {

class World;

enum class WaitKind { None, NextFrame, ScaledUntil, RealUntil, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;    // clock value to reach, for the timed waits
    uint64_t child = 0;  // id of the child routine being awaited
    int64_t frame = 0;   // frame in which the wait began; a wait always lasts into a later frame
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        World* world = nullptr;  // set when the routine is started
        class Behaviour* owner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; an escaping exception is a programming error.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await on a routine starts it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Opaque handle for StopRoutine; 0 never names a routine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

int64_t CurrentFrame(Routine::Handle h) noexcept;

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::NextFrame, 0, 0, CurrentFrame(h)};
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace stepstone
