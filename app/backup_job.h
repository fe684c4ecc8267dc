#pragma once
// Runs a store backup on a thread of its own, so that the window stays responsive,
// and reports its progress and its end back on the user-interface thread.

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

#include "export/backup_plan.h"
#include "export/store_backup.h"

namespace tavi {

class CBackupJob : public QObject {
    Q_OBJECT
public:
    explicit CBackupJob(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels a running backup and waits for its thread.
    ~CBackupJob() override;

    // Starts the backup; false when one is still running.
    bool Start(BackupPlan plan, const QString& destination);
    // Asks the running backup to stop after the block it is copying; the file being
    // written is removed and Finished follows.
    void Cancel();
    bool IsRunning() const { return running_; }

signals:
    void Progress(const tavi::BackupProgress& progress);
    void Finished(const tavi::BackupReport& report);

private:
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

}  // namespace tavi
