#pragma once
// Where captured pictures go and what they are called. The folder is kept in the
// settings as "Tavi_CFG"/"SnapshotPath"; on first use it is the user's pictures folder
// plus "image", created and stored at once.

#include <QString>

#include "desktop/settings_store.h"
#include "store/display_time.h"

namespace tavi {

class CSnapshotPath {
public:
    static constexpr const char* kSection = "Tavi_CFG";
    static constexpr const char* kEntry = "SnapshotPath";

    explicit CSnapshotPath(CSettingsStore& settings) : settings_(settings) {}

    // The stored folder, or on first use the default one (created and stored).
    QString LoadOrCreate();
    // Stores a folder the user saved into.
    void Store(const QString& folder);

    // "YYYYMMDD_HHMMSS" of a picture time on the recorder's clock; empty when the time
    // has no calendar form.
    static QString TimeStamp(DisplayTime time);
    // folder/<stamp>_<channel, two digits>.jpg
    static QString FileName(const QString& folder, const QString& stamp, int channel);
    // The user's pictures folder plus "image".
    static QString DefaultFolder();

private:
    CSettingsStore& settings_;
};

}  // namespace tavi
