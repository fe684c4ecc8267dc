#pragma once
// Commands from outside the window (the control socket, the desktop's media keys),
// carried out through the same paths as the window's own buttons and messages, so
// that they are taken and refused exactly as a user's would be.
//
// A request is one JSON object: {"command": ["name", args...], "request_id": any}.
// Every reply echoes the request id and carries "error": "success" or the reason,
// and may carry "data".

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tavi {

class CTaviPlayDlg;

class COutsideCommands {
public:
    struct Answer {
        QJsonObject reply;
        bool observe = false;  // the client asked to receive the engine's messages
    };

    explicit COutsideCommands(CTaviPlayDlg& window) : window_(window) {}

    // One request line as it came from a client.
    Answer Handle(const QByteArray& line);
    // One command (name and arguments); the reply without a request id.
    QJsonObject Run(const QJsonArray& command);

    static QJsonObject LineTooLong();

private:
    QJsonObject SeekRecordedMinute(const QJsonArray& command);
    QJsonObject SelectChannel(const QJsonArray& command);
    QJsonObject Open(const QJsonArray& command);
    QJsonObject Transport(const QString& name, int buttonId);
    QJsonObject Capture();
    QJsonObject Quit();

    CTaviPlayDlg& window_;
};

}  // namespace tavi
