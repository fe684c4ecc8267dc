#pragma once
// The per-user settings store: sections with named values under the application's
// key. Backed by QSettings with the key as organisation and application name.

#include <QString>

namespace tavi {

class CSettingsStore {
public:
    // Sets the key that every later store uses. Call once at start.
    static void SetRegistryKey(const QString& key);

    QString GetString(const QString& section, const QString& entry,
                      const QString& fallback = {}) const;
    int GetInt(const QString& section, const QString& entry, int fallback) const;
    void WriteString(const QString& section, const QString& entry, const QString& value);
    void WriteInt(const QString& section, const QString& entry, int value);
};

}  // namespace tavi
