#include "app/tavi_play_app.h"

#include <QApplication>

#include "app/dark_theme.h"
#include "app/idle_playback.h"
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
    services.createPlayback = [](CPlaybackArea&, const CMessagePoster&) {
        return std::make_unique<CIdlePlayback>();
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
