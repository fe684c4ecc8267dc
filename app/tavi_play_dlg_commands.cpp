// What the main window's commands do, dropped files, the pointer's requests and posted
// messages. The commands themselves, and who may run them, are in app/window_commands.cpp.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include <cstdio>
#include <filesystem>

#include "app/control_ids.h"
#include "app/export_dlg.h"
#include "app/playback_area.h"
#include "app/playback_control.h"
#include "app/tavi_play_dlg.h"
#include "app/transport_commands.h"
#include "app/x_skin_button.h"
#include "desktop/folder_browser.h"
#include "desktop/message_box.h"
#include "desktop/posted_message.h"
#include "navigation/cal_search_dlg.h"
#include "panels/accel_wnd.h"
#include "panels/gps_map_wnd.h"
#include "panels/gps_wnd.h"
#include "panels/speed_wnd.h"
#include "playback/window_messages.h"
#include "store/basket_manager.h"
#include "store/store_catalogue.h"
#include "store/store_layout.h"

namespace tavi {
namespace {

const QString kNoRecordings = QStringLiteral("There is no valid recorded files.");

// TAVI_LOG_MESSAGES=1 in the environment writes every message the window takes to
// standard error, so that scripts driving the real window can follow playback.
bool LogMessages() {
    // The static is set on the first call, so a change to the environment while the program runs
    // has no effect.
    static const bool enabled = qEnvironmentVariableIntValue("TAVI_LOG_MESSAGES") != 0;
    return enabled;
}

// The fallback keeps a null pointer away from the %s in OnMessage when a number has no known name.
const char* Name(unsigned message) {
    const char* name = WindowMessageName(message);
    return name ? name : "unknown";
}

bool HasStoreMarker(const QString& folder) {
    return IsStoreFolder(QFile::encodeName(folder).toStdString());
}

// Why a store folder with its marker gave nothing to play, as the second line under
// the fixed text.
QString NothingToPlayReason(const QString& folder) {
    // The checks go from the marker to the data files, and the first one that fails gives the
    // reason. The day maps are not opened here: the last text is reached by elimination, once the
    // marker and the data files have proved readable.
    const QDir dir(folder);
    const QString markerName = QLatin1String(kStoreMarkerName);
    const QString dataEnding = QLatin1String(kDataFileEnding);
    const QFileInfo marker(dir.filePath(markerName));
    if (!marker.isReadable())
        return QStringLiteral("The files cannot be read: %1.").arg(markerName);
    // Only files directly in the folder are listed, not those in subfolders.
    const QFileInfoList data = dir.entryInfoList({QStringLiteral("*.") + dataEnding}, QDir::Files);
    if (data.isEmpty())
        return QStringLiteral("The folder holds no data files (.%1).").arg(dataEnding);
    for (const QFileInfo& file : data) {
        if (!file.isReadable())
            return QStringLiteral("The files cannot be read: %1.").arg(file.fileName());
    }
    return QStringLiteral("The files cannot be read: no recorded day in their day maps.");
}

const QString kNoMarker =
    QStringLiteral("The folder holds no %1.").arg(QLatin1String(kStoreMarkerName));

// Gives two lines of text. ReportOpenFailure puts the path under them as a third.
QString NoRecordingsText(const QString& problem) {
    return kNoRecordings + QLatin1Char('\n') + problem;
}

}  // namespace

QString CTaviPlayDlg::StoreFolderForExport() const {
    // A played data file stands for the store it lies in.
    const QFileInfo opened(openedPath_);
    // An empty path and a folder go back unchanged, so only a file reaches the marker check. A
    // file in a folder without the marker gives an empty string, which means there is no store to
    // export from.
    if (openedPath_.isEmpty() || opened.isDir()) return openedPath_;
    const QString folder = opened.absolutePath();
    return HasStoreMarker(folder) ? folder : QString();
}

void CTaviPlayDlg::OnExport() {
    // Export ends a running playback first. The mirror is set before the engine is told, so the
    // window's own state already reads Stopped while Stop runs.
    if (Mirror() > 0) {
        mirror_.Set(PlaybackState::Stopped);
        playback_->Stop();
    }
    auto* dialog =
        new CExportDlg(StoreFolderForExport(), readout_.PictureTime().value_or(currentTime_),
                       *services_.folderBrowser, this);
    // open() returns at once and the dialog outlives this call, so it is made on the heap and
    // deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Sorts a path into folder or file and hands it on in absolute, cleaned form. A missing path is
// refused here, before anything that plays is touched.
bool CTaviPlayDlg::OpenPath(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (!info.exists()) {
        ReportOpenFailure(QStringLiteral("No such file or folder."), absolute);
        return false;
    }
    return info.isDir() ? OpenStoreFolder(absolute) : OnDropFile(absolute);
}

// While refusalForProgram_ is set, ReportOpenFailure writes into the caller's string instead of
// showing a box. The pointer must go back to null before returning, since the string belongs to
// the caller. Every refusal below OpenPath is reported before false is returned, so false comes
// with a reason and true leaves it empty.
bool CTaviPlayDlg::OpenPathForProgram(const QString& path, QString& reason) {
    reason.clear();
    refusalForProgram_ = &reason;
    const bool opened = OpenPath(path);
    refusalForProgram_ = nullptr;
    return opened;
}

void CTaviPlayDlg::ReportOpenFailure(const QString& reason, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    std::fprintf(stderr, "tavi-player: %s: %s\n", qPrintable(shown), qPrintable(reason));
    // A program gets the reason as its answer: a box would wait for a person.
    if (refusalForProgram_) {
        *refusalForProgram_ = reason;
        return;
    }
    services_.messageBox->Show(this, reason + QLatin1Char('\n') + shown);
}

// A cancelled browse gives no folder and changes nothing. The result of OpenStoreFolder can be
// dropped because it has already reported its own failure.
void CTaviPlayDlg::OnOpenFolder() {
    services_.folderBrowser->SetStartFolder(lastFolder_);
    const std::optional<QString> folder =
        services_.folderBrowser->Browse(this, QStringLiteral("Select playback directory ..."));
    if (folder) OpenStoreFolder(*folder);
}

// The marker is checked before playback is stopped, so choosing a wrong folder leaves the running
// playback alone. From the stop onwards the old playback is over, whatever the outcome.
bool CTaviPlayDlg::OpenStoreFolder(const QString& folder) {
    if (!HasStoreMarker(folder)) {
        ReportOpenFailure(NoRecordingsText(kNoMarker), folder);
        return false;
    }
    // The play thread must never see the store's folder change under it.
    playback_->Stop();
    // The opened path, the last folder and the shown store name change only after the store has
    // taken the new root, so a refused path leaves them as they were.
    if (!store_->SetRoot(QDir::toNativeSeparators(folder).toStdString())) {
        ReportOpenFailure(QStringLiteral("The folder path is too long to open."), folder);
        return false;
    }
    currentTime_ = store_->LatestStartTime();
    openedPath_ = folder;
    CalendarDialog().SetContext(folder, currentTime_, firstCalendar_);
    lastFolder_ = folder;
    readout_.SetStoreName(StatusReadout::StoreNameOf(folder.toStdString()));
    // A type choice left from an earlier calendar search must not filter the newly opened store.
    eventWord_ = EventFlags::AllRecordingTypes;
    // False means the store gave nothing to play. The folder still counts as opened then:
    // openedPath_ and the calendar keep it, and only the report and the return value differ.
    const bool playing = playback_->PlayFrom(currentTime_, int(eventWord_));
    // A store with nothing to play says so, and why.
    if (!playing) ReportOpenFailure(NoRecordingsText(NothingToPlayReason(folder)), folder);
    RefreshStatus();
    return playing;
}

// Pauses playback, asks for a folder, points the store at it, runs the backup and then resumes. A
// cancelled browse skips to the resuming step, while a refused folder returns early without it.
void CTaviPlayDlg::OnFileBackup() {
    using enum PlaybackState;
    if (playback_->State() != Stopped) OnTransport(kIdPause);
    const std::optional<QString> folder =
        services_.folderBrowser->Browse(this, QStringLiteral("Select file directory ..."));
    if (folder) {
        if (!HasStoreMarker(*folder)) {
            services_.messageBox->Show(this, NoRecordingsText(kNoMarker));
            return;  // playback stays paused
        }
        // The paused play thread reads on from the reader's folder when it resumes:
        // another folder under it would mix two stores, so it ends first, as it does
        // when a folder is opened.
        if (QDir::cleanPath(*folder) != QDir::cleanPath(openedPath_)) playback_->Stop();
        if (!store_->SetRoot(QDir::toNativeSeparators(*folder).toStdString())) {
            services_.messageBox->Show(
                this, QStringLiteral("The folder path is too long to open:\n%1").arg(*folder));
            return;
        }
        currentTime_ = store_->LatestStartTime();
        openedPath_ = *folder;
        CalendarDialog().SetContext(*folder, currentTime_, firstCalendar_);
        // runBackup is optional: when none is set, the folder is still taken over and only the
        // backup itself is left out.
        if (services_.runBackup) services_.runBackup(this, *folder, currentTime_);
    }
    // The engine itself must still be Paused. A playback stopped above because another folder was
    // chosen is therefore not set to Play again.
    const PlaybackState m = mirror_.Value();
    if (playback_->State() == Paused && (IsTrickMode(m) || m == Paused)) {
        mirror_.Set(Play);
        MarkTransport(kIdForwardPlay);
        playback_->SetState(Play);
    }
}

bool CTaviPlayDlg::OnDropFile(const QString& path) {
    // openedPath_ already names the new file while PlayDataFile runs, so the former path is kept
    // here to put back if the file does not play.
    const QString previous = openedPath_;
    openedPath_ = path;
    // The comparison respects case, so a name with the same ending in capitals is refused.
    if (!path.endsWith(QLatin1String(kDataFileEnding), Qt::CaseSensitive)) {
        openedPath_.clear();
        ReportOpenFailure(QStringLiteral("Not a recording store folder or a .bkt data file."),
                          path);
        return false;
    }
    if (PlayDataFile(path)) return true;
    openedPath_ = previous;  // playback stays as it was, and so does what it plays
    return false;
}

// The engine tries the file first, and the reason is worked out only after it refuses. openedPath_
// is left to the caller, OnDropFile.
bool CTaviPlayDlg::PlayDataFile(const QString& path) {
    if (!playback_->PlayFile(path.toStdString())) {
        // Playback stays as it was; say what is wrong with the file.
        const QFileInfo info(path);
        const QString index =
            QString::fromStdString(CBasketManager::IndexPathFor(path.toStdString()));
        QString reason;
        // Each test relies on the ones before it: the file exists, then it can be read, then its
        // index is there. What remains is blamed on the contents. A folder also fails isFile and
        // gets the first text.
        if (!info.isFile()) {
            reason = QStringLiteral("No such data file.");
        } else if (!info.isReadable()) {
            reason = QStringLiteral("The data file cannot be read (permission denied).");
        } else if (!QFileInfo(index).isFile()) {
            reason = QStringLiteral("The data file cannot be played: its index file %1 is missing.")
                         .arg(QFileInfo(index).fileName());
        } else {
            reason = QStringLiteral(
                "The data file cannot be played: it holds no recorded frame the player reads "
                "(damaged, or not a data file of this recorder).");
        }
        ReportOpenFailure(reason, path);
        return false;
    }
    // Reached only after success, so a refused file does not move the folder where the next browse
    // starts.
    lastFolder_ = QFileInfo(path).absolutePath();
    readout_.SetStoreName(StatusReadout::StoreNameOf(path.toStdString()));
    RefreshStatus();
    return true;
}

// Qt delivers a drop only if the drag was accepted here. The kind of file is not looked at until
// dropEvent.
void CTaviPlayDlg::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CTaviPlayDlg::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty()) return;
    e->acceptProposedAction();
    // Only the first dropped name counts. A dropped folder opens as a store would.
    const QString path = urls.first().toLocalFile();
    // A URL that is not a local file gives an empty path. That is no folder, so it goes to
    // OnDropFile and is refused there for its ending.
    if (QFileInfo(path).isDir()) {
        OpenStoreFolder(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        return;
    }
    OnDropFile(path);
}

// A toggle between one tile and six. Both ways set the selected channel back to 0, which is why
// the single view marks the button of channel 1.
void CTaviPlayDlg::OnChangeLayout() {
    singleView_ = !singleView_;
    if (singleView_) {
        layoutCode_ = kLayoutSingle;
        buttons_.at(kIdChangeLayout)->SetCheck(true);
        buttons_.at(kIdChannel1)->SetCheck(true);
    } else {
        layoutCode_ = kLayoutSix;
        for (int id = kIdChannel1; id <= kIdChannel6; ++id) buttons_.at(id)->SetCheck(false);
        buttons_.at(kIdChangeLayout)->SetCheck(false);
    }
    selectedChannel_ = 0;
    playback_->Relayout(layoutCode_);
}

// Channel buttons have consecutive ids and channels count from 0: kIdChannel1 + 2 gives channel 2,
// the third one.
void CTaviPlayDlg::OnSelectChannel(int buttonId) {
    ShowChannelAlone(buttonId - kIdChannel1, buttonId);
}

// channelButton: the channel button to mark, or 0 to leave every channel unmarked.
void CTaviPlayDlg::ShowChannelAlone(int channel, int channelButton) {
    selectedChannel_ = channel;
    // Coming from six tiles, the layout state and its button switch over as well. In the single
    // view only the channel changes.
    if (layoutCode_ == kLayoutSix) {
        layoutCode_ = kLayoutSingle;
        singleView_ = true;
        buttons_.at(kIdChangeLayout)->SetCheck(true);
    }
    if (channelButton != 0) {
        buttons_.at(channelButton)->SetCheck(true);
    } else {
        // No channel button stands for this channel: none may claim to.
        for (int id = kIdChannel1; id <= kIdChannel6; ++id) buttons_.at(id)->SetCheck(false);
    }
    playback_->SelectChannel(channel);
    playback_->Relayout(kLayoutSingle);
}

void CTaviPlayDlg::OnAreaRequest(const AreaRequest& request, QPoint globalPos) {
    using Kind = AreaRequest::Kind;
    const int channel = request.channel;
    switch (request.kind) {
    case Kind::kShowChannelAlone:
        // The range check comes first because the channel is turned into a button id, and a number
        // outside the range would name some other control.
        if (channel >= 0 && channel < kPlayerChannels) OnSelectChannel(kIdChannel1 + channel);
        break;
    case Kind::kShowSixTiles:
        // OnChangeLayout toggles, so without this test a request for six tiles would leave them
        // when they are already shown.
        if (layoutCode_ == kLayoutSingle) OnChangeLayout();
        break;
    case Kind::kZoomIn:
    case Kind::kZoomOut:
        if (channel < 0 || channel >= kPlayerChannels) break;
        // About the pointer.
        playback_->AimZoom(channel, globalPos);
        request.kind == Kind::kZoomIn ? playback_->ZoomIn(channel) : playback_->ZoomOut(channel);
        break;
    case Kind::kNothing: break;
    }
}

// Clears the whole id range before marking one button, so at most one in it stays checked. The ids
// from kIdReversePlay to kIdFastForward must stay consecutive, each with a button.
void CTaviPlayDlg::MarkTransport(int id) {
    for (int other = kIdReversePlay; other <= kIdFastForward; ++other)
        buttons_.at(other)->SetCheck(false);
    buttons_.at(id)->SetCheck(true);
}

bool CTaviPlayDlg::OnTransport(int id) {
    const TransportCommand* command = FindTransportCommand(id);
    if (!command) return false;
    if (!command->accepts(mirror_.Value())) {
        // A clicked button switched itself on; the state it shows has not changed.
        MarkTransport(mirror_.MarkedButton());
        return false;
    }
    // The mirror takes the new state first, because MarkedButton below is read from it.
    mirror_.Set(command->next);
    command->tellEngine(*playback_);
    MarkTransport(mirror_.MarkedButton());
    return true;
}

void CTaviPlayDlg::OnMessage(const CPostedMessage& message) {
    if (LogMessages()) {
        std::fprintf(stderr, "tavi-player: %s wParam=%lld lParam=%lld\n", Name(message.Message()),
                     static_cast<long long>(message.WParam()),
                     static_cast<long long>(message.LParam()));
    }
    switch (message.Message()) {
    case WM_SIDE_DATA:
        if (message.Block()) OnSideData(*message.Block());
        break;
    case WM_EVENT_FLAGS: OnEventFlags(std::uint32_t(message.WParam())); break;
    case WM_SEEK_RECORDED_MINUTE:
        // Only an lParam of 1 searches forwards; any other value searches backwards.
        OnSeekRecordedMinute(message.WParam(), message.LParam() == 1);
        break;
    case WM_PLAYBACK_STARTED: OnPlaybackStarted(); break;
    case WM_PLAYBACK_ENDED: OnPlaybackEnded(); break;
    case WM_PLAYBACK_SKIPPED:
        if (message.Gap()) OnPlaybackSkipped(*message.Gap());
        break;
    case WM_SELECT_CHANNEL:
        // From outside the program: a channel it does not have is ignored.
        if (message.WParam() >= 0 && message.WParam() <= 5)
            ShowChannelAlone(int(message.WParam()), 0);
        break;
    default: break;
    }
}

void CTaviPlayDlg::OnSideData(const SideData& block) {
    // Kept even without a valid position, since an image capture takes its side data from here.
    lastSideData_ = block;
    // Without a valid position the map, speed and position panels keep their last valid values.
    // Acceleration does not depend on it and is updated for each block.
    if (block.gpsValid != 0) {
        gpsText_ = GpsTextRecord::FromBlock(block);
        map_->UpdateMap(block);
        static_cast<CSpeedWnd*>(Child(ChildWindow::SpeedPanel))->UpdateSpeed(block.speed);
        static_cast<CGpsWnd*>(Child(ChildWindow::GpsPanel))
            ->UpdatePosition(gpsText_.latitude, gpsText_.longitude, gpsText_.heading);
    }
    static_cast<CAccelWnd*>(Child(ChildWindow::AccelPanel))
        ->UpdateAcceleration(block.accelX, block.accelY, block.accelZ);
}

void CTaviPlayDlg::OnEventFlags(std::uint32_t eventWord) {
    // PlayRecordedMinute filters by this same word, so the flags that arrived last decide which
    // minutes a later seek accepts.
    eventWord_ = eventWord;
    Child(ChildWindow::EventPanel)->update();
    Child(ChildWindow::TriggerPanel)->update();
}

void CTaviPlayDlg::OnSeekRecordedMinute(DisplayTime time, bool forwards) {
    // Only the engine is paused; the mirror keeps its state. PlayRecordedMinute reads the mirror
    // to choose between starting a stopped playback and moving a running one.
    playback_->Pause();
    // The month of the request, which need not be the month last shown.
    std::fill(std::begin(monthDays_), std::end(monthDays_), 0);
    store_->GetMonthDays(time, monthDays_);
    // With false, the requested minute itself is not a candidate, and dayMinutes_, which may still
    // hold another day, is not consulted for it.
    PlayRecordedMinute(time, forwards, false);
}

void CTaviPlayDlg::OnPlaybackStarted() {
    using enum PlaybackState;
    // The engine has already started, so only the window's side is brought into line and no
    // command goes back.
    mirror_.Set(Play);
    MarkTransport(kIdForwardPlay);
    playbackArea_->SetIdle(false);
    update();
}

void CTaviPlayDlg::OnPlaybackSkipped(const StoreGap& gap) {
    // Said on the read-out for a few seconds and, for scripts and logs, on standard error.
    const std::string text = DescribeGap(gap);
    std::fprintf(stderr, "tavi-player: %s\n", text.c_str());
    // The notice is stamped with the clock that RefreshStatus passes to ExpireNotice; another
    // clock would make it expire at the wrong time.
    readout_.SetNotice(text, statusClock_.elapsed());
    RefreshStatus();
}

void CTaviPlayDlg::OnPlaybackEnded() {
    using enum PlaybackState;
    // With the mirror at Stopped, a later seek to a recorded minute starts playback afresh instead
    // of moving it.
    mirror_.Set(Stopped);
    MarkTransport(kIdStop);
    playbackArea_->SetIdle(true);
    map_->ResetMap();
    LayoutChildren();
    update();
}

}  // namespace tavi
