/*
 * Implements the clock with the steady clock, real sleeps and plain condition-variable calls.
 */
#include "playback/system_clock.h"

#include <chrono>
#include <thread>

namespace tavi {

std::uint32_t SystemClock::NowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the tick wraps after about 49.7 days.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SystemClock::SleepMs(std::uint32_t ms) {
    if (sleeps_ && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       const std::function<bool()>& ready) {
    // Tests ready before and after each wait, so spurious wake-ups do no harm.
    cv.wait(lock, ready);
}

void SystemClock::NotifyAll(std::condition_variable& cv) { cv.notify_all(); }

}  // namespace tavi
