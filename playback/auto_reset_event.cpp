/*
 * Guards one flag with a mutex, so several Sets before a Wait count as one.
 */
#include "playback/auto_reset_event.h"

namespace tavi {

void AutoResetEvent::Set() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    clock_.NotifyAll(cv_);
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(mutex_);
    clock_.Wait(lock, cv_, [this] { return signalled_; });
    // Still locked, so only one woken waiter consumes the signal.
    signalled_ = false;
}

}  // namespace tavi
