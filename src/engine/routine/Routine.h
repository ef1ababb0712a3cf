#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/memory/FramePool.h"
#include "engine/routine/Coroutine.h"

namespace td::engine {

using RoutineId = std::uint64_t;

// What a suspended routine waits for. Checked once per frame, after Update.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until };
    Kind kind = Kind::None;
    double until = 0;        // game or real clock value at which the wait ends
    std::int64_t frame = 0;  // NextFrame: the frame it was asked in
    std::function<bool()> condition;
};

// A timed routine: a coroutine that can co_await WaitSeconds, WaitRealSeconds, NextFrame,
// WaitUntil or another Routine (which then runs to its end first). Start one with
// Component::StartRoutine.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        coro::coroutine_handle<promise_type> parent;  // routine awaiting this one
        coro::coroutine_handle<promise_type> child;   // routine this one awaits

        // Frames come and go with every shot and timed effect: kept for reuse (FramePool).
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = nullptr;
                    return parent;
                }
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Innermost routine of an await chain: the one whose wait matters.
    Handle Leaf() const {
        Handle h = handle_;
        while (h && h.promise().child) h = h.promise().child;
        return h;
    }

    // Awaiting a routine runs it as part of this one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        handle_.promise().parent = awaiting;
        awaiting.promise().child = handle_;
        return handle_;
    }
    void await_resume() const noexcept {}

  private:
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Seconds of game (scaled) time: does not advance while the time scale is 0.
WaitAwaiter WaitSeconds(double seconds);
// Seconds of real time: advances while the game is paused.
WaitAwaiter WaitRealSeconds(double seconds);
// Resumes in the next frame's routine pass.
WaitAwaiter NextFrame();
// Resumes in the first routine pass where the condition holds.
WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace td::engine
