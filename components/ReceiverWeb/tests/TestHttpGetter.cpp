/*
 * Runs HttpGetter against real sockets: a test takes a loopback address, lets a LoopbackServer
 * give a canned answer there on port 8080, fetches a URL from it with GetPage and compares what
 * comes back. Success is checked by the page's text, or by the request line the server received;
 * failure arrives as a ComError whose number and German description are compared. The server has
 * to listen before the request goes out, so tests that need it check isListening() first. The
 * slots ending in _data fill the tables, and the matching slot runs once per row, with a new
 * server each time.
 */
#include "LoopbackServer.h"
#include "components/ReceiverWeb/HttpGetter.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include "ZedBasicObjects/ComError.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Carries no Content-Length, so the body of an answer built from it ends only where the server
// closes the connection.
const QByteArray plainHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
constexpr quint16 port = 8080;

QString urlOf(const QString& address, const QString& path)
{
    // The path goes in last, so a percent escape in it, such as %20, cannot be taken for a place
    // marker by a later arg(). It goes in unescaped: escaping is left to GetPage, which is what
    // the escaping test needs.
    return QStringLiteral("http://%1:%2%3").arg(address).arg(port).arg(path);
}

} // namespace

class TestHttpGetter : public QObject
{
    Q_OBJECT

private slots:
    void returnsBodyExactly_data();
    void returnsBodyExactly();
    void epgAnswerOfEachFirmware_data();
    void epgAnswerOfEachFirmware();
    void escapesWhatCannotStandInAUrl_data();
    void escapesWhatCannotStandInAUrl();
    void bodySizeIsBounded_data();
    void bodySizeIsBounded();
    void failuresAreErrorResults_data();
    void failuresAreErrorResults();
    void silentReceiverTimesOut_data();
    void silentReceiverTimesOut();
};

void TestHttpGetter::returnsBodyExactly_data()
{
    // Each row pairs the raw bytes on the wire with the text GetPage must make of them.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("body");

    QTest::newRow("line ends kept") << plainHeader + "Tagesschau\r\nNachrichten\r\nWetter\r\n"
                                    << "Tagesschau\r\nNachrichten\r\nWetter\r\n";
    QTest::newRow("bare digit") << plainHeader + "2"
                                << "2";
    // Bytes 0x80, 0x93 and 0x94 are the euro sign and curly quotes in windows-1252 but control
    // characters in Latin-1, so this row fails if the body is decoded as Latin-1 or UTF-8.
    QTest::newRow("windows-1252") << plainHeader + "\x80 \xe4\xf6\xfc\xdf \x93Z\x94\n"
                                  << QString::fromUtf8("€ äöüß “Z”\n");
    // Without a status line the whole answer is the body.
    QTest::newRow("header-less old firmware") << QByteArray("Neutrino NG\n") << "Neutrino NG\n";
    QTest::newRow("header, empty body") << plainHeader << "";
    // A connection closed at once counts as an empty page, not as an error.
    QTest::newRow("closed without a byte") << QByteArray() << "";
    QTest::newRow("HTTP/1.1 with length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nok\r\n")
        << "ok\r\n";
    // The text after the real header starts like a status line but has no status code, so it
    // stays, blank line included. Compare the repeated header in the EPG rows, which has to go.
    QTest::newRow("a header-like line is no header") << plainHeader + "HTTP/1.0 is old\r\n\r\nmore"
                                                     << "HTTP/1.0 is old\r\n\r\nmore";
}

// The EPG answers as each server generation sends them, byte for byte.
void TestHttpGetter::epgAnswerOfEachFirmware_data()
{
    // The columns must keep the names and types used in returnsBodyExactly(), which fetches them
    // by name for this table too.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("body");

    const QByteArray epg = "Tagesschau\r\nNachrichten\r\nThemen des Tages & Wetter\r\n";
    const QByteArray nhttpd2006 =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nCache-Control: no-cache\r\n\r\n";
    // %1 is filled in per row on a copy, as replace() changes the array it is called on; for the
    // 52 bytes of epg the header says Content-Length: 52.
    const QByteArray yhttpd = "HTTP/1.1 200 OK\r\nServer: yhttpd\r\nContent-Type: text/plain\r\n"
                              "Content-Length: %1\r\nCache-Control: no-cache\r\n"
                              "Connection: close\r\n\r\n";
    QTest::newRow("nhttpd to mid-2006, known event")
        << plainHeader + epg << QString::fromLatin1(epg);
    // For HTTP the second header is already body. GetPage must drop it as well, so that only
    // "error" is left.
    QTest::newRow("nhttpd to mid-2006, unknown event: header again and error")
        << plainHeader + plainHeader + "error"
        << "error";
    QTest::newRow("nhttpd from mid-2006, unknown event: header again and error")
        << nhttpd2006 + nhttpd2006 + "error"
        << "error";
    QTest::newRow("yhttpd, known event")
        << QByteArray(yhttpd).replace("%1", QByteArray::number(epg.size())) + epg
        << QString::fromLatin1(epg);
    QTest::newRow("yhttpd, unknown event: empty body")
        << QByteArray(yhttpd).replace("%1", "0") << "";
}

void TestHttpGetter::epgAnswerOfEachFirmware()
{
    // QFETCH reads the current row of the test function that is running, so the shared body sees
    // this function's table.
    returnsBodyExactly();
}

void TestHttpGetter::returnsBodyExactly()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, body);
    // Asked anew for each row with the port the server is about to take, as the port itself is
    // fixed.
    const QString address = freeLoopbackAddress({port});
    LoopbackServer server(address, port, answer);
    QVERIFY(server.isListening());

    QCOMPARE(HttpGetter::instance().GetPage(urlOf(address, "/control/info")), body);
}

void TestHttpGetter::escapesWhatCannotStandInAUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("requestTarget");

    // Only the blanks are escaped; the exclamation mark may stand in a URL.
    QTest::newRow("greeting") << "/control/message?popup=Streamingserver bereit!"
                              << QByteArray("/control/message?popup=Streamingserver%20bereit!");
    QTest::newRow("old farewell") << "/control/popup=Streamingserver wurde beendet!"
                                  << QByteArray(
                                         "/control/popup=Streamingserver%20wurde%20beendet!");
    // The %20 already there must not become %2520.
    QTest::newRow("valid characters and escapes stay")
        << "/control/epg?eventid=309903955495366031&x=%20(a)+b;c,d'e*f$g@h:i~j"
        << QByteArray("/control/epg?eventid=309903955495366031&x=%20(a)+b;c,d'e*f$g@h:i~j");
    // The ä is sent as its two UTF-8 bytes, C3 A4. An unescaped # would start a fragment, which is
    // not sent to a server, and a bare CR LF would end the request line early.
    QTest::newRow("others from UTF-8")
        << QString::fromUtf8("/p?t=ä\"<>\\^`{|}#\r\n")
        << QByteArray("/p?t=%C3%A4%22%3C%3E%5C%5E%60%7B%7C%7D%23%0D%0A");
}

void TestHttpGetter::escapesWhatCannotStandInAUrl()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, requestTarget);
    const QString address = freeLoopbackAddress({port});
    LoopbackServer server(address, port, plainHeader + "ok");
    QVERIFY(server.isListening());

    QCOMPARE(HttpGetter::instance().GetPage(urlOf(address, path)), QStringLiteral("ok"));
    // Read only after GetPage has returned, when the request has surely reached the server. Its
    // first line shows the target as sent.
    const QByteArray request = server.request();
    QCOMPARE(request.left(request.indexOf("\r\n")), "GET " + requestTarget + " HTTP/1.1");
}

void TestHttpGetter::bodySizeIsBounded_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qsizetype>("bodySize");
    QTest::addColumn<bool>("accepted");

    // The limit itself is still accepted; one byte more is refused, with or without a header.
    const qsizetype limit = HttpGetter::MaxBodySize;
    QTest::newRow("exactly 1 MiB") << plainHeader << limit << true;
    QTest::newRow("one byte more") << plainHeader << limit + 1 << false;
    QTest::newRow("one byte more, header-less") << QByteArray() << limit + 1 << false;
    // 4194304 is 4 * 1048576, so the announced length matches the body the row sends.
    QTest::newRow("announced length over the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4194304\r\n\r\n") << 4 * limit << false;
}

void TestHttpGetter::bodySizeIsBounded()
{
    QFETCH(QByteArray, header);
    QFETCH(qsizetype, bodySize);
    QFETCH(bool, accepted);
    const QString address = freeLoopbackAddress({port});
    LoopbackServer server(address, port, header + QByteArray(bodySize, 'x'));
    QVERIFY(server.isListening());

    try {
        const QString body = HttpGetter::instance().GetPage(urlOf(address, "/control/info"));
        // Reaching this line means that GetPage returned, which is right only for an accepted row;
        // a refused one must land in the handler below.
        QVERIFY(accepted);
        // Each x decodes to one character, so the text has as many characters as the body had
        // bytes.
        QCOMPARE(body.size(), bodySize);
    } catch (const ComError& error) {
        QVERIFY2(!accepted, qPrintable(error.description()));
        QCOMPARE(error.number(), HttpGetter::ErrBodyTooLarge);
    }
}

void TestHttpGetter::failuresAreErrorResults_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("listening");
    // QtTest checks a row's values against the column types, so the column has to be of the error
    // constants' own type, long.
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("reason");

    // No server is started for this row, so its answer is never used.
    QTest::newRow("refused") << QByteArray() << false << HttpGetter::ErrRequestFailed
                             << "Verbindung abgelehnt (ECONNREFUSED)";
    // The page that comes with the 404 is not handed back; the status alone makes the failure.
    QTest::newRow("not found") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nerror") << true
                               << HttpGetter::ErrHttpStatus << "Seite nicht vorhanden (HTTP 404)";
    QTest::newRow("not implemented")
        << QByteArray("HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n") << true
        << HttpGetter::ErrHttpStatus << "Fehler im Receiver (HTTP 501)";
    QTest::newRow("authentication required")
        << QByteArray("HTTP/1.0 401 Unauthorized\r\n\r\n") << true << HttpGetter::ErrHttpStatus
        << "Zugriff verweigert (HTTP 401)";
}

// Error results name the URL and say in German what went wrong.
void TestHttpGetter::failuresAreErrorResults()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, listening);
    QFETCH(long, number);
    QFETCH(QString, reason);
    const QString address = freeLoopbackAddress({port});
    // Held by pointer so that it can be missing: in the "refused" row nothing listens at the
    // address.
    std::unique_ptr<LoopbackServer> server;
    if (listening)
        server = std::make_unique<LoopbackServer>(address, port, answer);

    const QString url = urlOf(address, "/control/info?httpdversion");
    try {
        HttpGetter::instance().GetPage(url);
        // Reached only when GetPage returns a page although the row expects a ComError.
        QFAIL("no error result");
    } catch (const ComError& error) {
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), url + ": " + reason);
    }
}

void TestHttpGetter::silentReceiverTimesOut_data()
{
    QTest::addColumn<std::int32_t>("timeoutMs");
    QTest::addColumn<qint64>("boundMs");

    // A time-out of 0 stands for the default, so the request must end after
    // DefaultRequestTimeoutMs.
    QTest::newRow("default bound") << 0 << qint64(HttpGetter::DefaultRequestTimeoutMs);
    QTest::newRow("bound given") << 300 << qint64(300);
}

void TestHttpGetter::silentReceiverTimesOut()
{
    QFETCH(std::int32_t, timeoutMs);
    QFETCH(qint64, boundMs);
    const QString address = freeLoopbackAddress({port});
    // The delay of 60000 ms keeps the server silent, so the request can end only by its own
    // time-out.
    LoopbackServer server(address, port, plainHeader + "late", 60000);
    QVERIFY(server.isListening());

    QElapsedTimer clock;
    clock.start();
    try {
        HttpGetter::instance().GetPage(urlOf(address, "/control/info"), timeoutMs);
        QFAIL("no error result");
    } catch (const ComError& error) {
        QCOMPARE(error.number(), HttpGetter::ErrRequestFailed);
        // German only: libcurl's English explanation goes to the log.
        QVERIFY2(error.description().endsWith(QString::fromUtf8(": Zeitüberschreitung")),
                 qPrintable(error.description()));
    }
    // The bound ended the request, long before the server would have answered.
    QVERIFY2(clock.elapsed() >= boundMs - 100, qPrintable(QString::number(clock.elapsed())));
    // For the 300 ms row an end between 200 and 10299 ms passes: 100 ms of slack below, and 10 s
    // above for a busy machine.
    QVERIFY2(clock.elapsed() < boundMs + 10000, qPrintable(QString::number(clock.elapsed())));
}

// Runs the tests under a QCoreApplication, without a GUI. The .moc file has to be included after
// the class because its Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpGetter)
#include "TestHttpGetter.moc"
