/*
 * Runs threads against a clock whose time moves only when they sleep or spend it, and checks who
 * runs when. The test body is the driver, and a worker gets its turn only while the driver waits
 * on the clock. Because turns do not overlap, the tests share plain variables such as the log
 * without a lock.
 */
#include "playback/virtual_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavi {
namespace {

// A thread that uses the clock, announced the way the engine announces its play thread.
class ClockThread {
public:
    template <typename Body>
    ClockThread(VirtualClock& clock, Body body) : clock_(clock) {
        // Called by the creating thread before the new one exists, so the clock counts the worker
        // from the start, however late the system schedules it.
        clock_.ThreadAdded();
        thread_ = std::thread([this, body] {
            clock_.ThreadStarted();
            body();
            clock_.ThreadFinished();
        });
    }
    // A plain join does not pass through the clock, so the driver must have let the body finish
    // before this runs.
    ~ClockThread() { thread_.join(); }

private:
    VirtualClock& clock_;
    std::thread thread_;
};

TEST(VirtualClockTest, ThreadsTakeTurnsInTheOrderOfTheirWakeUps) {
    VirtualClock clock(1000);
    std::vector<std::string> log;
    {
        // The worker wakes at 1030, 1060 and 1090, the driver at 1050 and 1090.
        ClockThread worker(clock, [&] {
            for (int i = 0; i < 3; ++i) {
                clock.SleepMs(30);
                log.push_back("worker " + std::to_string(clock.NowMs()));
            }
        });
        clock.SleepMs(50);
        log.push_back("driver " + std::to_string(clock.NowMs()));
        // Due at the same time as the worker's third wake-up: the driver goes first.
        clock.SleepMs(40);
        log.push_back("driver " + std::to_string(clock.NowMs()));
        // Lets the worker take its last turn at 1090 before the scope's end joins it.
        clock.RunUntilIdle();
    }
    const std::vector<std::string> expected = {"worker 1030", "driver 1050", "worker 1060",
                                               "driver 1090", "worker 1090"};
    EXPECT_EQ(log, expected);
    // Start tick and length of the worker's sleeps; the driver's 50 and 40 do not appear.
    const std::vector<VirtualClock::Sleep> sleeps = {{1000, 30}, {1030, 30}, {1060, 30}};
    EXPECT_EQ(clock.TakeSleeps(), sleeps);
    EXPECT_TRUE(clock.TakeSleeps().empty());
}

TEST(VirtualClockTest, NothingRunsBeforeTheDriverWaits) {
    VirtualClock clock;
    int steps = 0;
    ClockThread worker(clock, [&] {
        ++steps;
        clock.Spend(10);
        ++steps;
    });
    // The worker is announced, but the driver has not yet waited, so it has had no turn.
    EXPECT_EQ(steps, 0);
    clock.RunUntilIdle();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(clock.NowMs(), 10u);
    EXPECT_TRUE(clock.TakeSleeps().empty());  // spent time is not a sleep
}

TEST(VirtualClockTest, WaitersRunOnceNotifiedAndTheNotifierWaits) {
    VirtualClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    bool go = false;
    std::vector<std::string> log;
    ClockThread worker(clock, [&] {
        std::unique_lock lock(mutex);
        clock.Wait(lock, cv, [&] { return go; });
        log.push_back("woken at " + std::to_string(clock.NowMs()));
    });
    clock.RunUntilIdle();  // the worker now waits without a time-out
    EXPECT_TRUE(log.empty());
    {
        std::lock_guard lock(mutex);
        go = true;
        // Notifying does not give up the turn: the driver logs its next line first, and the worker
        // wakes in the sleep below, with the time still at 0.
        clock.NotifyAll(cv);
    }
    log.push_back("driver goes on");
    clock.SleepMs(5);
    log.push_back("driver at " + std::to_string(clock.NowMs()));
    const std::vector<std::string> expected = {"driver goes on", "woken at 0", "driver at 5"};
    EXPECT_EQ(log, expected);
}

TEST(VirtualClockDeathTest, EveryThreadWaitingWithoutTimeOutAborts) {
    // Runs the child as a fresh process, which suits a test program that also starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VirtualClock clock;
            std::mutex mutex;
            std::condition_variable cv;
            std::unique_lock lock(mutex);
            clock.Wait(lock, cv, [] { return false; });
        },
        "dead lock");
}

}  // namespace
}  // namespace tavi
