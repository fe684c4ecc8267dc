#include "app/outside_commands.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QTimer>

#include <chrono>
#include <cmath>

#include "app/control_ids.h"
#include "app/outside_control_json.h"
#include "app/outside_request.h"
#include "app/tavi_play_dlg.h"
#include "app/transport_mirror.h"
#include "app/x_skin_button.h"
#include "desktop/ipc_socket_server.h"
#include "desktop/posted_message.h"
#include "playback/window_messages.h"
#include "store/display_time.h"
#include "store/store_layout.h"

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

QJsonValue ToQt(const JsonValue& value) {
    switch (value.kind) {
    case JsonValue::Kind::Null: return QJsonValue::Null;
    case JsonValue::Kind::Bool: return value.boolean;
    case JsonValue::Kind::Number: return value.number;
    case JsonValue::Kind::String: return QString::fromStdString(value.text);
    case JsonValue::Kind::Array: {
        QJsonArray array;
        for (const JsonValue& item : value.items) array.append(ToQt(item));
        return array;
    }
    case JsonValue::Kind::Object: {
        QJsonObject object;
        for (std::size_t i = 0; i < value.keys.size(); ++i)
            object.insert(QString::fromStdString(value.keys[i]), ToQt(value.items[i]));
        return object;
    }
    }
    return QJsonValue::Null;
}

// A whole JSON number, or nothing.
std::optional<qint64> WholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
    return qint64(d);
}

bool HasStoreMarker(const QString& folder) {
    return IsStoreFolder(QFile::encodeName(folder).toStdString());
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

}  // namespace

QJsonObject COutsideCommands::LineTooLong() {
    return Failure(
        QStringLiteral("the request is longer than %1 bytes").arg(CIpcSocketServer::kMaxLineBytes));
}

QJsonObject COutsideCommands::IdleClientClosed(const CIpcSocketServer& server) {
    return Failure(
        QStringLiteral("closed: no request for %1 seconds")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(server.IdleTimeout()).count()));
}

QJsonObject COutsideCommands::TooManyClients() {
    return Failure(QStringLiteral("refused: %1 clients are connected and none is idle; try again "
                                  "later")
                       .arg(CIpcSocketServer::kMaxClients));
}

bool COutsideCommands::Handle(const QByteArray& line, const Reply& reply) {
    const OutsideRequest request =
        ParseOutsideRequest(std::string_view(line.constData(), std::size_t(line.size())));
    const Reply answer = [reply, id = request.requestId](const QJsonObject& result) {
        QJsonObject withId = result;
        if (id) withId.insert(QStringLiteral("request_id"), ToQt(*id));
        reply(withId);
    };
    if (!request.error.empty()) {
        answer(Failure(QString::fromStdString(request.error)));
        return false;
    }
    if (request.name == "observe") {
        const bool plain = request.arguments.empty();
        answer(plain ? Success() : Failure(QStringLiteral("observe takes no arguments")));
        return plain;
    }
    QJsonArray command{QString::fromStdString(request.name)};
    for (const JsonValue& argument : request.arguments) command.append(ToQt(argument));
    Run(command, answer);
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
    // What the window would refuse at once is refused here, without troubling it.
    if (info.isDir() && !HasStoreMarker(path)) {
        reply(Failure(QStringLiteral("There is no valid recorded files.")));
        return;
    }
    if (!info.isDir() && !path.endsWith(QLatin1String(kDataFileEnding))) {
        reply(Failure(QStringLiteral("only data files whose names end in \"bkt\" can be played")));
        return;
    }
    // The window opens it now and shows no box: the client has its answer at once.
    QString reason;
    if (window_.OpenPathForProgram(path, reason)) {
        QJsonObject data{{QStringLiteral("store"), window_.OpenedPath()}};
        if (info.isDir()) {
            data.insert(QStringLiteral("time"), qint64(window_.CurrentTime()));
            data.insert(QStringLiteral("time_text"),
                        QString::fromStdString(FormatDisplayTime(window_.CurrentTime())));
        }
        reply(Success(data));
    } else if (!reason.isEmpty()) {
        reply(Failure(QStringLiteral("%1 cannot be opened: %2").arg(path, reason)));
    } else if (info.isDir() && window_.CurrentTime() == 0) {
        reply(Failure(QStringLiteral("the store has no recorded day: nothing to play")));
    } else {
        reply(Failure(QStringLiteral("%1 cannot be opened").arg(path)));
    }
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
    // As a close request from the desktop: every box and dialog the window has open (a
    // refusal, the About box, the capture dialog) is closed first, as its Exit button
    // cannot be reached past them.
    QTimer::singleShot(0, &window_, [window = &window_] {
        CloseModalWidgets(window);
        window->Button(kIdExit)->Press();
    });
    return Success();
}

}  // namespace tavi
