#pragma once
// The control socket's protocol: each request line goes to the socket's side of the
// window's commands (COutsideCommands) and its reply back to the client that sent it;
// clients that asked to observe also get every message the engine posts to the window,
// as JSON events. A client dropped for being idle, or turned away because every place
// is taken, is told why in one line.

#include <QObject>

#include <set>

#include "desktop/ipc_socket_server.h"

namespace tavi {

class CEngineMessageTap;
class COutsideCommands;

class CIpcControlChannel : public QObject {
    Q_OBJECT
public:
    // All three must outlive the channel.
    CIpcControlChannel(CIpcSocketServer& server, COutsideCommands& commands,
                       CEngineMessageTap& tap);
    ~CIpcControlChannel() override;

private:
    static QByteArray Line(const QJsonObject& reply);
    void Reply(CIpcSocketServer::ClientId client, const QJsonObject& reply);

    CIpcSocketServer& server_;
    COutsideCommands& commands_;
    std::set<CIpcSocketServer::ClientId> observers_;
};

}  // namespace tavi
