#pragma once
// Timed sequences: C++20 coroutines that wait on scaled seconds, real
// seconds, a condition or the next frame. The engine's sequence phase resumes
// each one in the first frame whose phase finds its wait over; a wait always
// lasts at least until the next frame.
//
//   Sequence Blink(ObjectRef lamp) {
//       co_await WaitSeconds(0.5);
//       lamp->SetActive(false);
//   }
//   StartSequence(Blink(lamp));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace vt {

struct SequenceWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // The scheduler takes the coroutine over.
    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

struct SequenceAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time (time scale 0 never ends it).
inline SequenceAwaiter WaitSeconds(double seconds) {
    return {{SequenceWait::Kind::ScaledSeconds, seconds, {}}};
}
// Waits `seconds` of real time, whatever the time scale.
inline SequenceAwaiter WaitRealSeconds(double seconds) {
    return {{SequenceWait::Kind::RealSeconds, seconds, {}}};
}
// Waits until `condition` holds in a sequence phase of a later frame.
// The condition may capture only what needs no destructor ([this], pointers,
// numbers): GCC 12 destroys the temporaries of a co_await expression twice,
// which would free whatever a capture owns (a shared_ptr, a string). Keep
// such values as locals of the sequence and capture a pointer to them.
template <class F>
SequenceAwaiter WaitUntil(F&& condition) {
    static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "WaitUntil: capture only [this], pointers or numbers; keep owning values as locals");
    return {{SequenceWait::Kind::Until, 0, std::function<bool()>(std::forward<F>(condition))}};
}
inline SequenceAwaiter NextFrame() { return {{SequenceWait::Kind::NextFrame, 0, {}}}; }

// Knows whether its sequence is still running.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(uint64_t id) : id_(id) {}
    bool Running() const;
    void Stop() const;  // ends it before its next resumption
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

}  // namespace vt
