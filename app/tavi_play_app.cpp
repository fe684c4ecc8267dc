#include "app/tavi_play_app.h"

#include <QApplication>

#include "app/backup_dlg.h"
#include "app/dark_theme.h"
#include "app/display_wnd_control.h"
#include "app/playback_area.h"
#include "app/store_reader_catalogue.h"
#include "app/tavi_play_dlg.h"
#include "platform/folder_browser.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/skin_resources.h"

namespace tavi {

int CTaviPlayApp::InitInstance(const QString& path) {
    CSettingsStore::SetRegistryKey(QStringLiteral("TaviPlayer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavi Player"));
    ApplyDarkTheme(*qApp);
    InitSkinResources();

    CFolderBrowser folderBrowser;
    CMessageBox messageBox;
    MainWindowServices services;
    services.createStore = [] { return std::make_unique<CStoreReaderCatalogue>(); };
    services.createPlayback = [](CPlaybackArea& area, const CMessagePoster& poster) {
        return std::make_unique<CDisplayWndControl>(area, poster);
    };
    services.runBackup = [&folderBrowser](QWidget* owner, const QString& folder, DisplayTime latestStart) {
        CBackupDlg dialog(folder, latestStart, folderBrowser, owner);
        dialog.exec();
    };
    services.folderBrowser = &folderBrowser;
    services.messageBox = &messageBox;

    CTaviPlayDlg window(std::move(services));
    window.OnInitDialog();
    window.show();
    if (!path.isEmpty()) window.OpenPath(path);
    window.exec();
    return 0;
}

}  // namespace tavi
