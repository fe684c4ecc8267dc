/*
 * Runs an export as a background job. Progress goes through Post to reach the owning thread, and
 * the returned closure stores the result before emitting finished, so a slot can read Result() at
 * once.
 */
#include "app/export_runner.h"

namespace tavi {

bool CExportRunner::Start(const ExportRequest& request) {
    return job_.Start([this, request](const std::atomic<bool>& cancel) -> CBackgroundJob::Report {
        auto progress = [this](const ExportProgress& p) {
            job_.Post([this, fraction = p.fraction, stage = QString::fromStdString(p.stage)] {
                emit progressed(fraction, stage);
            });
        };
        ExportResult result = ExportJob(request).Run(progress, &cancel);
        return [this, result = std::move(result)]() mutable {
            result_ = std::move(result);
            emit finished();
        };
    });
}

}  // namespace tavi
