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
//
// No client holds a place for ever: one that has sent no whole line for the idle
// time-out (nothing at all, or the start of a line it never ends) is told so and
// dropped. A client kept while it reads (one that observes) is exempt as long as it
// takes what it is sent. When every place is taken, a new client takes the place of an
// idle one (one that never sent a request first, then the one idle longest); with none
// idle, it is told that the player is busy and closed.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace tavi {

class CIpcSocketServer : public QObject {
    Q_OBJECT
public:
    using ClientId = std::uint64_t;

    static constexpr qsizetype kMaxLineBytes = 64 * 1024;  // without the newline
    static constexpr qsizetype kMaxUnsentBytes = 1024 * 1024;
    static constexpr std::size_t kMaxClients = 64;
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{std::chrono::minutes(2)};
    // A client gives its place to a newcomer only after this long without a request, so
    // that one whose request is on its way is not turned out.
    static constexpr std::chrono::milliseconds kMinIdleToGivePlace{std::chrono::seconds(1)};

    struct Handler {
        std::function<void(ClientId, const QByteArray& line)> line;
        std::function<void(ClientId)> lineTooLong;
        std::function<void(ClientId)> gone;
        // The last line a client is sent before it is dropped for being idle, and the
        // only line a client is sent when every place is taken. Empty: nothing is sent.
        std::function<QByteArray()> idleLine;
        std::function<QByteArray()> busyLine;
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
    bool HasClient(ClientId client) const { return clients_.count(client) != 0; }

    // Zero: clients are never dropped for being idle.
    void SetIdleTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds IdleTimeout() const { return idleTimeout_; }
    // The client keeps its place without sending while it takes what it is sent.
    void KeepWhileReading(ClientId client);
    // Drops the clients idle for the time-out; a timer calls it a few times per time-out.
    void DropIdleClients();
    // Milliseconds on a steady clock; tests pass their own.
    void SetClock(std::function<std::int64_t()> nowMs);

private:
    struct Client {
        int fd = -1;
        QSocketNotifier* readable = nullptr;
        QSocketNotifier* writable = nullptr;
        QByteArray in;
        QByteArray out;
        bool skippingLongLine = false;
        bool inputEnded = false;
        bool keepWhileReading = false;
        bool sentRequest = false;         // it has sent a whole line
        std::int64_t lastRequestMs = 0;   // when it connected or last sent a whole line
        std::int64_t waitingSinceMs = 0;  // when its unsent output last stood still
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
    bool IsIdle(const Client& client, std::int64_t now, std::chrono::milliseconds limit) const;
    bool GivePlace();
    void Refuse(int fd);
    void SayIdleAndDrop(ClientId id);
    std::int64_t Now() const;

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
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    QTimer* idleTimer_ = nullptr;
    std::function<std::int64_t()> clock_;
};

}  // namespace tavi
