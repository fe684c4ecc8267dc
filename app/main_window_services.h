#pragma once
// What the main window is given to build what it owns and to talk to the desktop.
// The program passes the real store reader, engine and dialogs; tests pass fakes.

#include <QString>

#include <functional>
#include <memory>

#include "panels/gps_map_wnd.h"
#include "store/display_time.h"

class QWidget;

namespace tavi {

class CFolderBrowser;
class CMessageBox;
class CMessagePoster;
class CPlaybackArea;
class IPlaybackControl;
class IStoreCatalogue;

struct MainWindowServices {
    std::function<std::unique_ptr<IStoreCatalogue>()> createStore;
    // The engine that draws into the area and posts its messages through the poster.
    std::function<std::unique_ptr<IPlaybackControl>(CPlaybackArea& area,
                                                    const CMessagePoster& poster)>
        createPlayback;
    // The backup tool of the file-backup command, given the chosen store folder and
    // the start of its latest recorded day; returns when the user has closed it.
    std::function<void(QWidget* owner, const QString& storeFolder, DisplayTime latestStart)>
        runBackup;
    CFolderBrowser* folderBrowser = nullptr;
    CMessageBox* messageBox = nullptr;
    // The map panel's connectivity test and page; the window adds its moving flag.
    MapPanelServices map;
};

}  // namespace tavi
