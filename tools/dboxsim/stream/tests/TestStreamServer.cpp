#include "tools/dboxsim/stream/StreamServer.h"
#include "tools/dboxsim/stream/TsPacket.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <limits>

namespace {

// Everything a client gets for `request` within `msecs` (or until the server closes, or
// `maxBytes` came).
QByteArray receive(const QString& address, const QByteArray& request, int msecs,
                   qsizetype maxBytes = std::numeric_limits<qsizetype>::max())
{
    QTcpSocket socket;
    socket.connectToHost(address, 31339);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs && socket.state() == QAbstractSocket::ConnectedState &&
           data.size() < maxBytes) {
        socket.waitForReadyRead(50);
        data += socket.readAll();
    }
    return data + socket.readAll();
}

const QByteArray Header("HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n");

} // namespace

class TestStreamServer : public QObject
{
    Q_OBJECT

private slots:
    void sendsRequestedPidsContinuouslyAcrossLoops_data();
    void sendsRequestedPidsContinuouslyAcrossLoops();
    void pacesAtTheStreamsOwnRate();
};

void TestStreamServer::sendsRequestedPidsContinuouslyAcrossLoops_data()
{
    QTest::addColumn<double>("streamSeconds");

    QTest::newRow("ends after 12 s") << 12.0; // two and a half loops
    QTest::newRow("without end") << 0.0;
}

// As fast as the client reads: a bounded stream ends where it should, an endless one runs far
// ahead of the clock.
void TestStreamServer::sendsRequestedPidsContinuouslyAcrossLoops()
{
    QFETCH(double, streamSeconds);
    const QString address = freeLoopbackAddress();

    StreamServerOptions options;
    options.address = QHostAddress(address);
    options.asFastAsPossible = true;
    options.streamSeconds = streamSeconds;
    StreamServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    constexpr qsizetype EndlessBytes = 4 * 1024 * 1024;
    QElapsedTimer clock;
    clock.start();
    const QByteArray data =
        receive(address, "GET /0065 HTTP/1.0\r\n\r\n", 20000,
                streamSeconds > 0 ? std::numeric_limits<qsizetype>::max() : EndlessBytes);
    const double elapsedSeconds = clock.elapsed() / 1000.0;
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());
    if (streamSeconds > 0)
        QCOMPARE(stream.size() % TsPacket::Size, 0);
    int lastCounter = -1;
    std::int64_t lastDts = -1;
    int pictures = 0;
    for (qsizetype at = 0; at + TsPacket::Size <= stream.size(); at += TsPacket::Size) {
        const auto* packet = reinterpret_cast<const std::uint8_t*>(stream.constData() + at);
        QCOMPARE(packet[0], TsPacket::SyncByte);
        QCOMPARE(TsPacket::pid(packet), 0x65);
        if (TsPacket::hasPayload(packet)) {
            const int counter = packet[3] & 0x0F;
            QVERIFY(lastCounter < 0 || counter == ((lastCounter + 1) & 0x0F));
            lastCounter = counter;
        }
        const TsPacket::TimeFields fields = TsPacket::timeFields(packet);
        if (fields.pts < 0)
            continue;
        const std::int64_t dts =
            TsPacket::readTimestamp(packet + (fields.dts >= 0 ? fields.dts : fields.pts));
        QVERIFY2(lastDts < 0 || dts - lastDts == 3600, qPrintable(QString::number(dts - lastDts)));
        lastDts = dts;
        ++pictures;
    }
    if (streamSeconds > 0) {
        QVERIFY2(qAbs(pictures - streamSeconds * 25) <= 1, qPrintable(QString::number(pictures)));
        QCOMPARE(server.finishedCount(), 1);
    } else {
        QVERIFY2(stream.size() >= EndlessBytes / 2, qPrintable(QString::number(stream.size())));
        QVERIFY2(
            pictures / 25.0 > 2 * elapsedSeconds,
            qPrintable(QStringLiteral("%1 pictures in %2 s").arg(pictures).arg(elapsedSeconds)));
    }
}

void TestStreamServer::pacesAtTheStreamsOwnRate()
{
    StreamServerOptions options;
    const QString address = freeLoopbackAddress();
    options.address = QHostAddress(address);
    StreamServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    const QByteArray data = receive(address, "GET /0065,0066 HTTP/1.0\r\n\r\n", 3000);
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());
    std::int64_t firstPcr = -1;
    std::int64_t lastPcr = -1;
    for (qsizetype at = 0; at + TsPacket::Size <= stream.size(); at += TsPacket::Size) {
        const auto* packet = reinterpret_cast<const std::uint8_t*>(stream.constData() + at);
        const TsPacket::TimeFields fields = TsPacket::timeFields(packet);
        if (fields.pcr < 0)
            continue;
        lastPcr = TsPacket::readPcrBase(packet + fields.pcr);
        if (firstPcr < 0)
            firstPcr = lastPcr;
    }
    // Three seconds of wall time bring three seconds of programme, as from a receiver.
    const double seconds = (lastPcr - firstPcr) / 90000.0;
    QVERIFY2(qAbs(seconds - 3) < 0.2, qPrintable(QString::number(seconds)));
}

QTEST_GUILESS_MAIN(TestStreamServer)
#include "TestStreamServer.moc"
