#include "app/backup_job.h"

#include <QMetaObject>

namespace tavi {

CBackupJob::~CBackupJob() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

bool CBackupJob::Start(BackupPlan plan, const QString& destination) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    cancel_ = false;
    running_ = true;
    worker_ = std::thread(
        [this, plan = std::move(plan), destination = destination.toStdString()]() mutable {
            StoreBackup::Options options;
            options.program = "tavi-player";
            options.cancel = &cancel_;
            options.progress = [this](const BackupProgress& p) {
                QMetaObject::invokeMethod(
                    this, [this, p] { emit Progress(p); }, Qt::QueuedConnection);
            };
            const BackupReport report = StoreBackup(std::move(plan), destination, options).Run();
            // The last thing the thread does; the window joins it when this arrives.
            QMetaObject::invokeMethod(
                this,
                [this, report] {
                    if (worker_.joinable()) worker_.join();
                    running_ = false;
                    emit Finished(report);
                },
                Qt::QueuedConnection);
        });
    return true;
}

void CBackupJob::Cancel() { cancel_ = true; }

}  // namespace tavi
