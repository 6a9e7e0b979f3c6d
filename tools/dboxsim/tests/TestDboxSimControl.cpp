/*
 * Starts the simulator with various options and checks its HTTP side from outside, as a client
 * sees it. The main table pairs options and a request target with the complete answer, header
 * included, for three versions of the receiver's web server. Further tests cover a delayed answer,
 * a closed port, and switching HTTP off and on while the simulator runs. The last table holds
 * command lines on which the process has to end with an error and a message. The tests start a
 * simulator of their own on a fresh loopback address, so they share nothing.
 */
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"
#include "tools/dboxsim/support/RawGet.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

namespace {

constexpr quint16 httpPort = 8080;

// There is no Content-Length: the client learns the end of the body from the close, which is what
// rawGet waits for.
const QByteArray oldHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// Content-Length is counted from the body, 9 for "Neutrino" with its line feed and 0 for an empty
// one, so it is there in the 501 answer too.
QByteArray yhttpdAnswer(const QByteArray& body, const QByteArray& status = "200 OK")
{
    return "HTTP/1.1 " + status +
           "\r\nServer: yhttpd\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) +
           "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n" + body;
}

QByteArray rawGet(const QString& address, const QByteArray& target)
{
    // This function's name hides the helper of the same name from RawGet.h. The call with three
    // arguments still finds it by argument-dependent lookup, because QString and QByteArray live
    // in the global namespace as the helper does.
    return rawGet(address, httpPort, target);
}

} // namespace

class TestDboxSimControl : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheFirmwareDoes_data();
    void answersAsTheFirmwareDoes();
    void slowAnswers();
    void refusedConnections();
    void switchedOffAndOn();
    void rejectsBadOptions_data();
    void rejectsBadOptions();
};

void TestDboxSimControl::answersAsTheFirmwareDoes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("answer");

    // --httpdversion picks which web server is imitated. Rows that leave it out expect the answers
    // of version 3.
    const QStringList v1{"--httpdversion", "1"};
    const QStringList v2{"--httpdversion", "2"};
    const QStringList v3{"--httpdversion", "3"};
    const QStringList clock{"--clock", "2002-01-11 20:34:24"};

    QTest::newRow("info, yhttpd") << v3 << QByteArray("/control/info")
                                  << yhttpdAnswer("Neutrino\n");
    QTest::newRow("info, old nhttpd")
        << v2 << QByteArray("/control/info") << oldHeader + "Neutrino NG\n";
    QTest::newRow("info without header")
        << v2 + QStringList{"--headerless-info"} << QByteArray("/control/info")
        << QByteArray("Neutrino NG\n");
    QTest::newRow("empty info") << QStringList{"--empty-info"} << QByteArray("/control/info")
                                << yhttpdAnswer("");
    // Not a byte comes before the close. A failed connection can't pass for this, as rawGet then
    // returns a text in brackets.
    QTest::newRow("empty info without header") << QStringList{"--empty-info", "--headerless-info"}
                                               << QByteArray("/control/info") << QByteArray();
    QTest::newRow("unknown info query")
        << v3 << QByteArray("/control/info?what") << yhttpdAnswer("error");
    QTest::newRow("settings") << v2 << QByteArray("/control/info?settings")
                              << oldHeader + "Boxtype Nokia\nvideooutput RGB\nvideoformat 4:3\r\n";
    QTest::newRow("httpdversion 1")
        << v1 << QByteArray("/control/info?httpdversion") << oldHeader + "1";
    QTest::newRow("httpdversion 2")
        << v2 << QByteArray("/control/info?httpdversion") << oldHeader + "2";
    QTest::newRow("httpdversion 3")
        << v3 << QByteArray("/control/info?httpdversion") << yhttpdAnswer("3");
    // The option's text replaces the answer as given, line feed included; the plain row for
    // version 2 has none.
    QTest::newRow("httpdversion answer given")
        << v2 + QStringList{"--httpdversion-answer", "2\n"}
        << QByteArray("/control/info?httpdversion") << oldHeader + "2\n";
    QTest::newRow("gettime") << clock << QByteArray("/control/gettime")
                             << yhttpdAnswer("20:34:24\n");
    QTest::newRow("getdate") << clock << QByteArray("/control/getdate")
                             << yhttpdAnswer("11.01.2002\n");
    QTest::newRow("gettime at midnight")
        << v2 + QStringList{"--clock", "2009-12-31 00:00:00"} << QByteArray("/control/gettime")
        << oldHeader + "00:00:00\n";
    // The expected number is worked out in the local time zone: 86400 in UTC, 82800 one hour east
    // of it.
    QTest::newRow("gettime rawtime")
        << QStringList{"--clock", "1970-01-02 00:00:00"} << QByteArray("/control/gettime?rawtime")
        << yhttpdAnswer(
               QByteArray::number(QDateTime(QDate(1970, 1, 2), QTime(0, 0)).toSecsSinceEpoch()) +
               '\n');
    // In Latin-1 the sharp s is the single byte df, and Content-Length counts it so: 41 for the
    // whole body. The literal is split after \xdf because the following b and a are hex digits and
    // would be read into the escape. CRLF ends each of the three texts, while the line feed inside
    // info2 stays bare.
    QTest::newRow("epg, Latin-1") << QStringList{"--epgid", "42",
                                                 "--title", "Fußball",
                                                 "--info1", "Live",
                                                 "--info2", "Erste Zeile\nZweite Zeile"}
                                  << QByteArray("/control/epg?eventid=42")
                                  << yhttpdAnswer("Fu\xdf"
                                                  "ball\r\nLive\r\nErste Zeile\nZweite Zeile\r\n");
    QTest::newRow("epg unknown, yhttpd")
        << v3 << QByteArray("/control/epg?eventid=7") << yhttpdAnswer("");
    // The header comes twice: the second copy is part of the body, ahead of the error text.
    QTest::newRow("epg unknown, old nhttpd")
        << v2 << QByteArray("/control/epg?eventid=7") << oldHeader + oldHeader + "error";
    QTest::newRow("message popup")
        << v2 << QByteArray("/control/message?popup=Streamingserver%20bereit!") << oldHeader + "ok";
    QTest::newRow("message without text")
        << v3 << QByteArray("/control/message?x=1") << yhttpdAnswer("error");
    // The two popup forms exclude each other by version: 1 takes the path form and answers
    // "message" with 404, while 2 and 3 take "message" and turn the path form down, with 404 and
    // 501.
    QTest::newRow("message, oldest nhttpd") << v1 << QByteArray("/control/message?popup=x")
                                            << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: "
                                                          "text/plain\r\n\r\n404 : Not Found");
    QTest::newRow("popup, oldest nhttpd")
        << v1 << QByteArray("/control/popup=Streamingserver%20bereit!") << oldHeader + "ok";
    QTest::newRow("popup, old nhttpd") << v2 << QByteArray("/control/popup=x")
                                       << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: "
                                                     "text/plain\r\n\r\n404 : Not Found");
    QTest::newRow("popup, yhttpd")
        << v3 << QByteArray("/control/popup=x") << yhttpdAnswer("", "501 Not Implemented");
}

void TestDboxSimControl::answersAsTheFirmwareDoes()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, answer);
    const QString address = freeLoopbackAddress();
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(options), qPrintable(simulator.errorString()));

    QCOMPARE(rawGet(address, target), answer);
    // takeRequests gives the targets percent-decoded, so %20 reads as a space. Comparing with a
    // list of one also shows that a single request was counted.
    QCOMPARE(simulator.takeRequests(), QStringList{QUrl::fromPercentEncoding(target)});
}

void TestDboxSimControl::slowAnswers()
{
    const QString address = freeLoopbackAddress();
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start({"--http-delay", "800"}), qPrintable(simulator.errorString()));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(rawGet(address, "/control/info?httpdversion"), yhttpdAnswer("3"));
    // Leaves 100 ms of slack under the 800 ms set. The delay stays well below the 5 s that rawGet
    // waits for data, so the answer still arrives whole.
    QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
}

void TestDboxSimControl::refusedConnections()
{
    const QString address = freeLoopbackAddress();
    DboxSimProcess simulator(address, httpPort);
    // start() has to succeed although the HTTP port stays closed.
    QVERIFY2(simulator.start({"--refuse-http"}), qPrintable(simulator.errorString()));

    QTcpSocket socket;
    socket.connectToHost(address, httpPort);
    QVERIFY(!socket.waitForConnected(5000));
    // A refusal, not a time-out: the address is reachable, but nothing listens on the port.
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// Off refuses connections as a receiver without power does; on answers again on the same port.
void TestDboxSimControl::switchedOffAndOn()
{
    const QString address = freeLoopbackAddress();
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(), qPrintable(simulator.errorString()));
    QVERIFY2(simulator.switchHttp(false), qPrintable(simulator.errorString()));
    QTcpSocket socket;
    socket.connectToHost(address, httpPort);
    QVERIFY(!socket.waitForConnected(5000));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);

    QVERIFY2(simulator.switchHttp(true), qPrintable(simulator.errorString()));
    QCOMPARE(rawGet(address, "/control/info?httpdversion"), yhttpdAnswer("3"));
}

void TestDboxSimControl::rejectsBadOptions_data()
{
    QTest::addColumn<QStringList>("options");

    QTest::newRow("httpdversion 4") << QStringList{"--httpdversion", "4"};
    QTest::newRow("clock") << QStringList{"--clock", "11.01.2002 20:34"};
    QTest::newRow("port") << QStringList{"--http-port", "0"};
    QTest::newRow("delay") << QStringList{"--http-delay", "-1"};
    QTest::newRow("recorder") << QStringList{"--recorder", "127.0.0.1"};
    QTest::newRow("audio") << QStringList{"--apid", "Deutsch"};
    QTest::newRow("odd picture size") << QStringList{"--stream", "--stream-size", "1279x720"};
    QTest::newRow("PMT change without audio") << QStringList{"--stream", "--pmt-change-after", "2"};
    QTest::newRow("PMT on the video PID")
        << QStringList{"--http-port", "8080", "--stream", "--pmt-pid", "101"};
    QTest::newRow("unknown option") << QStringList{"--no-such-option"};
    QTest::newRow("generation") << QStringList{"--generation", "yesterday"};
    QTest::newRow("no tuner") << QStringList{"--generation", "today", "--tuners", "0"};
    QTest::newRow("guide events without length")
        << QStringList{"--generation", "today", "--guide-event-minutes", "0"};
    QTest::newRow("today's receiver with a TS file")
        << QStringList{"--generation", "today", "--stream", "--stream-file", "x.ts"};
    QTest::newRow("today's receiver with the single HD programme")
        << QStringList{"--generation", "today", "--hd-channel"};
}

void TestDboxSimControl::rejectsBadOptions()
{
    QFETCH(QStringList, options);
    // Started directly and not through DboxSimProcess, because the process should end by itself at
    // once. If it accepted the options it would go on serving, and the ten-second wait would fail.
    QProcess simulator;
    simulator.start(DboxSimProcess::program(),
                    QStringList{"--address", freeLoopbackAddress()} + options);
    QVERIFY(simulator.waitForFinished(10000));
    // A crash must not count as a rejection, so the way the process ended is checked before its
    // exit code.
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QVERIFY(simulator.exitCode() != 0);
    QVERIFY(!simulator.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(TestDboxSimControl)
#include "TestDboxSimControl.moc"
