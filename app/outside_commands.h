#pragma once
// The control socket's side of the window's commands: a request line becomes a call of
// one of the window's commands (app/window_commands.cpp), with its arguments read as
// the command declares them, and the result becomes the reply. Only this layer reads
// and writes JSON; the commands themselves are the same that the window's buttons,
// its keys and the desktop's media controls run.
//
// A request is one JSON object: {"command": ["name", args...], "request_id": any}.
// Every reply echoes the request id and carries "error": "success" or the reason,
// and may carry "data". Every reply comes at once: a program is never shown a box (a
// refused open answers with the window's reason), and so never waits on a person.
// Two requests are the socket's own: "observe" (the engine's messages as events) and
// "get-status".

#include <QByteArray>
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

    // One request line as it came from a client; `reply` is called once, before this
    // returns, with the answer. True when the client asked to receive the engine's
    // messages.
    bool Handle(const QByteArray& line, const Reply& reply);

    static QJsonObject LineTooLong();
    // The last line of a client dropped for sending no request, and the only line of
    // one turned away when every place is taken.
    static QJsonObject IdleClientClosed(const CIpcSocketServer& server);
    static QJsonObject TooManyClients();

private:
    CTaviPlayDlg& window_;
};

}  // namespace tavi
