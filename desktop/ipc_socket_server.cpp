#include "desktop/ipc_socket_server.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavi {
namespace {

// Lines one client may have handled per turn of the event loop, so that a flood from
// one client neither stalls the window nor starves the other clients.
constexpr int kLinesPerTurn = 32;
// Input held per client before reading from it pauses until its lines are handled.
constexpr qsizetype kMaxHeldInput = 4 * CIpcSocketServer::kMaxLineBytes;
constexpr qsizetype kReadChunk = 64 * 1024;

QString Reason(const char* what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(error)));
}

bool FillAddress(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Whether some process accepts connections on the socket file. A refused connection
// means the file was left behind by a program that is gone.
bool SomeoneListens(const sockaddr_un& address, int& error) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) {
        error = errno;
        return true;
    }
    const int result =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    error = result == 0 ? 0 : errno;
    ::close(probe);
    if (result == 0 || error == EAGAIN) return true;  // EAGAIN: listening, backlog full
    if (error == ECONNREFUSED) {
        error = 0;
        return false;
    }
    return true;
}

}  // namespace

CIpcSocketServer::CIpcSocketServer(QObject* parent) : QObject(parent) {
    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, &CIpcSocketServer::DropIdleClients);
    SetIdleTimeout(kDefaultIdleTimeout);
}

void CIpcSocketServer::SetIdleTimeout(std::chrono::milliseconds timeout) {
    idleTimeout_ = timeout;
    if (timeout <= std::chrono::milliseconds::zero()) {
        idleTimer_->stop();
        return;
    }
    // A client is dropped at most a quarter of the time-out late.
    idleTimer_->start(std::clamp<std::chrono::milliseconds>(
        timeout / 4, std::chrono::milliseconds(50), std::chrono::seconds(10)));
}

void CIpcSocketServer::SetClock(std::function<std::int64_t()> nowMs) { clock_ = std::move(nowMs); }

std::int64_t CIpcSocketServer::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CIpcSocketServer::KeepWhileReading(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    it->second.keepWhileReading = true;
    it->second.waitingSinceMs = Now();
}

bool CIpcSocketServer::IsIdle(const Client& client, std::int64_t now,
                              std::chrono::milliseconds limit) const {
    // A reader is idle only when what it is sent stands still.
    if (client.keepWhileReading)
        return !client.out.isEmpty() && now - client.waitingSinceMs >= limit.count();
    return now - client.lastRequestMs >= limit.count();
}

void CIpcSocketServer::DropIdleClients() {
    if (idleTimeout_ <= std::chrono::milliseconds::zero()) return;
    const std::int64_t now = Now();
    std::vector<ClientId> idle;
    for (const auto& [id, client] : clients_)
        if (IsIdle(client, now, idleTimeout_)) idle.push_back(id);
    for (ClientId id : idle) SayIdleAndDrop(id);
}

bool CIpcSocketServer::GivePlace() {
    const std::int64_t now = Now();
    // A client that has said nothing goes before one that has made requests.
    std::optional<ClientId> longest;
    std::pair<bool, std::int64_t> rank;
    for (const auto& [id, client] : clients_) {
        if (client.keepWhileReading || !IsIdle(client, now, kMinIdleToGivePlace)) continue;
        const std::pair<bool, std::int64_t> mine{client.sentRequest, client.lastRequestMs};
        if (!longest || mine < rank) {
            longest = id;
            rank = mine;
        }
    }
    if (!longest) return false;
    SayIdleAndDrop(*longest);
    return true;
}

void CIpcSocketServer::SayIdleAndDrop(ClientId id) {
    const QByteArray line = handler_.idleLine ? handler_.idleLine() : QByteArray();
    if (!line.isEmpty()) Send(id, line);
    Drop(id);  // what the socket did not take at once is lost with it
}

void CIpcSocketServer::Refuse(int fd) {
    QByteArray line = handler_.busyLine ? handler_.busyLine() : QByteArray();
    if (!line.isEmpty()) {
        line.append('\n');
        // A new socket's buffer takes one line; if not, the client is closed all the same.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    ::shutdown(fd, SHUT_WR);
    // What it sent before it was turned away is read and dropped: closing a socket
    // with unread input would reset the connection, and the client would lose the line.
    char discard[4096];
    for (int chunks = 0; chunks < 16 && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0;)
        ++chunks;
    ::close(fd);
}

CIpcSocketServer::~CIpcSocketServer() {
    handler_ = {};  // its owner may be gone already
    std::vector<ClientId> ids;
    for (const auto& [id, client] : clients_) ids.push_back(id);
    for (ClientId id : ids) {
        WriteTo(id);  // answers already queued still go out if the client takes them
        Drop(id);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        // Only our own socket file: another player may have taken the path since.
        struct stat now {};
        if (::lstat(socketPath_.constData(), &now) == 0 && now.st_dev == socketDevice_ &&
            now.st_ino == socketInode_)
            ::unlink(socketPath_.constData());
    }
}

void CIpcSocketServer::SetHandler(Handler handler) {
    handler_ = std::move(handler);
    if (listening_) listening_->setEnabled(bool(handler_.line));
}

QString CIpcSocketServer::Listen(const QString& path) {
    if (listenFd_ >= 0) return QStringLiteral("already listening");
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address;
    if (!FillAddress(native, address))
        return QStringLiteral("a socket path must be 1 to %1 bytes long")
            .arg(sizeof address.sun_path - 1);

    struct stat existing {};
    if (::lstat(native.constData(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return QStringLiteral("%1 exists and is not a socket; it is left alone").arg(path);
        int error = 0;
        if (SomeoneListens(address, error)) {
            return error == 0 ? QStringLiteral("another program listens on %1").arg(path)
                              : Reason("cannot tell whether the socket there is in use", error);
        }
        if (::unlink(native.constData()) != 0)
            return Reason("cannot remove the stale socket", errno);
    } else if (errno != ENOENT) {
        return Reason("cannot look at the socket path", errno);
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Reason("cannot create a socket", errno);
    // Linux gives the socket file the socket's own mode (less the umask) at bind, so
    // the file is never open to others, not even for a moment.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        QString reason = Reason("cannot create the socket file", errno);
        ::close(fd);
        return reason;
    }
    struct stat made {};
    if (::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 ||
        ::lstat(native.constData(), &made) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        QString reason = Reason("cannot listen on the socket", errno);
        ::close(fd);
        ::unlink(native.constData());
        return reason;
    }
    listenFd_ = fd;
    socketPath_ = native;
    socketDevice_ = made.st_dev;
    socketInode_ = made.st_ino;
    listening_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &CIpcSocketServer::Accept);
    listening_->setEnabled(bool(handler_.line));
    return {};
}

void CIpcSocketServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN: no one else waiting; anything else: try at the next call
        }
        if (clients_.size() >= kMaxClients && !GivePlace()) {
            Refuse(fd);
            continue;
        }
        const ClientId id = nextId_++;
        Client& client = clients_[id];
        client.fd = fd;
        client.lastRequestMs = Now();
        client.readable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        client.writable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        client.writable->setEnabled(false);
        connect(client.readable, &QSocketNotifier::activated, this, [this, id] { ReadFrom(id); });
        connect(client.writable, &QSocketNotifier::activated, this, [this, id] { WriteTo(id); });
    }
}

void CIpcSocketServer::ReadFrom(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    while (client.in.size() < kMaxHeldInput) {
        char chunk[kReadChunk];
        const ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            client.in.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (got < 0) {
            Drop(id);
            return;
        }
        client.inputEnded = true;  // the client will send nothing more
        break;
    }
    // Held input pauses reading until its lines are handled; an ended input has
    // nothing more to read.
    client.readable->setEnabled(!client.inputEnded && client.in.size() < kMaxHeldInput);
    ScheduleDrain();
}

void CIpcSocketServer::WriteTo(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    while (!client.out.isEmpty()) {
        const ssize_t sent = ::send(client.fd, client.out.constData(),
                                    std::size_t(client.out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            client.out.remove(0, sent);
            client.waitingSinceMs = Now();
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Drop(id);  // the client has gone
        return;
    }
    client.writable->setEnabled(!client.out.isEmpty());
    CloseIfFinished(id);
}

void CIpcSocketServer::Send(ClientId id, const QByteArray& line) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    if (client.out.isEmpty()) client.waitingSinceMs = Now();
    client.out.append(line);
    client.out.append('\n');
    if (client.out.size() > kMaxUnsentBytes) {
        // It does not read what it is sent: waiting for it would hold everything up.
        Drop(id);
        return;
    }
    if (!client.writable->isEnabled()) WriteTo(id);
}

void CIpcSocketServer::ScheduleDrain() {
    if (drainQueued_) return;
    drainQueued_ = true;
    QTimer::singleShot(0, this, &CIpcSocketServer::Drain);
}

bool CIpcSocketServer::HasWork(const Client& client) const {
    if (client.in.isEmpty()) return false;
    return client.inputEnded || client.skippingLongLine || client.in.contains('\n') ||
           client.in.size() > kMaxLineBytes;
}

CIpcSocketServer::Take CIpcSocketServer::TakeLine(Client& client, QByteArray& line) {
    if (client.skippingLongLine) {
        const qsizetype end = client.in.indexOf('\n');
        if (end < 0) {
            client.in.clear();
            return Take::None;
        }
        client.in.remove(0, end + 1);
        client.skippingLongLine = false;
    }
    qsizetype end = client.in.indexOf('\n');
    if (end < 0 && client.in.size() <= kMaxLineBytes && client.inputEnded && !client.in.isEmpty())
        end = client.in.size();  // the last request needs no newline when the input ends
    if (end < 0) {
        if (client.in.size() <= kMaxLineBytes) return Take::None;
        client.in.clear();
        client.skippingLongLine = !client.inputEnded;
        return Take::TooLong;
    }
    if (end > kMaxLineBytes) {
        client.in.remove(0, end + 1);
        return Take::TooLong;
    }
    line = client.in.left(end);
    client.in.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    return Take::Line;
}

void CIpcSocketServer::Drain() {
    drainQueued_ = false;
    // A handler may run a nested event loop (a modal box); the pass that is running
    // carries on when it returns.
    if (draining_) return;
    draining_ = true;
    std::vector<ClientId> ids;
    for (const auto& [id, client] : clients_) ids.push_back(id);
    for (ClientId id : ids) {
        for (int n = 0; n < kLinesPerTurn; ++n) {
            auto it = clients_.find(id);
            if (it == clients_.end()) break;
            QByteArray line;
            const Take take = TakeLine(it->second, line);
            if (take == Take::None) break;
            it->second.lastRequestMs = Now();
            it->second.sentRequest = true;
            if (take == Take::TooLong) {
                if (handler_.lineTooLong) handler_.lineTooLong(id);
            } else if (!line.trimmed().isEmpty() && handler_.line) {
                handler_.line(id, line);
            }
        }
        auto it = clients_.find(id);
        if (it == clients_.end()) continue;
        Client& client = it->second;
        if (!client.inputEnded && client.in.size() < kMaxHeldInput)
            client.readable->setEnabled(true);
        CloseIfFinished(id);
    }
    draining_ = false;
    for (const auto& [id, client] : clients_) {
        if (HasWork(client)) {
            ScheduleDrain();
            break;
        }
    }
}

void CIpcSocketServer::CloseIfFinished(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    const Client& client = it->second;
    if (client.inputEnded && client.out.isEmpty() && !HasWork(client)) Drop(id);
}

void CIpcSocketServer::Drop(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client client = std::move(it->second);
    clients_.erase(it);
    // The notifiers may be the very senders now running.
    client.readable->setEnabled(false);
    client.writable->setEnabled(false);
    client.readable->deleteLater();
    client.writable->deleteLater();
    ::close(client.fd);
    if (handler_.gone) handler_.gone(id);
}

}  // namespace tavi
