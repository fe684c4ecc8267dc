#pragma once
// An event that wakes one wait per Set and then resets itself; a Set with nobody
// waiting is kept for the next wait. Waits go through the clock.

#include <condition_variable>
#include <mutex>

#include "playback/clock.h"

namespace tavi {

class AutoResetEvent {
public:
    explicit AutoResetEvent(Clock& clock) : clock_(clock) {}

    void Set();
    void Reset();
    // Blocks until the event is set, then clears it.
    void Wait();

private:
    Clock& clock_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

}  // namespace tavi
