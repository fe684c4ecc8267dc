// The control socket: how the socket file is made and taken over, how input is cut
// into lines (split, joined, too long, unterminated at the end), that neither a
// client that stops reading nor many clients at once hold the server up, and that
// idle clients give up their places.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/ipc_socket_server.h"

using tavi::CIpcSocketServer;
using ClientId = CIpcSocketServer::ClientId;

namespace {

sockaddr_un AddressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return address;
}

// A client end on a non-blocking socket, so the test thread keeps running the
// server's event loop while it waits.
class Client {
public:
    explicit Client(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_un address = AddressOf(path);
        connected_ =
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return connected_; }
    // Writes everything, letting the server run whenever the socket is full.
    void Send(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.constData() + done,
                                     std::size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
            } else if (errno == EAGAIN) {
                QCoreApplication::processEvents();
            } else {
                return;
            }
        }
    }
    void EndInput() { ::shutdown(fd_, SHUT_WR); }
    // Takes what has arrived; true when a whole line is there, which goes to `line`.
    bool TakeLine(QByteArray& line) {
        Pull();
        const qsizetype end = in_.indexOf('\n');
        if (end < 0) return false;
        line = in_.left(end);
        in_.remove(0, end + 1);
        return true;
    }
    // True once the server has closed its end.
    bool Closed() {
        Pull();
        return closed_;
    }

private:
    void Pull() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                in_.append(buffer, n);
            } else {
                if (n == 0 || (n < 0 && errno != EAGAIN)) closed_ = true;
                return;
            }
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    QByteArray in_;
};

// A server that answers every line with "echo:" and the line, and writes down what
// it was told.
struct EchoServer {
    CIpcSocketServer server;
    std::vector<ClientId> tooLong;
    std::vector<ClientId> gone;
    std::map<ClientId, int> lines;

    EchoServer() {
        CIpcSocketServer::Handler handler;
        handler.line = [this](ClientId client, const QByteArray& line) {
            ++lines[client];
            server.Send(client, "echo:" + line);
        };
        handler.lineTooLong = [this](ClientId client) {
            tooLong.push_back(client);
            server.Send(client, "too long");
        };
        handler.gone = [this](ClientId client) { gone.push_back(client); };
        handler.idleLine = [] { return QByteArray("idle"); };
        handler.busyLine = [] { return QByteArray("busy"); };
        server.SetHandler(std::move(handler));
        server.SetClock([this] { return now; });
    }

    std::int64_t now = 1'000'000;  // the server's clock, in milliseconds
};

QByteArray AwaitLine(Client& client) {
    QByteArray line;
    if (!QTest::qWaitFor([&] { return client.TakeLine(line); }, 10000)) return "(nothing)";
    return line;
}

}  // namespace

class IpcSocketServerTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void socketFileIsPrivateAndRemovedAtTheEnd() {
        const QString path = dir_.filePath(QStringLiteral("private.sock"));
        {
            EchoServer echo;
            QCOMPARE(echo.server.Listen(path), QString());
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(S_ISSOCK(st.st_mode));
            QCOMPARE(int(st.st_mode & 07777), 0600);
        }
        QVERIFY(!QFile::exists(path));
    }

    void staleSocketIsReplacedButNothingElse() {
        // A socket file whose program has gone: bound, then closed without removal.
        const QString stale = dir_.filePath(QStringLiteral("stale.sock"));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(stale);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        EchoServer replacing;
        QCOMPARE(replacing.server.Listen(stale), QString());
        Client client(stale);
        QVERIFY(client.Connected());
        client.Send("hello\n");
        QCOMPARE(AwaitLine(client), QByteArray("echo:hello"));

        // The same path while that server listens.
        EchoServer second;
        QVERIFY(second.server.Listen(stale).contains(QLatin1String("another program listens")));

        // Files that are not sockets are never touched.
        const QString file = dir_.filePath(QStringLiteral("notes.txt"));
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("keep me");
        notes.close();
        QVERIFY(second.server.Listen(file).contains(QLatin1String("not a socket")));
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("keep me"));
        QVERIFY(second.server.Listen(dir_.path()).contains(QLatin1String("not a socket")));

        QVERIFY(second.server.Listen(dir_.filePath(QString(120, QLatin1Char('x'))))
                    .contains(QLatin1String("bytes long")));
        QVERIFY(!second.server.Listen(dir_.filePath(QStringLiteral("no/such/folder/s.sock")))
                     .isEmpty());
    }

    void inputIsCutIntoLines() {
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("lines.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        Client client(path);
        // Split across writes, several in one write, CR-LF, blank lines skipped.
        client.Send("fir");
        QTest::qWait(20);
        client.Send("st\nsecond\r\n\n  \nthird\n");
        QCOMPARE(AwaitLine(client), QByteArray("echo:first"));
        QCOMPARE(AwaitLine(client), QByteArray("echo:second"));
        QCOMPARE(AwaitLine(client), QByteArray("echo:third"));

        // A line of exactly the limit is taken; one byte more is refused once, and the
        // next line is read as usual.
        client.Send(QByteArray(CIpcSocketServer::kMaxLineBytes, 'a') + "\n");
        QCOMPARE(AwaitLine(client).size(), 5 + CIpcSocketServer::kMaxLineBytes);
        client.Send(QByteArray(CIpcSocketServer::kMaxLineBytes + 1, 'b') + "\nafter\n");
        QCOMPARE(AwaitLine(client), QByteArray("too long"));
        QCOMPARE(AwaitLine(client), QByteArray("echo:after"));
        // A huge line without end is refused before it has all arrived.
        client.Send(QByteArray(5 * CIpcSocketServer::kMaxLineBytes, 'c'));
        QCOMPARE(AwaitLine(client), QByteArray("too long"));
        client.Send("cc\nlast\n");
        QCOMPARE(AwaitLine(client), QByteArray("echo:last"));
        QCOMPARE(echo.tooLong.size(), std::size_t(2));
    }

    void endOfInputStillGetsItsAnswers() {
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("end.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        Client client(path);
        // As `echo ... | socat - UNIX-CONNECT:path` sends: the last line may lack its end.
        client.Send("one\ntwo");
        client.EndInput();
        QCOMPARE(AwaitLine(client), QByteArray("echo:one"));
        QCOMPARE(AwaitLine(client), QByteArray("echo:two"));
        QVERIFY(QTest::qWaitFor([&] { return client.Closed(); }, 10000));
        QCOMPARE(echo.gone.size(), std::size_t(1));
        QCOMPARE(echo.server.ClientCount(), std::size_t(0));
    }

    void clientThatStopsReadingIsDropped() {
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("slow.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        Client reader(path);
        Client sleeper(path);
        reader.Send("ping\n");
        QCOMPARE(AwaitLine(reader), QByteArray("echo:ping"));
        sleeper.Send("ping\n");
        QVERIFY(QTest::qWaitFor([&] { return echo.lines.size() == 2; }, 10000));
        const ClientId sleeperId = std::prev(echo.lines.end())->first;
        // Answers pile up for a client that reads none of them.
        const QByteArray answer(64 * 1024, 'z');
        for (int i = 0; i < 64 && echo.gone.empty(); ++i) {
            echo.server.Send(sleeperId, answer);
            QCoreApplication::processEvents();
        }
        QCOMPARE(echo.gone, std::vector<ClientId>{sleeperId});
        // The other client is served as before.
        reader.Send("still here\n");
        QCOMPARE(AwaitLine(reader), QByteArray("echo:still here"));
    }

    void manyClientsAtOnce() {
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("many.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 20; ++i) {
            clients.push_back(std::make_unique<Client>(path));
            QVERIFY(clients.back()->Connected());
        }
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < clients.size(); ++i)
                clients[i]->Send(QByteArray::number(qulonglong(i)) + "/" +
                                 QByteArray::number(round) + "\n");
            for (std::size_t i = 0; i < clients.size(); ++i) {
                QCOMPARE(AwaitLine(*clients[i]), "echo:" + QByteArray::number(qulonglong(i)) + "/" +
                                                     QByteArray::number(round));
            }
        }
        QCOMPARE(echo.server.ClientCount(), clients.size());
    }

    // Idle for the time-out: a client that sent nothing, and one that started a line it
    // never ends. Kept: one that sends requests, one that observes and reads, even if
    // it never sends again. An observer whose output stands still is dropped too.
    void idleClientsAreToldAndDropped() {
        using namespace std::chrono_literals;
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("idle.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        echo.server.SetIdleTimeout(120s);
        Client silent(path), trickler(path), talker(path), reader(path), sleeper(path);
        trickler.Send("{\"command\": [\"get-st");
        reader.Send("observe\n");
        sleeper.Send("observe\n");
        QCOMPARE(AwaitLine(reader), QByteArray("echo:observe"));
        QCOMPARE(AwaitLine(sleeper), QByteArray("echo:observe"));
        QCOMPARE(echo.server.ClientCount(), std::size_t(5));
        const ClientId readerId = echo.lines.begin()->first;
        const ClientId sleeperId = std::next(echo.lines.begin())->first;
        echo.server.KeepWhileReading(readerId);
        echo.server.KeepWhileReading(sleeperId);
        // More than a socket holds: part of it waits in the server.
        const QByteArray event(768 * 1024, 'e');
        echo.server.Send(readerId, event);
        echo.server.Send(sleeperId, event);

        echo.now += 100'000;
        talker.Send("still here\n");
        QCOMPARE(AwaitLine(talker), QByteArray("echo:still here"));
        QByteArray taken;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QByteArray line;
                while (reader.TakeLine(line)) taken = line;
                return taken.size() == event.size();
            },
            10000));
        echo.server.DropIdleClients();
        QVERIFY(echo.gone.empty());

        // 130 s after the start, 30 s after the talker's request.
        echo.now += 30'000;
        echo.server.DropIdleClients();
        QCOMPARE(AwaitLine(silent), QByteArray("idle"));
        QVERIFY(QTest::qWaitFor([&] { return silent.Closed(); }, 10000));
        QCOMPARE(AwaitLine(trickler), QByteArray("idle"));
        QVERIFY(QTest::qWaitFor([&] { return trickler.Closed(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return sleeper.Closed(); }, 10000));
        QCOMPARE(echo.gone.size(), std::size_t(3));
        QVERIFY(echo.server.HasClient(readerId));
        QVERIFY(!echo.server.HasClient(sleeperId));
        talker.Send("and now\n");
        QCOMPARE(AwaitLine(talker), QByteArray("echo:and now"));
        reader.Send("me too\n");
        QCOMPARE(AwaitLine(reader), QByteArray("echo:me too"));

        // With no time-out nobody is dropped.
        echo.server.SetIdleTimeout(0s);
        echo.now += 3'600'000;
        echo.server.DropIdleClients();
        QCOMPARE(echo.server.ClientCount(), std::size_t(2));
    }

    // Every place taken by clients that say nothing: a newcomer takes the place of the
    // one idle longest. Taken by clients that have just come, the newcomer is told the
    // player is busy rather than met with silence.
    void newcomerIsServedWhenEveryPlaceIsTaken() {
        EchoServer echo;
        const QString path = dir_.filePath(QStringLiteral("full.sock"));
        QCOMPARE(echo.server.Listen(path), QString());
        std::vector<std::unique_ptr<Client>> silent;
        for (std::size_t i = 0; i < CIpcSocketServer::kMaxClients; ++i) {
            silent.push_back(std::make_unique<Client>(path));
            QVERIFY(silent.back()->Connected());
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return echo.server.ClientCount() == CIpcSocketServer::kMaxClients; }, 10000));

        echo.now += 5'000;
        Client newcomer(path);
        newcomer.Send("hello\n");
        QCOMPARE(AwaitLine(newcomer), QByteArray("echo:hello"));
        QCOMPARE(AwaitLine(*silent.front()), QByteArray("idle"));
        QVERIFY(QTest::qWaitFor([&] { return silent.front()->Closed(); }, 10000));
        QCOMPARE(echo.server.ClientCount(), CIpcSocketServer::kMaxClients);

        // Places taken a moment ago are not given away.
        silent.clear();
        QVERIFY(QTest::qWaitFor([&] { return echo.server.ClientCount() == 1; }, 10000));
        std::vector<std::unique_ptr<Client>> fresh;
        for (std::size_t i = 1; i < CIpcSocketServer::kMaxClients; ++i)
            fresh.push_back(std::make_unique<Client>(path));
        QVERIFY(QTest::qWaitFor(
            [&] { return echo.server.ClientCount() == CIpcSocketServer::kMaxClients; }, 10000));
        newcomer.Send("again\n");
        QCOMPARE(AwaitLine(newcomer), QByteArray("echo:again"));
        Client turnedAway(path);
        QVERIFY(turnedAway.Connected());
        QCOMPARE(AwaitLine(turnedAway), QByteArray("busy"));
        QVERIFY(QTest::qWaitFor([&] { return turnedAway.Closed(); }, 10000));
        QCOMPARE(echo.server.ClientCount(), CIpcSocketServer::kMaxClients);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(IpcSocketServerTest)
#include "ipc_socket_server_test.moc"
