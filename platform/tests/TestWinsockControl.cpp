/*
 * Drives a WinsockControl as a server over real loopback sockets: it listens, announces a
 * connection with ConnectionRequest, takes it with accept() and hands out the bytes through
 * getData(). closeConnection() ends the held connection and returns to listening, while close()
 * leaves the control closed. Signals are awaited with spies or QTRY macros, which run the event
 * loop that socket notifications need. The last test covers ports on which listen() must fail.
 */
#include "platform/WinsockControl.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// The receiver's side: a loopback address of this test's own.
const QHostAddress& peer()
{
    static const QHostAddress address(freeLoopbackAddress());
    return address;
}

// A port nobody listens on right now.
long freePort()
{
    // Port 0 lets the system choose. The number is read before the probe is destroyed, which frees
    // the port again for the control under test; a failed probe gives 0.
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

} // namespace

class TestWinsockControl : public QObject
{
    Q_OBJECT

private slots:
    void listenAcceptReadClose()
    {
        WinsockControl control;
        QCOMPARE(control.state(), WinsockControl::Closed);
        const long port = freePort();
        control.setLocalPort(port);
        QVERIFY(control.listen());
        QCOMPARE(control.state(), WinsockControl::Listening);

        QSignalSpy requests(&control, &WinsockControl::ConnectionRequest);
        QTcpSocket client;
        client.bind(peer());
        client.connectToHost(peer(), port);
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(requests.wait(2000));
        control.accept(requests.at(0).at(0).toInt());
        QCOMPARE(control.state(), WinsockControl::Connected);
        QCOMPARE(control.remoteHostAddress(), peer());

        // One connection at a time: a second one waits, unannounced, and keeps what it sent.
        QTcpSocket second;
        second.bind(peer());
        second.connectToHost(peer(), port);
        // This succeeds without an accept(), because the system completes the handshake for a
        // connection queued on the listening socket.
        QVERIFY(second.waitForConnected(1000));
        second.write("zweiter");
        second.disconnectFromHost();

        QSignalSpy data(&control, &WinsockControl::DataArrival);
        QSignalSpy closed(&control, &WinsockControl::PeerClosed);
        client.write("hallo");
        client.disconnectFromHost();
        QTRY_VERIFY(closed.size() == 1);
        QVERIFY(!data.isEmpty());
        QCOMPARE(requests.size(), 1);
        // Reading may be partial: 3 of the 5 bytes of hallo are taken, and lo stays for the next
        // call, which may ask for more than is left. The bytes outlive the peer's close.
        QCOMPARE(control.getData(3), "hal");
        QCOMPARE(control.getData(100), "lo");

        control.closeConnection();
        QCOMPARE(control.state(), WinsockControl::Listening);
        // wait() counts only a signal emitted from now on, so the second request must come after
        // closeConnection() has returned.
        QVERIFY(requests.wait(2000));
        control.accept(requests.at(1).at(0).toInt());
        QCOMPARE(control.state(), WinsockControl::Connected);
        QTRY_COMPARE(closed.size(), 2);
        QCOMPARE(control.getData(100), "zweiter");

        control.close();
        QCOMPARE(control.state(), WinsockControl::Closed);
    }

    // Connections that arrive while one is held are announced one by one, in arrival order,
    // however long the held one takes; none is refused.
    void waitingConnectionsKeepTheirOrder()
    {
        WinsockControl control;
        const long port = freePort();
        control.setLocalPort(port);
        QVERIFY(control.listen());
        QList<QByteArray> received;
        connect(&control, &WinsockControl::ConnectionRequest, &control,
                [&](long id) { control.accept(id); });
        // The data is read before the connection is given up; closeConnection() then lets the next
        // waiting client be announced.
        connect(&control, &WinsockControl::PeerClosed, &control, [&] {
            received << control.getData(100);
            control.closeConnection();
        });
        QList<QByteArray> sent;
        // The waitFor calls block without running the event loop, so the clients pile up until
        // QTRY_COMPARE lets it run.
        for (int i = 0; i < 40; ++i) {
            QTcpSocket client;
            client.bind(peer());
            client.connectToHost(peer(), port);
            QVERIFY(client.waitForConnected(1000));
            sent << "Befehl " + QByteArray::number(i);
            client.write(sent.last());
            QVERIFY(client.waitForBytesWritten(1000));
            client.disconnectFromHost();
        }
        QTRY_COMPARE(received, sent);
    }

    void closedBeforeAcceptIsStillNoticed()
    {
        WinsockControl control;
        const long port = freePort();
        control.setLocalPort(port);
        QVERIFY(control.listen());
        QSignalSpy requests(&control, &WinsockControl::ConnectionRequest);
        QSignalSpy data(&control, &WinsockControl::DataArrival);
        QSignalSpy closed(&control, &WinsockControl::PeerClosed);
        {
            QTcpSocket client;
            client.bind(peer());
            client.connectToHost(peer(), port);
            QVERIFY(client.waitForConnected(2000));
            client.write("kurz");
            client.waitForBytesWritten(1000);
            client.disconnectFromHost();
        }
        QVERIFY(requests.wait(2000));
        // Gives the close time to arrive while the request is still unanswered; accept() must then
        // lead to one data signal and one close signal.
        QTest::qWait(200);
        control.accept(1);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(data.size(), 1);
        QCOMPARE(control.getData(100), "kurz");
    }

    void refusedPorts_data()
    {
        QTest::addColumn<long>("port");
        QTest::newRow("zero") << 0L;
        // Ports end at 65535. Cut to 16 bits, 70000 would become 4464, a usable port, so the full
        // value has to be refused.
        QTest::newRow("too large") << 70000L;
        QTest::newRow("in use") << -1L; // a port this test takes first
    }
    void refusedPorts()
    {
        QFETCH(long, port);
        const bool inUse = port < 0;
        // Declared outside the if so that it still holds the port when the control tries to
        // listen.
        QTcpServer blocker;
        if (inUse) {
            QVERIFY(blocker.listen(QHostAddress::Any, 0));
            port = blocker.serverPort();
        }
        WinsockControl control;
        control.setLocalPort(port);
        QVERIFY(!control.listen());
        QCOMPARE(control.state(), WinsockControl::Closed);
        if (inUse)
            QCOMPARE(control.listenError(), QAbstractSocket::AddressInUseError);
    }
};

QTEST_GUILESS_MAIN(TestWinsockControl)
#include "TestWinsockControl.moc"
