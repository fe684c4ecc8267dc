// A signal to end becomes one quit on the GUI thread; the former handling comes back
// when the handler goes.

#include <QCoreApplication>
#include <QTest>

#include <csignal>

#include "desktop/quit_signals.h"

class QuitSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void eachSignalQuitsOnceOnTheEventLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalQuitsOnceOnTheEventLoop() {
        QFETCH(int, signal);
        int quits = 0;
        const auto before = std::signal(signal, SIG_IGN);
        {
            tavi::CQuitSignals handling([&quits] { ++quits; });
            QCOMPARE(::raise(signal), 0);
            QCOMPARE(quits, 0);  // not from inside the signal handler
            QTRY_COMPARE(quits, 1);
        }
        // Afterwards the signal is handled as before.
        struct sigaction now {};
        QCOMPARE(::sigaction(signal, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);
        std::signal(signal, before);
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "quit_signals_test.moc"
