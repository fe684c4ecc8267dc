#pragma once
// Where the map panel's page is. A googleMap.html in the current directory at start-up
// (a store owner's own page) wins; otherwise our page from the program's data folder,
// told the tile server and its attribution through its address.

#include <QString>
#include <QUrl>

namespace tavi {

struct MapPageSettings {
    QString tileUrl;
    QString attribution;
};

// The settings under "Map", with OpenStreetMap's standard tiles as the default.
MapPageSettings ReadMapPageSettings();
// The connectivity-test address under "Map"/"ConnectivityUrl".
QUrl ReadConnectivityAddress();

// currentDir and dataDirs are parameters so tests can point them anywhere; an empty
// URL means no page was found.
QUrl LocateMapPage(const MapPageSettings& settings, const QString& currentDir,
                   const QStringList& dataDirs);
// The data folders of this program: beside the executable (build tree and install
// prefix alike) and the desktop's data folders.
QStringList MapDataDirs();

}  // namespace tavi
