/*
 * Finds the page for the map panel and reads the map settings. The caller passes the settings, a
 * current directory and the data folders to LocateMapPage, which returns the first page it finds
 * as a local file address. MapDataDirs supplies the folders in search order.
 */
#include "panels/map_page_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrlQuery>

#include "desktop/settings_store.h"

namespace tavi {

namespace {

const QString kSection = QStringLiteral("Map");
const QString kPageInDataDir = QStringLiteral("taviplayer/map/map.html");

}  // namespace

MapPageSettings ReadMapPageSettings() {
    CSettingsStore settings;
    // The second argument names the entry and the third is its default.
    return {settings.GetString(kSection, QStringLiteral("TileUrl"),
                               QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")),
            settings.GetString(kSection, QStringLiteral("TileAttribution"),
                               QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/"
                                              "copyright\">OpenStreetMap</a> contributors"))};
}

QUrl ReadConnectivityAddress() {
    return QUrl(CSettingsStore().GetString(kSection, QStringLiteral("ConnectivityUrl"),
                                           QStringLiteral("https://www.openstreetmap.org/")));
}

QUrl LocateMapPage(const MapPageSettings& settings, const QString& currentDir,
                   const QStringList& dataDirs) {
    const QFileInfo ownersPage(QDir(currentDir), QStringLiteral("googleMap.html"));
    // This page is returned without a query, so the tile settings do not reach it.
    if (ownersPage.isFile()) return QUrl::fromLocalFile(ownersPage.absoluteFilePath());

    for (const QString& dir : dataDirs) {
        const QFileInfo page(QDir(dir), kPageInDataDir);
        if (!page.isFile()) continue;
        QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
        QUrlQuery query;
        // Encoded whole: the values hold '&' and '=' of their own.
        query.addQueryItem(QStringLiteral("tiles"),
                           QString::fromLatin1(QUrl::toPercentEncoding(settings.tileUrl)));
        query.addQueryItem(QStringLiteral("attribution"),
                           QString::fromLatin1(QUrl::toPercentEncoding(settings.attribution)));
        url.setQuery(query);
        return url;
    }
    return {};
}

QStringList MapDataDirs() {
    // The folder beside the executable comes first, so its page wins over one in the desktop's
    // data folders.
    QStringList dirs{QCoreApplication::applicationDirPath() + QStringLiteral("/../share")};
    dirs += QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return dirs;
}

}  // namespace tavi
