/*
 * Passes a single turn among the registered threads and advances a simulated millisecond count. A
 * thread that sleeps or waits clears runner_ and calls ScheduleLocked, which picks the next one
 * and wakes all waiters on turn_; AwaitTurnLocked lets only the chosen one continue. mutex_ guards
 * the participants, the time and the turn, and the methods ending in Locked expect it held. A new
 * thread is announced with ThreadAdded, then calls ThreadStarted itself before it sleeps or waits,
 * and ThreadFinished at its end.
 */
#include "playback/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tavi {

struct VirtualClock::Participant {
    std::thread::id id;
    bool bound = false;  // false between ThreadAdded and ThreadStarted
    bool driver = false;
    Status status = Status::Ready;
    std::uint64_t wakeMs = 0;
    std::uint64_t order = 0;  // first come, first served among equals
    const std::condition_variable* parkedOn = nullptr;
    // Atomic because Wait reads it under the caller's mutex while NotifyAll sets it under mutex_.
    std::atomic<bool> notified{false};
};

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "VirtualClock: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

VirtualClock::VirtualClock(std::uint32_t startMs) : nowMs_(startMs) {
    // List elements keep their addresses, so runner_ and references held across a wait survive
    // other threads coming and going.
    Participant& driver = participants_.emplace_back();
    driver.id = std::this_thread::get_id();
    driver.bound = true;
    driver.driver = true;
    driver.status = Status::Running;
    runner_ = &driver;
}

VirtualClock::~VirtualClock() = default;

VirtualClock::Participant& VirtualClock::SelfLocked() {
    const auto id = std::this_thread::get_id();
    for (Participant& p : participants_) {
        if (p.bound && p.id == id) return p;
    }
    Fail("a thread that was never added uses the clock");
}

void VirtualClock::ScheduleLocked() {
    // The turn is not taken from its holder; whoever gives it up clears runner_ first.
    if (runner_ != nullptr) return;
    Participant* next = nullptr;
    for (Participant& p : participants_) {
        if (p.status == Status::Ready && (next == nullptr || p.order < next->order)) next = &p;
    }
    if (next == nullptr) {
        for (Participant& p : participants_) {
            if (p.status != Status::Sleeping) continue;
            // Of two sleepers due at 500 the driver wins, otherwise the one that went to sleep
            // first.
            const bool earlier =
                next == nullptr || p.wakeMs < next->wakeMs ||
                (p.wakeMs == next->wakeMs &&
                 (p.driver > next->driver || (p.driver == next->driver && p.order < next->order)));
            if (earlier) next = &p;
        }
        // With sleepers due at 125 and 140, time jumps to 125 now and to 140 on a later call.
        if (next != nullptr) nowMs_ = std::max(nowMs_, next->wakeMs);
    }
    if (next == nullptr) {
        // The idle driver is chosen only when nobody is ready or sleeping, which is what ends
        // RunUntilIdle.
        for (Participant& p : participants_) {
            if (p.status == Status::Idle) next = &p;
        }
    }
    if (next == nullptr) {
        if (participants_.empty()) return;
        Fail("every thread waits without a time-out (dead lock)");
    }
    next->status = Status::Running;
    runner_ = next;
    turn_.notify_all();
}

void VirtualClock::AwaitTurnLocked(std::unique_lock<std::mutex>& lk, Participant& me) {
    turn_.wait(lk, [&] { return runner_ == &me; });
}

std::uint32_t VirtualClock::NowMs() {
    std::lock_guard lk(mutex_);
    // Only the result is cut to 32 bits; wake-ups are compared in 64 bits and keep their order
    // past the wrap.
    return static_cast<std::uint32_t>(nowMs_);
}

void VirtualClock::SleepMs(std::uint32_t ms) { PassTime(ms, true); }

void VirtualClock::Spend(std::uint32_t ms) { PassTime(ms, false); }

void VirtualClock::PassTime(std::uint32_t ms, bool listed) {
    std::unique_lock lk(mutex_);
    Participant& me = SelfLocked();
    if (listed && !me.driver) sleeps_.push_back({static_cast<std::uint32_t>(nowMs_), ms});
    // Even a sleep of 0 ms gives up the turn, and ready threads run first.
    me.status = Status::Sleeping;
    me.wakeMs = nowMs_ + ms;
    me.order = ++order_;
    runner_ = nullptr;
    ScheduleLocked();
    AwaitTurnLocked(lk, me);
}

void VirtualClock::Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                        const std::function<bool()>& ready) {
    Participant* me = nullptr;
    {
        std::lock_guard lk(mutex_);
        me = &SelfLocked();
    }
    // Tested again after every turn, since a thread that ran in between may have undone the
    // condition.
    while (!ready()) {
        {
            std::lock_guard lk(mutex_);
            me->status = Status::Parked;
            me->parkedOn = &cv;
            // Cleared before the turn is given away, so a notification arriving before cv.wait
            // begins is still seen.
            me->notified = false;
            runner_ = nullptr;
            ScheduleLocked();
        }
        cv.wait(lock, [&] { return me->notified.load(); });
        // Wait for the turn without the caller's mutex: the thread that runs may need it.
        lock.unlock();
        {
            std::unique_lock lk(mutex_);
            AwaitTurnLocked(lk, *me);
        }
        lock.lock();
    }
}

void VirtualClock::NotifyAll(std::condition_variable& cv) {
    {
        std::lock_guard lk(mutex_);
        for (Participant& p : participants_) {
            if (p.status == Status::Parked && p.parkedOn == &cv) {
                // Only makes the thread eligible; it runs once the notifier itself sleeps, waits
                // or finishes.
                p.status = Status::Ready;
                p.parkedOn = nullptr;
                p.order = ++order_;
                p.notified = true;
            }
        }
    }
    cv.notify_all();
}

void VirtualClock::ThreadAdded() {
    std::lock_guard lk(mutex_);
    // This entry can be given the turn before its thread really runs; time then stands still until
    // ThreadStarted binds it.
    Participant& p = participants_.emplace_back();
    p.status = Status::Ready;
    p.order = ++order_;
}

void VirtualClock::ThreadAbandoned() {
    std::lock_guard lk(mutex_);
    for (auto it = participants_.rbegin(); it != participants_.rend(); ++it) {
        if (!it->bound) {
            // base() refers to the element after the reverse iterator's own, so stepping on first
            // yields the entry to erase.
            participants_.erase(std::next(it).base());
            return;
        }
    }
}

void VirtualClock::ThreadStarted() {
    std::unique_lock lk(mutex_);
    for (Participant& p : participants_) {
        if (!p.bound) {
            p.bound = true;
            p.id = std::this_thread::get_id();
            AwaitTurnLocked(lk, p);
            return;
        }
    }
    Fail("a thread started that was never added");
}

void VirtualClock::ThreadFinished() {
    std::lock_guard lk(mutex_);
    Participant& me = SelfLocked();
    // Cleared before the entry is removed, so runner_ is not left pointing at a destroyed
    // participant.
    if (runner_ == &me) runner_ = nullptr;
    participants_.remove_if([&](const Participant& p) { return &p == &me; });
    ScheduleLocked();
}

void VirtualClock::RunUntilIdle() {
    std::unique_lock lk(mutex_);
    Participant& me = SelfLocked();
    if (!me.driver) Fail("only the driver may run the others until idle");
    me.status = Status::Idle;
    runner_ = nullptr;
    ScheduleLocked();
    AwaitTurnLocked(lk, me);
}

std::vector<VirtualClock::Sleep> VirtualClock::TakeSleeps() {
    std::lock_guard lk(mutex_);
    return std::exchange(sleeps_, {});
}

}  // namespace tavi
