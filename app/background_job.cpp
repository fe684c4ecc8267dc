/*
 * Start launches the thread, and everything meant for the owner travels through that thread's
 * event queue. The queued end joins the thread and clears running_, which is why running_ is a
 * plain bool while cancel_, read by the work, is atomic.
 */
#include "app/background_job.h"

#include <QMetaObject>

namespace tavi {

CBackgroundJob::~CBackgroundJob() {
    // Set before the join, so that the wait lasts only until the work notices it.
    cancel_ = true;
    Join();
}

void CBackgroundJob::Join() {
    if (thread_.joinable()) thread_.join();
}

bool CBackgroundJob::Start(Work work) {
    if (running_) return false;
    // Assigning to a std::thread that is still joinable would call std::terminate.
    Join();
    cancel_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        Report end = work(cancel_);
        // The last thing the thread does; the owning thread joins it when this arrives.
        QMetaObject::invokeMethod(
            this,
            [this, end = std::move(end)] {
                Join();
                // Cleared before end() runs, so that the end may itself start the next work.
                running_ = false;
                if (end) end();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CBackgroundJob::Post(Report report) {
    QMetaObject::invokeMethod(this, std::move(report), Qt::QueuedConnection);
}

}  // namespace tavi
