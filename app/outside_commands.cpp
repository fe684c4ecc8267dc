#include "app/outside_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTimer>

#include <cmath>

#include "app/control_ids.h"
#include "app/outside_control_json.h"
#include "app/tavi_play_dlg.h"
#include "app/transport_mirror.h"
#include "app/x_skin_button.h"
#include "platform/ipc_socket_server.h"
#include "platform/posted_message.h"
#include "playback/window_messages.h"
#include "store/display_time.h"

namespace tavi {
namespace {

const QString kError = QStringLiteral("error");

QJsonObject Success(const QJsonObject& data = {}) {
    QJsonObject reply{{kError, QStringLiteral("success")}};
    if (!data.isEmpty()) reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject Failure(const QString& reason) { return {{kError, reason}}; }

struct ButtonCommand {
    const char* name;
    int buttonId;
};

constexpr ButtonCommand kTransportCommands[] = {
    {"reverse", kIdReversePlay},
    {"play", kIdForwardPlay},
    {"step-backward", kIdStepBackward},
    {"step-forward", kIdStepForward},
    {"pause", kIdPause},
    {"stop", kIdStop},
    {"fast-backward", kIdFastBackward},
    {"slow-backward", kIdSlowBackward},
    {"slow-forward", kIdSlowForward},
    {"fast-forward", kIdFastForward},
};

// A whole JSON number, or nothing.
std::optional<qint64> WholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
    return qint64(d);
}

bool HasStoreMarker(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("bktmgr.udf"))).isFile();
}

// The window's posted-message path, taken at once so that the reply tells its outcome.
void Deliver(CTaviPlayDlg& window, unsigned message, qint64 wParam, qint64 lParam = 0) {
    CPostedMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(&window, &event);
}

// Presses a button once the reply is on its way: its handler may run a modal dialog.
void PressLater(CTaviPlayDlg& window, int buttonId) {
    QTimer::singleShot(0, &window, [&window, buttonId] { window.Button(buttonId)->Press(); });
}

}  // namespace

QJsonObject COutsideCommands::LineTooLong() {
    return Failure(
        QStringLiteral("the request is longer than %1 bytes").arg(CIpcSocketServer::kMaxLineBytes));
}

bool COutsideCommands::Handle(const QByteArray& line, const Reply& reply) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reply(Failure(QStringLiteral("invalid JSON at byte %1: %2")
                          .arg(parseError.offset)
                          .arg(parseError.errorString())));
        return false;
    }
    if (!document.isObject()) {
        reply(Failure(QStringLiteral("a request is a JSON object with a \"command\" array")));
        return false;
    }
    const QJsonObject request = document.object();
    const QJsonValue id = request.value(QStringLiteral("request_id"));
    const Reply answer = [reply, id](const QJsonObject& result) {
        QJsonObject withId = result;
        if (!id.isUndefined()) withId.insert(QStringLiteral("request_id"), id);
        reply(withId);
    };
    const QJsonValue command = request.value(QStringLiteral("command"));
    if (!command.isArray() || command.toArray().isEmpty() || !command.toArray().at(0).isString()) {
        answer(Failure(
            QStringLiteral("\"command\" must be an array that starts with the command's name")));
        return false;
    }
    if (command.toArray().at(0).toString() == QLatin1String("observe")) {
        const bool plain = command.toArray().size() == 1;
        answer(plain ? Success() : Failure(QStringLiteral("observe takes no arguments")));
        return plain;
    }
    Run(command.toArray(), answer);
    return false;
}

void COutsideCommands::Run(const QJsonArray& command, const Reply& reply) {
    if (command.at(0).toString() == QLatin1String("open")) {
        Open(command, reply);
        return;
    }
    reply(RunAtOnce(command));
}

QJsonObject COutsideCommands::RunAtOnce(const QJsonArray& command) {
    const QString name = command.at(0).toString();
    const qsizetype arguments = command.size() - 1;
    auto takesNone = [&]() -> std::optional<QJsonObject> {
        if (arguments == 0) return std::nullopt;
        return Failure(QStringLiteral("%1 takes no arguments").arg(name));
    };

    if (name == QLatin1String("seek-recorded-minute")) return SeekRecordedMinute(command);
    if (name == QLatin1String("select-channel")) return SelectChannel(command);
    for (const ButtonCommand& transport : kTransportCommands) {
        if (name == QLatin1String(transport.name)) {
            if (auto refusal = takesNone()) return *refusal;
            return Transport(name, transport.buttonId);
        }
    }
    if (name == QLatin1String("layout")) {
        if (auto refusal = takesNone()) return *refusal;
        window_.Button(kIdChangeLayout)->Press();
        return Success({{QStringLiteral("layout"), window_.LayoutCode()}});
    }
    if (name == QLatin1String("capture")) {
        if (auto refusal = takesNone()) return *refusal;
        return Capture();
    }
    if (name == QLatin1String("quit")) {
        if (auto refusal = takesNone()) return *refusal;
        return Quit();
    }
    if (name == QLatin1String("get-status")) {
        if (auto refusal = takesNone()) return *refusal;
        return Success(StatusJson(window_));
    }
    return Failure(QStringLiteral("unknown command \"%1\"").arg(name));
}

QJsonObject COutsideCommands::SeekRecordedMinute(const QJsonArray& command) {
    const QString usage = QStringLiteral(
        "seek-recorded-minute takes a time (\"YYYY-MM-DD HH:MM:SS\" or a display time) and "
        "\"forward\" or \"backward\"");
    if (command.size() != 3) return Failure(usage);
    std::optional<DisplayTime> time;
    if (command.at(1).isString()) {
        const std::string text = command.at(1).toString().toStdString();
        time = ParseDisplayTime(text);
        if (!time)
            return Failure(usage + QStringLiteral(": ") +
                           QString::fromStdString(DisplayTimeError(text)));
    } else if (const std::optional<qint64> number = WholeNumber(command.at(1))) {
        time = *number;
    }
    if (!time || !ToCalendar(*time)) return Failure(usage);
    const QString direction = command.at(2).toString();
    if (direction != QLatin1String("forward") && direction != QLatin1String("backward"))
        return Failure(usage);

    const bool forwards = direction == QLatin1String("forward");
    Deliver(window_, WM_SEEK_RECORDED_MINUTE, *time, forwards ? 1 : 0);
    if (window_.EngineState() == PlaybackState::Stopped) {
        return Failure(QStringLiteral("no recorded minute %1 %2 in its month: playback is stopped")
                           .arg(forwards ? QStringLiteral("after") : QStringLiteral("before"),
                                QString::fromStdString(FormatDisplayTime(*time))));
    }
    return Success();
}

QJsonObject COutsideCommands::SelectChannel(const QJsonArray& command) {
    const std::optional<qint64> channel =
        command.size() == 2 ? WholeNumber(command.at(1)) : std::nullopt;
    if (!channel || *channel < 1 || *channel > kPlayerChannels)
        return Failure(QStringLiteral("select-channel takes a channel number from 1 to 6"));
    Deliver(window_, WM_SELECT_CHANNEL, *channel - 1);
    return Success({{QStringLiteral("channel"), window_.SelectedChannel() + 1},
                    {QStringLiteral("layout"), window_.LayoutCode()}});
}

void COutsideCommands::Open(const QJsonArray& command, const Reply& reply) {
    if (command.size() != 2 || !command.at(1).isString() || command.at(1).toString().isEmpty()) {
        reply(Failure(
            QStringLiteral("open takes the path of a store folder or of a .bkt data file")));
        return;
    }
    const QString path = command.at(1).toString();
    const QFileInfo info(path);
    // Neither the folder button nor a drop can name a path that is not there: the
    // window is not bothered with it.
    if (!info.exists()) {
        reply(Failure(QStringLiteral("no such file or folder: %1").arg(path)));
        return;
    }
    // Refusals the window is sure to make get their reason at once; the window still
    // makes them, box and all, as for a folder chosen or a file dropped.
    QString refusal;
    if (info.isDir() && !HasStoreMarker(path)) {
        refusal = QStringLiteral("There is no valid recorded files.");
    } else if (!info.isDir() && !path.endsWith(QLatin1String("bkt"))) {
        refusal = QStringLiteral("only data files whose names end in \"bkt\" can be played");
    }
    if (!refusal.isEmpty()) reply(Failure(refusal));
    // From the event loop, not from inside a request: a box the window shows there
    // holds up no other client.
    QTimer::singleShot(
        0, &window_,
        [window = &window_, path, isDir = info.isDir(), reply, answered = !refusal.isEmpty()] {
            const bool opened = window->OpenPath(path);
            if (answered) return;
            if (opened) {
                QJsonObject data{{QStringLiteral("store"), window->OpenedPath()}};
                if (isDir) {
                    data.insert(QStringLiteral("time"), qint64(window->CurrentTime()));
                    data.insert(QStringLiteral("time_text"),
                                QString::fromStdString(FormatDisplayTime(window->CurrentTime())));
                }
                reply(Success(data));
            } else if (isDir && window->CurrentTime() == 0) {
                reply(Failure(QStringLiteral("the store has no recorded day: nothing to play")));
            } else {
                reply(
                    Failure(QStringLiteral("%1 cannot be opened (the window says why)").arg(path)));
            }
        });
}

QJsonObject COutsideCommands::Transport(const QString& name, int buttonId) {
    CTransportMirror mirror;
    mirror.Set(PlaybackState(window_.Mirror()));
    if (!mirror.Accepts(buttonId)) {
        return Failure(QStringLiteral("refused: %1 is not taken while the player is %2")
                           .arg(name, QLatin1String(PlaybackStateName(mirror.Value()))));
    }
    window_.Button(buttonId)->Press();
    const auto now = PlaybackState(window_.Mirror());
    return Success({{QStringLiteral("state"), int(now)},
                    {QStringLiteral("state_name"), QLatin1String(PlaybackStateName(now))}});
}

QJsonObject COutsideCommands::Capture() {
    if (window_.EngineState() == PlaybackState::Stopped)
        return Failure(
            QStringLiteral("refused: image capture needs a playback that is not stopped"));
    PressLater(window_, kIdImageCapture);
    return Success();
}

QJsonObject COutsideCommands::Quit() {
    // As a close request from the desktop: a box the window has open (a refusal, the
    // About box) is closed first, as its Exit button cannot be reached past it.
    QTimer::singleShot(0, &window_, [window = &window_] {
        for (int boxes = 0; boxes < 8; ++boxes) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == window) break;
            modal->close();
        }
        window->Button(kIdExit)->Press();
    });
    return Success();
}

}  // namespace tavi
