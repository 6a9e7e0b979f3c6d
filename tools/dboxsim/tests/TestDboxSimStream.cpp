/*
 * Checks the HD programme that the simulator streams when set up from its command line.
 * channelStream records a stretch of the stream over TCP; that recording is read twice, once for
 * its PMT and once by ffprobe, and both must name the same PIDs. Then the console line
 * "pmt-change" is given and a second recording has to show the new PMT version with one more audio
 * stream. ffprobe has to be installed.
 */
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"
#include "tools/dboxsim/support/StreamInspection.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

using namespace StreamInspection;

namespace {

constexpr quint16 HttpPort = 8080;
constexpr quint16 StreamPort = 31339;
const QByteArray Header("HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n");

// The stream that a request for the channel brings within `msecs`, without the answer's header.
QByteArray channelStream(const QString& address, int msecs)
{
    QTcpSocket socket;
    socket.connectToHost(address, StreamPort);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET /id=b248277500012b66 HTTP/1.1\r\n\r\n");
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    // The stream has no end of its own, so time limits the reading; the short wait lets the clock
    // be looked at again even when no data comes.
    while (clock.elapsed() < msecs && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(50);
        data += socket.readAll();
    }
    if (!data.startsWith(Header))
        return {};
    // A live join starts anywhere: from the first PAT on.
    const QByteArray stream = data.mid(Header.size());
    // Start flag set and PID 0 mark the PAT. Steps of 188 hold because the packets begin right
    // behind the header.
    for (qsizetype at = 0; at + 188 <= stream.size(); at += 188) {
        if (stream.at(at + 1) == 0x40 && stream.at(at + 2) == 0)
            return stream.mid(at);
    }
    return {};
}

} // namespace

// The simulator's command line for HD channels: the codecs and languages of the audio names, the
// preset's PIDs, and the PMT change on the console.
class TestDboxSimStream : public QObject
{
    Q_OBJECT

private slots:
    void servesTheHdChannel();
};

void TestDboxSimStream::servesTheHdChannel()
{
    const QString address = freeLoopbackAddress({HttpPort, StreamPort});
    DboxSimProcess simulator(address, HttpPort);
    // 6124 is the audio that the PMT change adds, so the first map must not have it.
    QVERIFY2(simulator.start({"--hd-channel", "--stream", "--stream-size", "320x180",
                              "--pmt-added-apid", "6124=fra (AC3)", "--apid", "6122=deu (AC3)",
                              "--apid", "6123=eng (AAC)", "--apid", "6125=Deutsch"}),
             qPrintable(simulator.errorString()));

    const QByteArray before = channelStream(address, 2000);
    QList<ProgramMap> maps = programMaps(before, 6100);
    QVERIFY(!maps.isEmpty());
    QCOMPARE(maps.first().version, 0);
    QCOMPARE(maps.first().pcrPid, 6110);
    // AC3, teletext and subtitles share type 0x06; ffprobe's names below tell them apart.
    const std::map<int, int> types{{6110, 0x1B}, {6122, 0x06}, {6123, 0x0F},
                                   {6125, 0x03}, {6130, 0x06}, {6131, 0x06}};
    std::map<int, int> mapped;
    for (const auto& [pid, stream] : maps.first().streams)
        mapped[pid] = stream.streamType;
    QCOMPARE(mapped, types);
    // 6125 is named just "Deutsch", without a three-letter code, and gets no language.
    const std::map<int, QString> probed{
        {6110, "h264,"}, {6122, "ac3,deu"},          {6123, "aac,eng"},
        {6125, "mp2,"},  {6130, "dvb_teletext,deu"}, {6131, "dvb_subtitle,deu"}};
    QCOMPARE(probeStreams(before), probed);

    QVERIFY2(simulator.act("pmt-change"), qPrintable(simulator.errorString()));
    // A new connection, so its first PMT is already the changed one.
    const QByteArray after = channelStream(address, 1000);
    maps = programMaps(after, 6100);
    QVERIFY(!maps.isEmpty());
    QCOMPARE(maps.first().version, 1);
    QVERIFY(maps.first().streams.count(6124));
    QCOMPARE(maps.first().streams.at(6124).streamType, 0x06);
    const std::map<int, QString> probedAfter = probeStreams(after);
    QCOMPARE(probedAfter.count(6124) ? probedAfter.at(6124) : QString(), QStringLiteral("ac3,fra"));
}

QTEST_GUILESS_MAIN(TestDboxSimStream)
#include "TestDboxSimStream.moc"
