#pragma once
// Runs a store backup as a background job (app/background_job.h), so that the window
// stays responsive, and reports its progress and its end back on the user-interface
// thread.

#include <QObject>
#include <QString>

#include "app/background_job.h"
#include "export/backup_plan.h"
#include "export/store_backup.h"

namespace tavi {

class CBackupJob : public QObject {
    Q_OBJECT
public:
    explicit CBackupJob(QObject* parent = nullptr) : QObject(parent) {}

    // Starts the backup; false when one is still running.
    bool Start(BackupPlan plan, const QString& destination);
    // Asks the running backup to stop after the block it is copying; the file being
    // written is removed and Finished follows.
    void Cancel() { job_.Cancel(); }
    bool IsRunning() const { return job_.IsRunning(); }

signals:
    void Progress(const tavi::BackupProgress& progress);
    void Finished(const tavi::BackupReport& report);

private:
    CBackgroundJob job_;  // cancels a running backup and waits for it when destroyed
};

}  // namespace tavi
