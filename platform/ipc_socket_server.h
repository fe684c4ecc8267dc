#pragma once
// A Unix-domain socket that speaks lines: every client's input is cut into lines for
// the owner, who answers with lines of its own. It runs on the GUI thread and never
// waits for a client: sockets are non-blocking, input is taken a bounded number of
// lines per turn of the event loop, a line longer than the limit is reported and
// skipped, and a client that lets its unread answers pile up is dropped.
//
// A client may close its sending side after its last request (as `socat` does at the
// end of its input): the requests still in hand are answered, then the connection is
// closed once the answers are written.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include <sys/types.h>

class QSocketNotifier;

namespace tavi {

class CIpcSocketServer : public QObject {
    Q_OBJECT
public:
    using ClientId = std::uint64_t;

    static constexpr qsizetype kMaxLineBytes = 64 * 1024;  // without the newline
    static constexpr qsizetype kMaxUnsentBytes = 1024 * 1024;
    static constexpr std::size_t kMaxClients = 64;

    struct Handler {
        std::function<void(ClientId, const QByteArray& line)> line;
        std::function<void(ClientId)> lineTooLong;
        std::function<void(ClientId)> gone;
    };

    explicit CIpcSocketServer(QObject* parent = nullptr);
    ~CIpcSocketServer() override;  // closes every connection and removes the socket file

    // Creates the socket file at `path` with mode 0600 and listens on it. A socket file
    // already there that nobody listens on is replaced; any other file is refused.
    // Empty on success, else what went wrong.
    QString Listen(const QString& path);
    // Clients are accepted once there is a handler: until then they wait in the socket's
    // backlog, so nothing sent while the program starts up is lost.
    void SetHandler(Handler handler);

    // Queues `line` and a newline for the client. A client with more than
    // kMaxUnsentBytes waiting to be written is dropped. Unknown clients are ignored.
    void Send(ClientId client, const QByteArray& line);
    std::size_t ClientCount() const { return clients_.size(); }

private:
    struct Client {
        int fd = -1;
        QSocketNotifier* readable = nullptr;
        QSocketNotifier* writable = nullptr;
        QByteArray in;
        QByteArray out;
        bool skippingLongLine = false;
        bool inputEnded = false;
    };
    enum class Take { None, Line, TooLong };

    void Accept();
    void ReadFrom(ClientId id);
    void WriteTo(ClientId id);
    void ScheduleDrain();
    void Drain();
    bool HasWork(const Client& client) const;
    Take TakeLine(Client& client, QByteArray& line);
    void CloseIfFinished(ClientId id);
    void Drop(ClientId id);

    Handler handler_;
    int listenFd_ = -1;
    QSocketNotifier* listening_ = nullptr;
    QByteArray socketPath_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    std::map<ClientId, Client> clients_;
    ClientId nextId_ = 1;
    bool drainQueued_ = false;
    bool draining_ = false;
};

}  // namespace tavi
