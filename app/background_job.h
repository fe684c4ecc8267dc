#pragma once
// Runs one piece of work at a time on a thread of its own, so that the window stays
// responsive, and hands what it reports back to the thread that owns this object (the
// user-interface thread): the progress the work posts while it runs, in order, and
// its end, after the thread has been joined.

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

namespace tavi {

class CBackgroundJob : public QObject {
    Q_OBJECT
public:
    // What runs on the owning thread: a step of progress or the work's end.
    using Report = std::function<void()>;
    // The work itself, on its own thread. It reads `cancel` to stop early and returns
    // its end, which runs on the owning thread once the thread is joined and the job
    // no longer counts as running.
    using Work = std::function<Report(const std::atomic<bool>& cancel)>;

    explicit CBackgroundJob(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels running work and waits for its thread; what it reports then is dropped.
    ~CBackgroundJob() override;

    // Starts the work; false, doing nothing, while earlier work still runs.
    bool Start(Work work);
    // Asks the running work to stop; its end still follows.
    void Cancel() { cancel_ = true; }
    bool IsRunning() const { return running_; }

    // From the work's thread: runs `report` on the owning thread, after what was posted
    // before it.
    void Post(Report report);

private:
    void Join();

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

}  // namespace tavi
