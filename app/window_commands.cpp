// The main window's command table: every command that a skin button, a key, the
// control socket or the desktop's media controls can run, its arguments, and its
// handler. Adding a command is one row here (and its handler when it has more to do
// than call the window); the front ends find it by its name.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/control_ids.h"
#include "app/minute_map.h"
#include "app/playback_control.h"
#include "app/tavi_play_dlg.h"
#include "app/window_command.h"
#include "playback/playback_state.h"
#include "store/display_time.h"
#include "store/store_catalogue.h"
#include "store/store_layout.h"

namespace tavi {
namespace {

using Result = CommandResult;
using enum ArgumentType;

// The skin buttons, each with the command it runs.
constexpr ButtonCommand kButtonCommands[] = {
    {kIdOpenFolder, "open-folder", 0},
    {kIdCalendarSearch, "calendar-search", 0},
    {kIdChangeLayout, "layout", 0},
    {kIdChannel1, "select-channel", 1},
    {kIdChannel1 + 1, "select-channel", 2},
    {kIdChannel1 + 2, "select-channel", 3},
    {kIdChannel1 + 3, "select-channel", 4},
    {kIdChannel1 + 4, "select-channel", 5},
    {kIdChannel6, "select-channel", 6},
    {kIdReversePlay, "reverse", 0},
    {kIdForwardPlay, "play", 0},
    {kIdStepBackward, "step-backward", 0},
    {kIdStepForward, "step-forward", 0},
    {kIdPause, "pause", 0},
    {kIdStop, "stop", 0},
    {kIdFastBackward, "fast-backward", 0},
    {kIdSlowBackward, "slow-backward", 0},
    {kIdSlowForward, "slow-forward", 0},
    {kIdFastForward, "fast-forward", 0},
    {kIdFullWindow, "full-window", 0},
    {kIdMinimise, "minimise", 0},
    {kIdMaximise, "maximise", 0},
    {kIdExit, "quit", 0},
    {kIdExport, "export", 0},
    {kIdImageCapture, "capture", 0},
    {kIdFileBackup, "file-backup", 0},
};

// Closes the modal widgets above `window`, the top one first, however many there are.
// One that will not close at once (a dialog that first cancels its running job) is left
// to close itself; the ones beneath it stay too.
void CloseModalWidgets(QWidget* window) {
    QWidget* previous = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == window || modal == previous) break;
        previous = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}

// A command that only runs one of the window's operations and is never refused.
template <auto operation>
CommandResult Just(CTaviPlayDlg& window, const CommandCall&) {
    std::invoke(operation, window);
    return CommandResult::Success();
}

bool HasStoreMarker(const QString& folder) {
    return IsStoreFolder(QFile::encodeName(folder).toStdString());
}

}  // namespace

QString WindowCommand::Usage() const {
    return usage ? QString::fromLatin1(usage)
                 : QStringLiteral("%1 takes no arguments").arg(QLatin1String(name));
}

const ButtonCommand* CommandOfButton(int buttonId) {
    const auto* row =
        std::find_if(std::begin(kButtonCommands), std::end(kButtonCommands),
                     [buttonId](const ButtonCommand& b) { return b.buttonId == buttonId; });
    return row == std::end(kButtonCommands) ? nullptr : row;
}

CommandArguments ArgumentsOf(const ButtonCommand& button) {
    if (button.argument <= 0) return {};
    return {CommandArgument{button.argument, {}}};
}

int ButtonOfCommand(std::string_view command, const CommandArguments& arguments) {
    for (const ButtonCommand& button : kButtonCommands) {
        if (command != button.command) continue;
        const bool same = button.argument > 0
                              ? arguments.size() == 1 && arguments[0].number == button.argument
                              : arguments.empty();
        if (same) return button.buttonId;
    }
    return 0;
}

std::span<const WindowCommand> CTaviPlayDlg::Commands() {
    using W = CTaviPlayDlg;
    using C = const CommandCall&;
    // The window's operations are named here, inside the window, where its own may be.
    static const std::vector<WindowCommand> kCommands{
        // Transport: taken in the states of app/transport_commands.cpp.
        {"reverse", {}, nullptr, true, &W::RunTransport},
        {"play", {}, nullptr, true, &W::RunTransport},
        {"step-backward", {}, nullptr, true, &W::RunTransport},
        {"step-forward", {}, nullptr, true, &W::RunTransport},
        {"pause", {}, nullptr, true, &W::RunTransport},
        {"stop", {}, nullptr, true, &W::RunTransport},
        {"fast-backward", {}, nullptr, true, &W::RunTransport},
        {"slow-backward", {}, nullptr, true, &W::RunTransport},
        {"slow-forward", {}, nullptr, true, &W::RunTransport},
        {"fast-forward", {}, nullptr, true, &W::RunTransport},
        // Pause while playing, forward play while paused.
        {"pause-resume", {}, nullptr, false, &W::RunPauseResume},

        // Where to play from.
        {"open",
         {Text},
         "open takes the path of a store folder or of a .bkt data file",
         true,
         &W::RunOpen},
        {"seek-recorded-minute",
         {Time, Direction},
         "seek-recorded-minute takes a time (\"YYYY-MM-DD HH:MM:SS\" or a display time) and "
         "\"forward\" or \"backward\"",
         true,
         &W::RunSeekRecordedMinute},
        {"seek",
         {TimeText},
         "seek takes a time \"YYYY-MM-DD HH:MM:SS\" (or \"YYYY-MM-DDTHH:MM:SS\")",
         true,
         &W::RunSeek},
        {"open-folder", {}, nullptr, false, Just<&W::OnOpenFolder>},
        {"calendar-search", {}, nullptr, false, Just<&W::OnCalendarSearch>},

        // What is shown.
        {"layout", {}, nullptr, true, &W::RunLayout},
        {"select-channel",
         {Whole},
         "select-channel takes a channel number from 1 to 6",
         true,
         &W::RunSelectChannel},
        // Back to six tiles; nothing when six are shown.
        {"six-tiles", {}, nullptr, false, &W::RunSixTiles},
        // The keyboard zooms and pans about the middle of what the selected tile shows.
        {"zoom-in", {}, nullptr, false, [](W& w, C) { return w.Zoom(true); }},
        {"zoom-out", {}, nullptr, false, [](W& w, C) { return w.Zoom(false); }},
        {"pan-left", {}, nullptr, false, [](W& w, C) { return w.Pan(-1, 0); }},
        {"pan-right", {}, nullptr, false, [](W& w, C) { return w.Pan(1, 0); }},
        {"pan-up", {}, nullptr, false, [](W& w, C) { return w.Pan(0, -1); }},
        {"pan-down", {}, nullptr, false, [](W& w, C) { return w.Pan(0, 1); }},
        {"full-window", {}, nullptr, false, Just<&W::OnFullWindow>},

        // Pictures, clips and copies.
        {"capture", {}, nullptr, true, &W::RunCapture},
        {"export", {}, nullptr, false, Just<&W::OnExport>},
        {"file-backup", {}, nullptr, false, Just<&W::OnFileBackup>},

        // The window itself.
        {"shortcut-list", {}, nullptr, false, Just<&W::ShowShortcutList>},
        {"minimise", {}, nullptr, false, Just<&W::OnMinimise>},
        {"maximise", {}, nullptr, false, Just<&W::OnMaximise>},
        {"quit", {}, nullptr, true, &W::RunQuit},
        // Esc: the window is rejected, where Exit accepts it.
        {"close", {}, nullptr, false, Just<&QDialog::reject>},
    };
    return kCommands;
}

const WindowCommand* CTaviPlayDlg::FindCommand(std::string_view name) {
    for (const WindowCommand& command : Commands())
        if (name == command.name) return &command;
    return nullptr;
}

CommandResult CTaviPlayDlg::RunCommand(std::string_view name, const CommandArguments& arguments,
                                       CommandSource source) {
    const WindowCommand* command = FindCommand(name);
    if (!command || (source == CommandSource::Program && !command->forPrograms)) {
        return Result::Refused(QStringLiteral("unknown command \"%1\"")
                                   .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    }
    if (arguments.size() != command->arguments.size()) return Result::Refused(command->Usage());
    // A button's command, from a click or a key.
    if (source != CommandSource::Program) {
        if (const int button = ButtonOfCommand(name, arguments)) emit commandIssued(button);
    }
    return command->run(*this, CommandCall{*command, arguments, source});
}

void CTaviPlayDlg::OnButton(int id) {
    if (const ButtonCommand* button = CommandOfButton(id))
        RunCommand(button->command, ArgumentsOf(*button), CommandSource::Button);
}

CommandResult CTaviPlayDlg::RunTransport(const CommandCall& call) {
    const PlaybackState before = mirror_.Value();
    if (!OnTransport(ButtonOfCommand(call.command.name, {}))) {
        return Result::Refused(
            QStringLiteral("refused: %1 is not taken while the player is %2")
                .arg(QLatin1String(call.command.name), QLatin1String(PlaybackStateName(before))));
    }
    const PlaybackState now = mirror_.Value();
    return Result::Success({{QStringLiteral("state"), int(now)},
                            {QStringLiteral("state_name"), QLatin1String(PlaybackStateName(now))}});
}

CommandResult CTaviPlayDlg::RunLayout(const CommandCall&) {
    OnChangeLayout();
    return Result::Success({{QStringLiteral("layout"), layoutCode_}});
}

CommandResult CTaviPlayDlg::RunSixTiles(const CommandCall& call) {
    if (!singleView_) return Result::Success();
    return RunCommand("layout", {}, call.source);
}

CommandResult CTaviPlayDlg::RunPauseResume(const CommandCall& call) {
    using enum PlaybackState;
    // After a step the buttons still show the step while the engine waits paused.
    const bool paused = mirror_.Value() == Paused || playback_->State() == Paused;
    return RunCommand(paused ? "play" : "pause", {}, call.source);
}

CommandResult CTaviPlayDlg::RunSelectChannel(const CommandCall& call) {
    const qint64 channel = call.arguments[0].number;
    if (channel < 1 || channel > kPlayerChannels) return Result::Refused(call.command.Usage());
    // A channel button and its key mark the button; a program, as the outside message,
    // marks none.
    const int button = call.source == CommandSource::Program
                           ? 0
                           : ButtonOfCommand(call.command.name, call.arguments);
    ShowChannelAlone(int(channel - 1), button);
    return Result::Success({{QStringLiteral("channel"), selectedChannel_ + 1},
                            {QStringLiteral("layout"), layoutCode_}});
}

CommandResult CTaviPlayDlg::RunOpen(const CommandCall& call) {
    const QString path = call.arguments[0].text;
    if (path.isEmpty()) return Result::Refused(call.command.Usage());
    const QFileInfo info(path);
    // Neither the folder button nor a drop can name a path that is not there: the
    // window is not bothered with it.
    if (!info.exists())
        return Result::Refused(QStringLiteral("no such file or folder: %1").arg(path));
    // What the window would refuse at once is refused here, before it is troubled.
    if (info.isDir() && !HasStoreMarker(path))
        return Result::Refused(QStringLiteral("There is no valid recorded files."));
    if (!info.isDir() && !path.endsWith(QLatin1String(kDataFileEnding))) {
        return Result::Refused(
            QStringLiteral("only data files whose names end in \"bkt\" can be played"));
    }
    // A program waits for its answer: no box, the reason is the answer.
    QString reason;
    const bool opened =
        call.source == CommandSource::Program ? OpenPathForProgram(path, reason) : OpenPath(path);
    if (opened) {
        QVariantMap data{{QStringLiteral("store"), openedPath_}};
        if (info.isDir()) {
            data.insert(QStringLiteral("time"), qint64(currentTime_));
            data.insert(QStringLiteral("time_text"),
                        QString::fromStdString(FormatDisplayTime(currentTime_)));
        }
        return Result::Success(data);
    }
    if (!reason.isEmpty())
        return Result::Refused(QStringLiteral("%1 cannot be opened: %2").arg(path, reason));
    if (info.isDir() && currentTime_ == 0)
        return Result::Refused(QStringLiteral("the store has no recorded day: nothing to play"));
    return Result::Refused(QStringLiteral("%1 cannot be opened").arg(path));
}

CommandResult CTaviPlayDlg::RunSeekRecordedMinute(const CommandCall& call) {
    const DisplayTime time = call.arguments[0].number;
    const bool forwards = call.arguments[1].number == 1;
    if (!ToCalendar(time)) return Result::Refused(call.command.Usage());
    OnSeekRecordedMinute(time, forwards);
    if (EngineState() == PlaybackState::Stopped) {
        return Result::Refused(
            QStringLiteral("no recorded minute %1 %2 in its month: playback is stopped")
                .arg(forwards ? QStringLiteral("after") : QStringLiteral("before"),
                     QString::fromStdString(FormatDisplayTime(time))));
    }
    return Result::Success();
}

CommandResult CTaviPlayDlg::RunSeek(const CommandCall& call) {
    using enum PlaybackState;
    const DisplayTime time = call.arguments[0].number;
    const std::optional<CalendarTime> at = ToCalendar(time);
    if (!at) return Result::Refused(call.command.Usage());
    const QString shown = QString::fromStdString(FormatDisplayTime(time));
    // A played data file has no store around it to seek in.
    if (openedPath_.isEmpty() || !QFileInfo(openedPath_).isDir())
        return Result::Refused(QStringLiteral("refused: seek needs an open store folder"));
    // Only a minute that holds a recording: the engine would otherwise end the playback.
    if (LoadMinuteMap(*store_, time)[at->minuteOfDay()] == 0)
        return Result::Refused(QStringLiteral("nothing is recorded at %1").arg(shown));
    currentTime_ = time;
    if (qEnvironmentVariableIntValue("TAVI_LOG_MESSAGES") != 0)
        std::fprintf(stderr, "tavi-player: seek %s\n", shown.toUtf8().constData());
    // As the calendar's chosen minute: a stopped playback starts there, a running one
    // moves there.
    const PlaybackState engine = playback_->State();
    if (mirror_.Value() == Stopped || engine == Stopped || engine == AtEnd) {
        if (!playback_->PlayFromSecond(time, int(eventWord_)))
            return Result::Refused(QStringLiteral("%1 cannot be played from").arg(shown));
    } else {
        playback_->SeekToSecond(time, int(eventWord_));
    }
    return Result::Success(
        {{QStringLiteral("time"), qint64(time)}, {QStringLiteral("time_text"), shown}});
}

CommandResult CTaviPlayDlg::RunCapture(const CommandCall& call) {
    if (EngineState() == PlaybackState::Stopped)
        return Result::Refused(
            QStringLiteral("refused: image capture needs a playback that is not stopped"));
    // Its dialog follows: a program is answered first.
    if (call.source == CommandSource::Program) {
        QTimer::singleShot(0, this, [this] { OnImageCapture(); });
    } else {
        OnImageCapture();
    }
    return Result::Success();
}

CommandResult CTaviPlayDlg::RunQuit(const CommandCall& call) {
    // As a close request from the desktop: every box and dialog the window has open (a
    // refusal, the About box, the capture dialog) is closed first, as its Exit button
    // cannot be reached past them. A program is answered before the window goes.
    const auto quit = [this] {
        CloseModalWidgets(this);
        OnExit();
    };
    if (call.source == CommandSource::Program) {
        QTimer::singleShot(0, this, quit);
    } else {
        quit();
    }
    return Result::Success();
}

}  // namespace tavi
