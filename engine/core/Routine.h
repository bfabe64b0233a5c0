#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

// What a suspended routine waits for before the world resumes it.
struct RoutineWait {
    enum class Kind { NEXT_FRAME, GAME_SECONDS, REAL_SECONDS, END_OF_FRAME, UNTIL };
    Kind kind = Kind::NEXT_FRAME;
    double seconds = 0.0;
    std::function<bool()> condition;
};

// A timed routine written as a C++ coroutine:
//   Routine Blink() { co_await Wait::Seconds(0.5f); ... }
// Start it with Component::StartRoutine; it runs at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        std::suspend_always await_transform(RoutineWait next) {
            wait = std::move(next);
            return {};
        }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    // Runs the routine up to its next wait.
    void Resume() {
        if (handle && !handle.done()) {
            handle.resume();
        }
    }
    const RoutineWait& Waiting() const { return handle.promise().wait; }
    RoutineWait& Waiting() { return handle.promise().wait; }

private:
    explicit Routine(HandleType h) : handle(h) {}
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }
    HandleType handle;
};

// The waits a routine can co_await.
struct Wait {
    // Resumes in the first frame in which this much game (scaled) time has passed.
    static RoutineWait Seconds(double s) { return {RoutineWait::Kind::GAME_SECONDS, s, {}}; }
    // The same in real (unscaled) time; runs while the time scale is 0.
    static RoutineWait RealSeconds(double s) { return {RoutineWait::Kind::REAL_SECONDS, s, {}}; }
    static RoutineWait NextFrame() { return {RoutineWait::Kind::NEXT_FRAME, 0.0, {}}; }
    // Resumes after LateUpdate of this frame, before rendering.
    static RoutineWait EndOfFrame() { return {RoutineWait::Kind::END_OF_FRAME, 0.0, {}}; }
    // Checked once per frame in the routine phase.
    static RoutineWait Until(std::function<bool()> condition) {
        return {RoutineWait::Kind::UNTIL, 0.0, std::move(condition)};
    }
};

}  // namespace engine
