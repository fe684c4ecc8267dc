#pragma once
// Runs one export as a background job (app/background_job.h), so that the window stays
// responsive, and reports its progress and its end on the thread that owns this object.

#include <QObject>
#include <QString>

#include "app/background_job.h"
#include "export/export_job.h"

namespace tavi {

class CExportRunner : public QObject {
    Q_OBJECT
public:
    explicit CExportRunner(QObject* parent = nullptr) : QObject(parent) {}

    // False when an export is already running.
    bool Start(const ExportRequest& request);
    void Cancel() { job_.Cancel(); }
    bool IsRunning() const { return job_.IsRunning(); }
    // The result of the last export that finished.
    const ExportResult& Result() const { return result_; }

signals:
    void progressed(double fraction, const QString& stage);
    void finished();

private:
    ExportResult result_;
    CBackgroundJob job_;  // cancels a running export and waits for it when destroyed
};

}  // namespace tavi
