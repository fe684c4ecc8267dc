#pragma once
// Time and blocking for the engine's threads. Every sleep and every wait of the play
// thread and of the commands that wait for it goes through a Clock, so that tests can
// run the engine on virtual time (virtual_clock.h) and the player on the wall clock
// (system_clock.h).
//
// Rules for callers:
// - Wait() is the only way to block on a condition variable; NotifyAll() wakes its
//   waiters and must be called while holding the mutex the waiters use.
// - A thread that sleeps or waits through the clock is announced by its creator with
//   ThreadAdded() before it is started, calls ThreadStarted() as its first act and
//   ThreadFinished() as its last (ThreadAbandoned() when it could not be started).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tavi {

class Clock {
public:
    virtual ~Clock() = default;

    // Millisecond tick; wraps around like a 32-bit counter.
    virtual std::uint32_t NowMs() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;

    // Blocks until ready() is true; ready() is evaluated with `lock` held.
    virtual void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                      const std::function<bool()>& ready) = 0;
    virtual void NotifyAll(std::condition_variable& cv) = 0;

    virtual void ThreadAdded() = 0;
    virtual void ThreadAbandoned() = 0;
    virtual void ThreadStarted() = 0;
    virtual void ThreadFinished() = 0;
};

}  // namespace tavi
