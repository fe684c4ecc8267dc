#pragma once
// Virtual time for tests and reproducible runs.
//
// Exactly one of the threads that use the clock runs at any moment; the others wait for
// their turn. A thread gives its turn away only inside the clock (a sleep or a wait),
// and virtual time moves on only when every thread sleeps or waits: straight to the
// earliest wake-up (the driver first when several are due together). A run of several
// threads is therefore the same every time, and sleeps cost no real time.
//
// The thread that constructs the clock is the driver: a test or a command list. When
// every thread waits without a time-out, nothing can ever happen again; the clock then
// reports the dead lock and aborts instead of hanging.

#include <cstdint>
#include <list>
#include <thread>
#include <vector>

#include "playback/clock.h"

namespace tavi {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint32_t startMs = 0);
    ~VirtualClock() override;

    std::uint32_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;
    void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
              const std::function<bool()>& ready) override;
    void NotifyAll(std::condition_variable& cv) override;
    void ThreadAdded() override;
    void ThreadAbandoned() override;
    void ThreadStarted() override;
    void ThreadFinished() override;

    // The calling thread is busy for `ms` of virtual time (decoding, say): like a sleep,
    // but not listed by TakeSleeps.
    void Spend(std::uint32_t ms);

    // Driver only: lets the other threads run, with time moving on as they sleep, until
    // each of them waits without a time-out or has finished.
    void RunUntilIdle();

    struct Sleep {
        std::uint32_t atMs;  // virtual time when the sleep began
        std::uint32_t ms;
        bool operator==(const Sleep&) const = default;
    };
    // The sleeps of the threads other than the driver since the last call, in order.
    std::vector<Sleep> TakeSleeps();

private:
    enum class Status { Running, Ready, Sleeping, Parked, Idle };
    struct Participant;

    Participant& SelfLocked();
    void ScheduleLocked();
    void PassTime(std::uint32_t ms, bool listed);
    void AwaitTurnLocked(std::unique_lock<std::mutex>& lk, Participant& me);

    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nowMs_;
    std::uint64_t order_ = 0;
    std::list<Participant> participants_;
    Participant* runner_ = nullptr;
    std::vector<Sleep> sleeps_;
};

}  // namespace tavi
