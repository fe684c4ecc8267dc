/*
 * Turns media-control requests into window commands and reads the window's state back as a player
 * status. The transport requests, opening and quitting go through Run, which marks them as coming
 * from a program; raising the window acts on the widget directly. Nothing is cached here: Status
 * asks the window afresh at each call, and PlayPause relies on it to choose its command.
 */
#include "app/mpris_bridge.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

#include "app/tavi_play_dlg.h"
#include "playback/playback_state.h"

namespace tavi {

CommandResult CMprisBridge::Run(std::string_view command, const CommandArguments& arguments) {
    return window_.RunCommand(command, arguments, CommandSource::Program);
}

// The bus has no one to tell a refusal to: the status shows what happened.
void CMprisBridge::Play() { Run("play"); }
void CMprisBridge::Pause() { Run("pause"); }
void CMprisBridge::Stop() { Run("stop"); }
void CMprisBridge::Quit() { Run("quit"); }

void CMprisBridge::PlayPause() {
    if (Status().playbackStatus == QLatin1String("Playing")) {
        Pause();
    } else {
        Play();
    }
}

void CMprisBridge::Next() { SeekRecordedMinute(true); }
void CMprisBridge::Previous() { SeekRecordedMinute(false); }

void CMprisBridge::SeekRecordedMinute(bool forwards) {
    const std::optional<DisplayTime> shown = window_.Readout().PictureTime();
    if (!shown) return;  // nothing on screen to step from
    // The command takes a time and a direction: the picture's time to step from, then 1 for
    // forwards or 0 for backwards.
    Run("seek-recorded-minute", {{*shown, {}}, {forwards ? 1 : 0, {}}});
}

void CMprisBridge::Raise() {
    if (window_.isMinimized()) window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

QString CMprisBridge::OpenUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile()) return QStringLiteral("only file URIs can be opened: %1").arg(uri);
    // The path opens at once; a refusal is the answer.
    return Run("open", {{0, url.toLocalFile()}}).refusal;
}

MediaPlayerStatus CMprisBridge::Status() const {
    using enum PlaybackState;
    MediaPlayerStatus status;
    const auto mirror = PlaybackState(window_.Mirror());
    switch (mirror) {
    case AtEnd:
    case Stopped: status.playbackStatus = QStringLiteral("Stopped"); break;
    // A step ends paused on its last picture.
    case Paused:
    case StepForward:
    case StepBackward: status.playbackStatus = QStringLiteral("Paused"); break;
    default: status.playbackStatus = QStringLiteral("Playing"); break;
    }
    // Forward play and pause are taken in every state but these two.
    status.canPlay = status.canPause = mirror != AtEnd && mirror != Stopped;

    const QString store = window_.OpenedPath();
    if (store.isEmpty()) return status;
    // A D-Bus object path allows just letters, digits and underscores between its slashes, so the
    // store's path goes in as 16 hex digits of its hash; the same path gives the same track id.
    const QByteArray digest =
        QCryptographicHash::hash(store.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    status.trackId = QStringLiteral("/org/taviplayer/Store/s%1").arg(QLatin1String(digest));
    status.url = QUrl::fromLocalFile(store).toString();
    status.album = QFileInfo(store).fileName();
    const std::optional<DisplayTime> shown = window_.Readout().PictureTime();
    status.canGoNext = status.canGoPrevious = shown.has_value() && mirror != Stopped;
    if (shown) {
        status.title = QString::fromStdString(FormatDisplayTime(*shown));
        // Position is the time of day: 01:02:03 is 3723 seconds, or 3723000000 microseconds, more
        // than a signed 32-bit int holds, hence the widening before the multiplication.
        if (const std::optional<CalendarTime> at = ToCalendar(*shown))
            status.positionUs = qint64(at->hour * 3600 + at->minute * 60 + at->second) * 1000000;
    } else {
        status.title = status.album;
    }
    return status;
}

}  // namespace tavi
