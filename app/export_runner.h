#pragma once
// Runs one export on a thread of its own, so that the window stays responsive, and
// reports its progress and its end on the thread that owns this object.

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

#include "export/export_job.h"

namespace tavi {

class CExportRunner : public QObject {
    Q_OBJECT
public:
    explicit CExportRunner(QObject* parent = nullptr);
    // Cancels a running export and waits for its thread.
    ~CExportRunner() override;

    // False when an export is already running.
    bool Start(const ExportRequest& request);
    void Cancel() { cancel_ = true; }
    bool IsRunning() const { return running_; }
    // The result of the last export that finished.
    const ExportResult& Result() const { return result_; }

signals:
    void progressed(double fraction, const QString& stage);
    void finished();

private:
    void Join();

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    ExportResult result_;
};

}  // namespace tavi
