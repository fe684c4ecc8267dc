/*
 * Connects the socket server to the window's commands. Each line received goes to the commands
 * object, whose reply is sent to the same client as compact JSON; a client whose request asks to
 * observe is remembered and sent each tapped engine event.
 */
#include "app/ipc_control_channel.h"

#include <QJsonDocument>

#include "app/engine_message_tap.h"
#include "app/outside_commands.h"

namespace tavi {

CIpcControlChannel::CIpcControlChannel(CIpcSocketServer& server, COutsideCommands& commands,
                                       CEngineMessageTap& tap)
    : server_(server), commands_(commands) {
    CIpcSocketServer::Handler handler;
    handler.line = [this](CIpcSocketServer::ClientId client, const QByteArray& line) {
        const bool observe = commands_.Handle(
            line, [this, client](const QJsonObject& reply) { Reply(client, reply); });
        if (observe) {
            // A set, so a client that asks twice still gets each event once.
            observers_.insert(client);
            server_.KeepWhileReading(client);
        }
    };
    handler.lineTooLong = [this](CIpcSocketServer::ClientId client) {
        Reply(client, COutsideCommands::LineTooLong());
    };
    // Also called for clients that never observed; erasing an absent id does nothing.
    handler.gone = [this](CIpcSocketServer::ClientId client) { observers_.erase(client); };
    handler.idleLine = [this] { return Line(COutsideCommands::IdleClientClosed(server_)); };
    handler.busyLine = [] { return Line(COutsideCommands::TooManyClients()); };
    server_.SetHandler(std::move(handler));

    connect(&tap, &CEngineMessageTap::messagePosted, this, [this](const QJsonObject& event) {
        const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
        // Sending may drop a client that does not read; walk a copy.
        const std::set<CIpcSocketServer::ClientId> observers = observers_;
        for (CIpcSocketServer::ClientId client : observers) server_.Send(client, line);
    });
}

// The handlers capture this object and the server outlives it, so they must be taken back before
// the members go away.
CIpcControlChannel::~CIpcControlChannel() { server_.SetHandler({}); }

QByteArray CIpcControlChannel::Line(const QJsonObject& reply) {
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void CIpcControlChannel::Reply(CIpcSocketServer::ClientId client, const QJsonObject& reply) {
    server_.Send(client, Line(reply));
}

}  // namespace tavi
