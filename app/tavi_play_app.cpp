#include "app/tavi_play_app.h"

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>

#include "app/backup_dlg.h"
#include "app/dark_theme.h"
#include "app/display_wnd_control.h"
#include "app/engine_message_tap.h"
#include "app/ipc_control_channel.h"
#include "app/mpris_bridge.h"
#include "app/outside_commands.h"
#include "app/playback_area.h"
#include "app/store_reader_catalogue.h"
#include "app/tavi_play_dlg.h"
#include "desktop/connectivity_probe.h"
#include "desktop/folder_browser.h"
#include "desktop/ipc_socket_server.h"
#include "desktop/message_box.h"
#include "desktop/mpris_service.h"
#include "desktop/quit_signals.h"
#include "desktop/settings_store.h"
#include "panels/map_page_locator.h"
#include "resources/skin_resources.h"

namespace tavi {

int CTaviPlayApp::InitInstance(const PlayerOptions& options) {
    // The socket first: a path that cannot be served ends the program before any window.
    CIpcSocketServer ipcServer;
    if (!options.ipcServer.isEmpty()) {
        const QString error = ipcServer.Listen(options.ipcServer);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "tavi-player: --ipc-server %s: %s\n",
                         qPrintable(options.ipcServer), qPrintable(error));
            return 1;
        }
        // TAVI_IPC_IDLE_SECONDS: how long a client may send no request (0: for ever).
        bool given = false;
        const int idle = qEnvironmentVariableIntValue("TAVI_IPC_IDLE_SECONDS", &given);
        if (given && idle >= 0) ipcServer.SetIdleTimeout(std::chrono::seconds(idle));
    }

    CSettingsStore::SetRegistryKey(QStringLiteral("TaviPlayer"));
    ApplyDarkTheme(*qApp);
    InitSkinResources();

    CFolderBrowser folderBrowser;
    CMessageBox messageBox;
    // The one store reader of the process: the window's catalogue queries and the play
    // thread's reads go to it. It outlives the window and so the engine.
    CBasketManager storeReader;
    MainWindowServices services;
    services.createStore = [&storeReader] {
        return std::make_unique<CStoreReaderCatalogue>(storeReader);
    };
    services.createPlayback = [&storeReader](CPlaybackArea& area, const CMessagePoster& poster) {
        return std::make_unique<CDisplayWndControl>(area, poster, storeReader);
    };
    services.runBackup = [&folderBrowser](QWidget* owner, const QString& folder,
                                          DisplayTime latestStart) {
        CBackupDlg dialog(folder, latestStart, folderBrowser, owner);
        dialog.exec();
    };
    services.folderBrowser = &folderBrowser;
    services.messageBox = &messageBox;
    services.map.checkConnection = [] {
        return CConnectivityProbe().IsReachable(ReadConnectivityAddress());
    };
    // A store owner's own page is looked for where the program was started from.
    services.map.locatePage = [startDir = QDir::currentPath()] {
        return LocateMapPage(ReadMapPageSettings(), startDir, MapDataDirs());
    };

    CTaviPlayDlg window(std::move(services));
    window.OnInitDialog();
    window.RestoreSettings();
    window.show();

    COutsideCommands outsideCommands(window);
    auto* engineMessages = new CEngineMessageTap(window);  // owned by the window
    CIpcControlChannel ipcChannel(ipcServer, outsideCommands, *engineMessages);
    // The desktop's media controls, when there is a session bus; without one the
    // player runs as before.
    CMprisBridge mediaControls(window);
    CMprisService mpris(mediaControls);
    if (const QString off = mpris.Start(); !off.isEmpty())
        std::fprintf(stderr, "tavi-player: no media controls on the desktop: %s\n",
                     qPrintable(off));

    // Once the window closes the program ends: every event loop still running (a box
    // or dialog that did not close with it) ends too, and none can start again.
    QObject::connect(&window, &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });

    // A signal to end quits as the control socket's quit does.
    CQuitSignals quitSignals([&window] { window.RunCommand("quit", {}, CommandSource::Program); });

    if (!options.path.isEmpty()) window.OpenPath(options.path);
    window.exec();
    return 0;
}

}  // namespace tavi
