/*
 * Looks up the picture folder in the settings and builds file names from a time stamp and a
 * channel number. LoadOrCreate falls back on DefaultFolder and keeps the result through Store, so
 * later calls find it there.
 */
#include "capture/snapshot_path.h"

#include <QDir>
#include <QStandardPaths>

#include "store/time_text.h"

namespace tavi {

QString CSnapshotPath::LoadOrCreate() {
    QString stored = settings_.GetString(kSection, kEntry);
    // Returned as stored, without checking that the folder still exists.
    if (!stored.isEmpty()) return stored;
    QString folder = DefaultFolder();
    // A folder that cannot be made shows when the pictures are saved.
    QDir().mkpath(folder);
    Store(folder);
    return folder;
}

void CSnapshotPath::Store(const QString& folder) {
    settings_.WriteString(kSection, kEntry, folder);
}

QString CSnapshotPath::TimeStamp(DisplayTime time) {
    return QString::fromStdString(FormatFileNameTime(time, '_'));
}

QString CSnapshotPath::FileName(const QString& folder, const QString& stamp, int channel) {
    // Channel 3 gives a name ending in _03.jpg.
    return QDir(folder).filePath(QString::asprintf("%s_%02d.jpg", qPrintable(stamp), channel));
}

QString CSnapshotPath::DefaultFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt returns an empty text when it cannot determine the location.
    if (pictures.isEmpty()) pictures = QDir::homePath();
    return QDir(pictures).filePath(QStringLiteral("image"));
}

}  // namespace tavi
