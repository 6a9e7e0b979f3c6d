/*
 * Tests HostProbe::IsReachable against real sockets on loopback addresses. A table of address
 * forms covers open and closed ports and malformed input, a second test covers an address without
 * a port, and the last measures how long the probe waits for a silent host. Each test picks its
 * addresses at run time.
 */
#include "components/ReceiverWeb/HostProbe.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

class TestHostProbe : public QObject
{
    Q_OBJECT

private slots:
    void findsListeningPort_data();
    void findsListeningPort();
    void defaultsToPort80();
    void givesUpOnAHostThatDoesNotAnswer();
};

void TestHostProbe::findsListeningPort_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("reachable");

    // HOST listens on 8081, OTHER on nothing: both are loopback addresses of this test's own.
    QTest::newRow("listening port") << "HOST:8081" << true;
    QTest::newRow("listening port, brackets") << "[HOST]:8081" << true;
    QTest::newRow("other port") << "HOST:8082" << false;
    QTest::newRow("other host") << "OTHER:8081" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("empty port") << "HOST:" << false;
    QTest::newRow("port not a number") << "HOST:http" << false;
    QTest::newRow("port 0") << "HOST:0" << false;
    QTest::newRow("port too large") << "HOST:73617" << false; // 73617 - 65536 = 8081
    QTest::newRow("host missing") << ":8081" << false;
    QTest::newRow("unclosed bracket") << "[HOST:8081" << false;
}

void TestHostProbe::findsListeningPort()
{
    QFETCH(QString, address);
    QFETCH(bool, reachable);
    const QString host = freeLoopbackAddress({8081, 8082});
    const QString other = freeLoopbackAddress({8081});
    // On one shared address the "other host" row would reach the listener.
    QVERIFY(host != other);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress(host), 8081));
    address.replace("HOST", host).replace("OTHER", other);

    QCOMPARE(HostProbe::instance().IsReachable(address), reachable);
}

void TestHostProbe::defaultsToPort80()
{
    const QString host = freeLoopbackAddress({HostProbe::DefaultPort});
    const QString other = freeLoopbackAddress({HostProbe::DefaultPort});
    QTcpServer server;
    // Binding port 80 may need privileges the test run lacks, so a failed listen skips the test.
    if (!server.listen(QHostAddress(host), HostProbe::DefaultPort))
        QSKIP("port 80 needs the right to bind it");

    QVERIFY(HostProbe::instance().IsReachable(host));
    QVERIFY(!HostProbe::instance().IsReachable(other));
}

// A listener whose accept queue is full drops new connection attempts without an answer, as a
// host gone from the network does: the probe has to give up on its own.
void TestHostProbe::givesUpOnAHostThatDoesNotAnswer()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(8083);
    const QString host = freeLoopbackAddress({8083});
    where.sin_addr.s_addr = inet_addr(qPrintable(host));
    // Lets bind succeed although earlier connections on this port may still linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    // A backlog of 0 keeps the accept queue as short as the system allows, and nothing here calls
    // accept.
    QCOMPARE(::listen(listener, 0), 0);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // Four attempts overfill the queue. Those that find it full may wait out their 300 ms, so the
    // result is not checked. The vector keeps the sockets open, because the queue has to stay full
    // during the probe.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(host, 8083);
        fillers.back()->waitForConnected(300);
    }

    QElapsedTimer clock;
    clock.start();
    const bool reachable = HostProbe::instance().IsReachable(host + ":8083");
    // Taken before the checks, so it covers the probe alone and not the fillers' waits.
    const qint64 elapsed = clock.elapsed();
    ::close(listener);

    QVERIFY(!reachable);
    // The lower bound shows that the probe waited and was not refused at once, which would also
    // give false. The 100 ms allow for timer inaccuracy.
    QVERIFY2(elapsed >= HostProbe::ConnectTimeoutMs - 100, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestHostProbe)
#include "TestHostProbe.moc"
