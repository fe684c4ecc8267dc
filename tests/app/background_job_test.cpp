// The one background job of the window: work on a thread of its own, what it reports
// handed to the window's thread in order, its end after the thread is joined.

#include <QTest>
#include <QThread>

#include <future>
#include <memory>
#include <vector>

#include "app/background_job.h"
#include "widget_test_main.h"

using namespace tavi;

class BackgroundJobTest : public QObject {
    Q_OBJECT
private slots:
    // Progress arrives on the owning thread in the order posted, the end last, and
    // the job counts as running until its end runs; a second start meanwhile is refused.
    void ReportsArriveInOrderOnTheOwningThreadAndTheEndComesLast() {
        CBackgroundJob job;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::vector<int> seen;
        bool allOnOwner = true;
        bool runningAtEnd = true;
        bool ended = false;
        QThread* workThread = nullptr;
        QVERIFY(job.Start([&](const std::atomic<bool>&) -> CBackgroundJob::Report {
            workThread = QThread::currentThread();
            for (int i = 0; i < 50; ++i)
                job.Post([&, i] {
                    allOnOwner = allOnOwner && QThread::currentThread() == thread();
                    seen.push_back(i);
                });
            released.wait();
            return [&] {
                allOnOwner = allOnOwner && QThread::currentThread() == thread();
                runningAtEnd = job.IsRunning();
                ended = true;
            };
        }));
        QVERIFY(job.IsRunning());
        bool secondRan = false;
        QVERIFY(!job.Start([&](const std::atomic<bool>&) -> CBackgroundJob::Report {
            secondRan = true;
            return {};
        }));
        release.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(workThread != thread());
        QVERIFY(allOnOwner);
        QVERIFY(!runningAtEnd);
        QVERIFY(!job.IsRunning());
        QCOMPARE(int(seen.size()), 50);
        for (int i = 0; i < 50; ++i) QCOMPARE(seen[std::size_t(i)], i);
        QVERIFY(!secondRan);

        // Once ended, the job takes new work.
        bool again = false;
        QVERIFY(job.Start([&](const std::atomic<bool>&) -> CBackgroundJob::Report {
            return [&] { again = true; };
        }));
        QTRY_VERIFY_WITH_TIMEOUT(again, 30000);
    }

    // Cancel reaches the work, which still ends through the owning thread.
    void CancelReachesTheWork() {
        CBackgroundJob job;
        std::promise<void> started;
        bool sawCancel = false, ended = false;
        QVERIFY(job.Start([&](const std::atomic<bool>& cancel) -> CBackgroundJob::Report {
            started.set_value();
            while (!cancel) QThread::yieldCurrentThread();
            sawCancel = true;
            return [&] { ended = true; };
        }));
        started.get_future().wait();
        job.Cancel();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(sawCancel);
    }

    // A job destroyed while its work runs cancels it and waits for its thread; nothing
    // it reported runs afterwards.
    void DestroyingTheJobCancelsAndJoins() {
        auto job = std::make_unique<CBackgroundJob>();
        auto reported = std::make_shared<std::atomic<int>>(0);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::promise<void> started;
        CBackgroundJob* raw = job.get();
        QVERIFY(job->Start([&, raw, reported,
                            finished](const std::atomic<bool>& cancel) -> CBackgroundJob::Report {
            raw->Post([reported] { ++*reported; });
            started.set_value();
            while (!cancel) QThread::yieldCurrentThread();
            *finished = true;
            return [reported] { ++*reported; };
        }));
        started.get_future().wait();
        job.reset();  // returns only once the work has seen the cancel and ended
        QVERIFY(finished->load());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(reported->load(), 0);
    }
};

TAVI_WIDGET_TEST_MAIN(BackgroundJobTest)
#include "background_job_test.moc"
