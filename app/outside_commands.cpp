/*
 * Carries out one JSON request line and passes its answer to a callback. Handle parses the line,
 * answers the two requests that belong to the socket itself, and otherwise looks the name up in
 * the window's command table, converts the arguments to the declared types and runs the command as
 * a program. Each step that fails answers with a reason and ends the request, so the window sees a
 * command whose arguments have all been read. The static methods build refusals that arise outside
 * Handle.
 */
#include "app/outside_commands.h"

#include <QJsonArray>
#include <QJsonValue>

#include <chrono>
#include <cmath>
#include <optional>
#include <variant>

#include "app/outside_control_json.h"
#include "app/outside_request.h"
#include "app/tavi_play_dlg.h"
#include "app/window_command.h"
#include "desktop/ipc_socket_server.h"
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

// Object members pair keys[i] with items[i]; arrays use items alone. Recursion is as deep as the
// value, which the parser has already limited.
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
std::optional<qint64> WholeNumber(const JsonValue& value) {
    if (value.kind != JsonValue::Kind::Number) return std::nullopt;
    const double d = value.number;
    // 9.0e15 is just under 2 to the 53rd, up to which a double holds whole numbers exactly, and is
    // well inside qint64, so the cast below loses nothing. 5.0 passes as 5; 5.5 is refused.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
    return qint64(d);
}

// One argument read as the command declares it, or the refusal.
std::variant<CommandArgument, QString> ReadArgument(const WindowCommand& command, ArgumentType type,
                                                    const JsonValue& value) {
    const bool text = value.kind == JsonValue::Kind::String;
    switch (type) {
    case ArgumentType::Whole:
        if (const std::optional<qint64> number = WholeNumber(value))
            return CommandArgument{*number, {}};
        break;
    case ArgumentType::Text:
        if (text && !value.text.empty())
            return CommandArgument{0, QString::fromStdString(value.text)};
        break;
    case ArgumentType::Time:
    case ArgumentType::TimeText:
        // Both time types take text, and text that does not parse is refused with its own reason
        // after the usage. Time takes a whole number as well; TimeText does not and ends at the
        // plain usage.
        if (text) {
            if (const std::optional<DisplayTime> time = ParseDisplayTime(value.text))
                return CommandArgument{*time, {}};
            return command.Usage() + QStringLiteral(": ") +
                   QString::fromStdString(DisplayTimeError(value.text));
        }
        if (type == ArgumentType::Time) {
            if (const std::optional<qint64> number = WholeNumber(value))
                return CommandArgument{*number, {}};
        }
        break;
    case ArgumentType::Direction:
        if (text && (value.text == "forward" || value.text == "backward"))
            return CommandArgument{value.text == "forward" ? 1 : 0,
                                   QString::fromStdString(value.text)};
        break;
    }
    return command.Usage();
}

QJsonObject Reply(const CommandResult& result) {
    if (!result.Done()) return Failure(result.refusal);
    return Success(QJsonObject::fromVariantMap(result.data));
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
    // Every answer below goes through this wrapper, which adds the client's id. An id of null is
    // still an id and is echoed; a request without one gets a reply without one.
    const Reply answer = [reply, id = request.requestId](const QJsonObject& result) {
        QJsonObject withId = result;
        if (id) withId.insert(QStringLiteral("request_id"), ToQt(*id));
        reply(withId);
    };
    if (!request.error.empty()) {
        answer(Failure(QString::fromStdString(request.error)));
        return false;
    }
    const QString name = QString::fromStdString(request.name);
    const auto takesNone = [&] {
        return Failure(QStringLiteral("%1 takes no arguments").arg(name));
    };
    // The socket's own requests.
    if (request.name == "observe") {
        // A refused observe returns false, so it does not count as asking for the engine's
        // messages.
        const bool plain = request.arguments.empty();
        answer(plain ? Success() : takesNone());
        return plain;
    }
    if (request.name == "get-status") {
        answer(request.arguments.empty() ? Success(StatusJson(window_)) : takesNone());
        return false;
    }

    const WindowCommand* command = CTaviPlayDlg::FindCommand(request.name);
    // A command closed to programs gets the same answer as a name that does not exist.
    if (!command || !command->forPrograms) {
        answer(Failure(QStringLiteral("unknown command \"%1\"").arg(name)));
        return false;
    }
    // The loop below indexes the declared types by the request's position, so the counts must
    // match first.
    if (request.arguments.size() != command->arguments.size()) {
        answer(Failure(command->Usage()));
        return false;
    }
    CommandArguments arguments;
    for (std::size_t i = 0; i < request.arguments.size(); ++i) {
        auto argument = ReadArgument(*command, command->arguments[i], request.arguments[i]);
        if (const QString* refusal = std::get_if<QString>(&argument)) {
            answer(Failure(*refusal));
            return false;
        }
        arguments.push_back(std::get<CommandArgument>(std::move(argument)));
    }
    // The global qualification is needed because Reply inside the class names the callback type,
    // which hides the helper function.
    answer(::tavi::Reply(window_.RunCommand(request.name, arguments, CommandSource::Program)));
    return false;
}

}  // namespace tavi
