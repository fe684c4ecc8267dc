#include "app/export_runner.h"

#include <QMetaObject>

namespace tavi {

CExportRunner::CExportRunner(QObject* parent) : QObject(parent) {}

CExportRunner::~CExportRunner() {
    cancel_ = true;
    Join();
}

void CExportRunner::Join() {
    if (thread_.joinable()) thread_.join();
}

bool CExportRunner::Start(const ExportRequest& request) {
    if (running_) return false;
    Join();
    cancel_ = false;
    running_ = true;
    thread_ = std::thread([this, request] {
        auto progress = [this](const ExportProgress& p) {
            QMetaObject::invokeMethod(
                this,
                [this, fraction = p.fraction, stage = QString::fromStdString(p.stage)] {
                    emit progressed(fraction, stage);
                },
                Qt::QueuedConnection);
        };
        ExportResult result = ExportJob(request).Run(progress, &cancel_);
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                Join();
                result_ = std::move(result);
                running_ = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace tavi
