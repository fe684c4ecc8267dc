#pragma once
// The wall clock: a monotonic millisecond tick and real sleeps.

#include "playback/clock.h"

namespace tavi {

class SystemClock final : public Clock {
public:
    // With `sleeps` false every sleep returns at once (playing as fast as possible);
    // the tick still follows the wall clock.
    explicit SystemClock(bool sleeps = true) : sleeps_(sleeps) {}

    std::uint32_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;
    void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
              const std::function<bool()>& ready) override;
    void NotifyAll(std::condition_variable& cv) override;
    void ThreadAdded() override {}
    void ThreadAbandoned() override {}
    void ThreadStarted() override {}
    void ThreadFinished() override {}

private:
    bool sleeps_;
};

}  // namespace tavi
