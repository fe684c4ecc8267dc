/*
 * Reads and writes named values through a QSettings object built anew for each call, under the
 * names held by QCoreApplication, so SetRegistryKey has to run before the first access.
 */
#include "desktop/settings_store.h"

#include <QCoreApplication>
#include <QSettings>

namespace tavi {
namespace {

QString Key(const QString& section, const QString& entry) { return section + '/' + entry; }

QSettings Store() {
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

}  // namespace

void CSettingsStore::SetRegistryKey(const QString& key) {
    QCoreApplication::setOrganizationName(key);
    QCoreApplication::setApplicationName(key);
}

QString CSettingsStore::GetString(const QString& section, const QString& entry,
                                  const QString& fallback) const {
    return Store().value(Key(section, entry), fallback).toString();
}

// No fallback goes to value(): a missing entry gives an invalid QVariant, whose toInt reports
// failure just as text like "abc" does, so both end in the fallback.
int CSettingsStore::GetInt(const QString& section, const QString& entry, int fallback) const {
    bool ok = false;
    const int value = Store().value(Key(section, entry)).toInt(&ok);
    return ok ? value : fallback;
}

void CSettingsStore::WriteString(const QString& section, const QString& entry,
                                 const QString& value) {
    Store().setValue(Key(section, entry), value);
}

void CSettingsStore::WriteInt(const QString& section, const QString& entry, int value) {
    Store().setValue(Key(section, entry), value);
}

}  // namespace tavi
