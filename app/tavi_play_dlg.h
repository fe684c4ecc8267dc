#pragma once
// The player's main window: a frameless window with a painted skin that moves and
// resizes itself, carries the skin buttons and hosts the playback area, the map and
// the telemetry panels. It turns buttons, dropped files and posted messages into
// calls on the playback engine and keeps the transport buttons in step with it.

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "app/border_zone.h"
#include "app/gps_text_record.h"
#include "app/main_window_services.h"
#include "app/minute_map.h"
#include "app/playback_control.h"
#include "app/skin_layout.h"
#include "app/status_readout.h"
#include "app/transport_mirror.h"
#include "app/window_command.h"
#include "desktop/message_poster.h"
#include "display/tile_layout.h"
#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class CGpsMapWnd;
class CCalSearchDlg;
class CPlaybackArea;
class CPostedMessage;
class CShortcutListDlg;
class CStatusReadoutWnd;
struct KeyboardShortcut;
class CWaitDlg;
class CxSkinButton;

class CTaviPlayDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1020;
    static constexpr int kInitialHeight = 760;

    explicit CTaviPlayDlg(MainWindowServices services);
    ~CTaviPlayDlg() override;

    // Initial set-up: sizes and skins the window and creates everything it owns.
    void OnInitDialog();
    // Places the buttons and the child windows for the current size and arrangement.
    void LayoutChildren();
    // Opens a store folder as the folder button would after the folder is chosen, or
    // plays a data file as a drop would. A path that cannot be opened is reported (a
    // message box naming it and the reason, and one line on standard error); false then.
    bool OpenPath(const QString& path);
    // The same for a program (the control socket, the desktop's media controls), which
    // waits for its answer: no box, the reason for a refusal goes to `reason` (and the
    // line to standard error).
    bool OpenPathForProgram(const QString& path, QString& reason);

    // The window's commands (app/window_commands.cpp), which its buttons, its keys, the
    // control socket and the desktop's media controls run alike. Arguments come in the
    // types the command declares; a refusal gives its reason.
    CommandResult RunCommand(std::string_view name, const CommandArguments& arguments,
                             CommandSource source);
    static std::span<const WindowCommand> Commands();
    static const WindowCommand* FindCommand(std::string_view name);

    // Puts the window, the layout, the arrangement and the folder browser back as the
    // last run left them; writes them when the window closes.
    void RestoreSettings();
    void SaveSettings() const;

    // State the user sees, for the panels and for tests.
    int Mirror() const { return int(mirror_.Value()); }
    // The engine's own state, which may differ from the mirror for a while.
    PlaybackState EngineState() const;
    std::uint32_t EventWord() const { return eventWord_; }
    int LayoutCode() const { return layoutCode_; }
    bool SingleView() const { return singleView_; }
    int SelectedChannel() const { return selectedChannel_; }
    bool IsFullWindow() const { return fullWindow_; }
    bool IsMaximised() const { return maximised_; }
    DisplayTime CurrentTime() const { return currentTime_; }
    const QString& OpenedPath() const { return openedPath_; }
    const GpsTextRecord& GpsText() const { return gpsText_; }
    const std::optional<SideData>& LastSideData() const { return lastSideData_; }
    CxSkinButton* Button(int id) const;
    QWidget* Child(ChildWindow which) const;
    CWaitDlg* WaitDialog() const { return wait_.get(); }
    const StatusReadout& Readout() const { return readout_; }
    // What shows the pictures and how many each channel took and showed; empty before
    // the engine is made.
    VideoOutputCounts VideoOutput() const;
    CStatusReadoutWnd* ReadoutWindow() const { return readoutWnd_; }
    CShortcutListDlg* ShortcutList() const { return shortcutList_; }
    const QString& LastFolder() const { return lastFolder_; }

signals:
    // A button's command is about to run, from a click or a keyboard shortcut.
    void commandIssued(int id);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void done(int result) override;

private:
    enum class Drag { None, Move, Resize };

    void CreateButtons();
    void CreateChildren();
    void CreateMapPanel();
    // A skin button runs its command.
    void OnButton(int id);

    // Handlers of the command table (app/window_commands.cpp).
    CommandResult RunTransport(const CommandCall& call);
    CommandResult RunPauseResume(const CommandCall& call);
    CommandResult RunLayout(const CommandCall& call);
    CommandResult RunSixTiles(const CommandCall& call);
    CommandResult RunSelectChannel(const CommandCall& call);
    CommandResult RunOpen(const CommandCall& call);
    CommandResult RunSeekRecordedMinute(const CommandCall& call);
    CommandResult RunSeek(const CommandCall& call);
    CommandResult RunCapture(const CommandCall& call);
    CommandResult RunQuit(const CommandCall& call);

    // Status read-out and window title.
    void CreateStatusReadout();
    void RefreshStatus();

    // Keyboard.
    void CreateShortcuts();
    void OnShortcut(const KeyboardShortcut& shortcut);
    void ShowShortcutList();
    CommandResult Zoom(bool in);
    CommandResult Pan(int dx, int dy);
    bool eventFilter(QObject* watched, QEvent* e) override;

    // What could not be opened and why: a message box and a line on standard error.
    void ReportOpenFailure(const QString& reason, const QString& path);

    // Window management.
    void OnFullWindow();
    void OnMaximise();
    void OnMinimise();
    void OnExit();
    void BeginMove(const QPointF& globalPos);
    void BeginResize(Qt::Edges edges, const QPointF& globalPos);
    void ContinueDrag(const QPointF& globalPos);

    // Playback commands.
    void OnOpenFolder();
    bool OpenStoreFolder(const QString& folder);
    bool OnDropFile(const QString& path);
    bool PlayDataFile(const QString& path);
    void OnFileBackup();
    void OnChangeLayout();
    void OnSelectChannel(int buttonId);
    void ShowChannelAlone(int channel, int channelButton);
    // Runs a transport button's command where its state allows it; false when refused.
    bool OnTransport(int id);
    void MarkTransport(int id);
    // What a double click or the wheel over the pictures asked for.
    void OnAreaRequest(const AreaRequest& request, QPoint globalPos);
    void OnImageCapture();
    void RunImageCapture();

    // Calendar search and the seeks to a recorded minute (tavi_play_dlg_calendar.cpp).
    CCalSearchDlg& CalendarDialog();
    void OnCalendarSearch();
    void PlayRecordedMinute(DisplayTime from, bool forwards, bool fromCounts);

    void OnExport();
    QString StoreFolderForExport() const;

    // Posted messages.
    void OnMessage(const CPostedMessage& message);
    void OnSideData(const SideData& block);
    void OnEventFlags(std::uint32_t eventWord);
    void OnSeekRecordedMinute(DisplayTime time, bool forwards);
    void OnPlaybackStarted();
    void OnPlaybackEnded();
    void OnPlaybackSkipped(const StoreGap& gap);

    MainWindowServices services_;
    CMessagePoster poster_;
    std::unique_ptr<IStoreCatalogue> store_;
    std::unique_ptr<IPlaybackControl> playback_;
    std::unique_ptr<CWaitDlg> wait_;
    std::map<int, CxSkinButton*> buttons_;
    std::map<ChildWindow, QWidget*> children_;
    CPlaybackArea* playbackArea_ = nullptr;
    CGpsMapWnd* map_ = nullptr;

    QPixmap titleStrip_, toolStrip_, panelBackdrop_, sideColumn_, titleMark_;

    bool initialised_ = false;
    bool maximised_ = false;
    bool fullWindow_ = false;
    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPointF dragStart_;
    QRect dragStartGeometry_;

    CTransportMirror mirror_;
    int layoutCode_ = 6;
    bool singleView_ = false;
    int selectedChannel_ = 0;
    DisplayTime currentTime_ = 0;
    QString openedPath_;
    std::uint32_t eventWord_ = 0;
    std::uint8_t monthDays_[31] = {};
    MinuteMap dayMinutes_{};
    CCalSearchDlg* calendarDlg_ = nullptr;  // a child: made on first use
    bool firstCalendar_ = true;             // until the first calendar choice
    GpsTextRecord gpsText_;
    std::optional<SideData> lastSideData_;
    bool capturing_ = false;  // between the capture button and the end of its dialog
    std::optional<SideData> captureSideData_;

    StatusReadout readout_;
    CStatusReadoutWnd* readoutWnd_ = nullptr;
    QTimer statusTimer_;
    QElapsedTimer statusClock_;
    std::string loggedReadout_;  // the read-out text last written to the log
    CShortcutListDlg* shortcutList_ = nullptr;
    QString* refusalForProgram_ = nullptr;  // set while a program's open runs
    QString lastFolder_;                    // where the folder browser starts
};

}  // namespace tavi
