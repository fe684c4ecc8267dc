#pragma once
// Commands from outside the window (the control socket, the desktop's media keys),
// carried out through the same paths as the window's own buttons and messages, so
// that they are taken and refused exactly as a user's would be.
//
// A request is one JSON object: {"command": ["name", args...], "request_id": any}.
// Every reply echoes the request id and carries "error": "success" or the reason,
// and may carry "data". Every reply comes at once: a program is never shown a box (a
// refused open answers with the window's reason), and so never waits on a person.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tavi {

class CIpcSocketServer;
class CTaviPlayDlg;

class COutsideCommands {
public:
    using Reply = std::function<void(const QJsonObject& reply)>;

    explicit COutsideCommands(CTaviPlayDlg& window) : window_(window) {}

    // One request line as it came from a client; `reply` is called once with the
    // answer. True when the client asked to receive the engine's messages.
    bool Handle(const QByteArray& line, const Reply& reply);
    // One command (name and arguments); the reply has no request id.
    void Run(const QJsonArray& command, const Reply& reply);

    static QJsonObject LineTooLong();
    // The last line of a client dropped for sending no request, and the only line of
    // one turned away when every place is taken.
    static QJsonObject IdleClientClosed(const CIpcSocketServer& server);
    static QJsonObject TooManyClients();

private:
    QJsonObject RunAtOnce(const QJsonArray& command);
    QJsonObject SeekRecordedMinute(const QJsonArray& command);
    QJsonObject SelectChannel(const QJsonArray& command);
    void Open(const QJsonArray& command, const Reply& reply);
    QJsonObject Transport(const QString& name, int buttonId);
    QJsonObject Capture();
    QJsonObject Quit();

    CTaviPlayDlg& window_;
};

}  // namespace tavi
