/*
 * Turns a StoreBackup run into work for job_. Progress goes through Post and the report travels in
 * the returned closure, so both signals are emitted on the owning thread, Finished last.
 */
#include "app/backup_job.h"

namespace tavi {

bool CBackupJob::Start(BackupPlan plan, const QString& destination) {
    // Plan and destination are held by value because the work outlives this call; mutable allows
    // the plan to be moved on.
    return job_.Start([this, plan = std::move(plan), destination = destination.toStdString()](
                          const std::atomic<bool>& cancel) mutable -> CBackgroundJob::Report {
        StoreBackup::Options options;
        options.program = "tavi-player";
        options.cancel = &cancel;
        options.progress = [this](const BackupProgress& p) {
            // Captures a copy of p, since the closure runs after this callback has returned.
            job_.Post([this, p] { emit Progress(p); });
        };
        const BackupReport report = StoreBackup(std::move(plan), destination, options).Run();
        return [this, report] { emit Finished(report); };
    });
}

}  // namespace tavi
