/*
 * Runs a StreamServer on a loopback address, fetches a stream from it over a plain TCP socket and
 * checks the bytes packet by packet. Each test sets the options, starts the server, calls
 * receive() with a raw HTTP request, cuts off the expected header and walks the 188-byte packets
 * behind it. Covered are continuity over the loop seam, real-time pacing, the PAT and PMT, the
 * choice of PIDs, and a PMT that changes while the stream runs.
 */
#include "tools/dboxsim/stream/StreamServer.h"
#include "tools/dboxsim/stream/TsPacket.h"
#include "tools/dboxsim/support/FreeLoopback.h"
#include "tools/dboxsim/support/StreamInspection.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <limits>
#include <map>
#include <set>

using namespace StreamInspection;

namespace {

// Everything a client gets for `request` within `msecs` (or until the server closes, or
// `maxBytes` came); `midway` runs once half-way.
QByteArray receive(const QString& address, const QByteArray& request, int msecs,
                   qsizetype maxBytes = std::numeric_limits<qsizetype>::max(),
                   std::function<void()> midway = {})
{
    QTcpSocket socket;
    // The port is fixed, so servers are told apart by their address alone.
    socket.connectToHost(address, 31339);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    // `maxBytes` only stops the loop and does not trim: the last readAll() may bring the result
    // above it.
    while (clock.elapsed() < msecs && socket.state() == QAbstractSocket::ConnectedState &&
           data.size() < maxBytes) {
        // The short wait lets the time limit and `midway` be checked about every 50 ms even when
        // no data comes.
        socket.waitForReadyRead(50);
        data += socket.readAll();
        // std::exchange empties `midway` before it runs, so later rounds skip it. It does not run
        // at all if the loop ends before half of `msecs` has passed.
        if (midway && clock.elapsed() >= msecs / 2)
            std::exchange(midway, {})();
    }
    // Bytes that arrived together with the close are still in the socket's buffer and are part of
    // the stream's end.
    return data + socket.readAll();
}

// The first packet follows the blank line directly, so cutting Header.size() bytes puts the rest
// on a packet boundary.
const QByteArray Header("HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n");

// An HD channel as today's receivers send it; small pictures keep the encoding short.
StreamServerOptions hdChannel(const QString& address)
{
    using AudioCodec = StreamServerOptions::AudioCodec;
    StreamServerOptions options;
    options.address = QHostAddress(address);
    options.videoCodec = StreamServerOptions::VideoCodec::H264;
    options.width = 320;
    options.height = 180;
    options.videoPid = 6110;
    options.audioTracks = {{6122, AudioCodec::Ac3}, {6123, AudioCodec::Aac}};
    options.teletextPid = 6130;
    options.subtitlePid = 6131;
    // The keys are the PIDs of the tracks above, so changing a PID means changing it here too.
    options.languages = {{6122, "deu"}, {6123, "eng"}, {6130, "deu"}, {6131, "deu"}};
    // The requests with "id=" end in these four hex digits, 2b66.
    options.serviceId = 0x2b66;
    options.pmtPid = 6100;
    return options;
}

// What a client gets for `request` from two seconds of the HD channel, sent as fast as it reads;
// empty when the server does not start.
QByteArray twoSecondsOfHdChannel(const QByteArray& request)
{
    const QString address = freeLoopbackAddress();
    StreamServerOptions options = hdChannel(address);
    options.asFastAsPossible = true;
    options.streamSeconds = 2;
    StreamServer server(options);
    if (!server.start()) {
        qWarning() << server.errorString();
        return {};
    }
    // The server closes after its two seconds of stream, so the 20 s are only an upper limit. A
    // failed connection gives an empty result as well, which the callers notice by the missing
    // header.
    return receive(address, request, 20000);
}

} // namespace

class TestStreamServer : public QObject
{
    Q_OBJECT

private slots:
    void sendsRequestedPidsContinuouslyAcrossLoops_data();
    void sendsRequestedPidsContinuouslyAcrossLoops();
    void pacesAtTheStreamsOwnRate();
    void servesTheChannelWithItsTables();
    void sendsADbox2OnlyTheRequestedPids_data();
    void sendsADbox2OnlyTheRequestedPids();
    void gainsAnAudioPidInANewPmtVersion_data();
    void gainsAnAudioPidInANewPmtVersion();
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

    // An endless stream never closes by itself, so the client has to stop at a byte count.
    constexpr qsizetype EndlessBytes = 4 * 1024 * 1024;
    QElapsedTimer clock;
    clock.start();
    const QByteArray data =
        receive(address, "GET /0065 HTTP/1.0\r\n\r\n", 20000,
                streamSeconds > 0 ? std::numeric_limits<qsizetype>::max() : EndlessBytes);
    // Taken before the packets are examined, so that the checks below do not count as streaming
    // time.
    const double elapsedSeconds = clock.elapsed() / 1000.0;
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());
    // Only a bounded stream has to end on a whole packet. The endless one is cut wherever the
    // client stopped, and the loop below ignores the incomplete tail.
    if (streamSeconds > 0)
        QCOMPARE(stream.size() % TsPacket::Size, 0);
    int lastCounter = -1;
    std::int64_t lastDts = -1;
    int pictures = 0;
    for (qsizetype at = 0; at + TsPacket::Size <= stream.size(); at += TsPacket::Size) {
        const auto* packet = reinterpret_cast<const std::uint8_t*>(stream.constData() + at);
        QCOMPARE(packet[0], TsPacket::SyncByte);
        QCOMPARE(TsPacket::pid(packet), 0x65);
        // The counter advances only on packets with payload; one with just an adaptation field
        // would break the sequence. The mask lets 15 be followed by 0.
        if (TsPacket::hasPayload(packet)) {
            const int counter = packet[3] & 0x0F;
            QVERIFY(lastCounter < 0 || counter == ((lastCounter + 1) & 0x0F));
            lastCounter = counter;
        }
        const TsPacket::TimeFields fields = TsPacket::timeFields(packet);
        if (fields.pts < 0)
            continue;
        // The DTS gives the decoding order, which rises evenly even where pictures are shown in
        // another order. A packet with a PTS alone has the same value for both.
        const std::int64_t dts =
            TsPacket::readTimestamp(packet + (fields.dts >= 0 ? fields.dts : fields.pts));
        // 25 pictures a second are 90000 / 25 = 3600 ticks apart. A loop of 432000 ticks holds 120
        // of them, so the step from the last picture of one loop to the first of the next must be
        // 3600 too.
        QVERIFY2(lastDts < 0 || dts - lastDts == 3600, qPrintable(QString::number(dts - lastDts)));
        lastDts = dts;
        ++pictures;
    }
    if (streamSeconds > 0) {
        // 12 s make 300 pictures, and 299 to 301 pass.
        QVERIFY2(qAbs(pictures - streamSeconds * 25) <= 1, qPrintable(QString::number(pictures)));
        QCOMPARE(server.finishedCount(), 1);
    } else {
        // receive() may also stop at its 20 s limit, so half of the 4 MiB is enough.
        QVERIFY2(stream.size() >= EndlessBytes / 2, qPrintable(QString::number(stream.size())));
        // The pictures must cover more than twice the time taken: after 1 s, more than 50 of them.
        QVERIFY2(
            pictures / 25.0 > 2 * elapsedSeconds,
            qPrintable(QStringLiteral("%1 pictures in %2 s").arg(pictures).arg(elapsedSeconds)));
    }
}

void TestStreamServer::pacesAtTheStreamsOwnRate()
{
    // `asFastAsPossible` keeps its default here, as the pacing itself is under test.
    StreamServerOptions options;
    const QString address = freeLoopbackAddress();
    options.address = QHostAddress(address);
    StreamServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    const QByteArray data = receive(address, "GET /0065,0066 HTTP/1.0\r\n\r\n", 3000);
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());
    // Both stay -1 without any PCR; the span is then 0 s and the check at the end fails.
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
    // Passes between 2.8 s and 3.2 s, that is 252000 to 288000 ticks of the PCR base.
    QVERIFY2(qAbs(seconds - 3) < 0.2, qPrintable(QString::number(seconds)));
}

// "GET /id=": every stream of the programme with its PAT and PMT, each with its codec, type,
// descriptors and language, the PCR on the video PID.
void TestStreamServer::servesTheChannelWithItsTables()
{
    const QByteArray data = twoSecondsOfHdChannel("GET /id=b248277500012b66 HTTP/1.1\r\n\r\n");
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());

    std::set<int> pids;
    QByteArray pat;
    for (const std::uint8_t* packet : packetsOf(stream)) {
        pids.insert(TsPacket::pid(packet));
        // The first PAT is kept whole. The check below leaves out its 8 header bytes and 4 CRC
        // bytes and looks for the entry 2b66 f7d4: the service id, then PMT PID 6100 (0x17D4) with
        // the three reserved bits above it set.
        if (TsPacket::pid(packet) == 0 && pat.isEmpty())
            pat = sectionIn(packet);
        if (TsPacket::timeFields(packet).pcr >= 0)
            QCOMPARE(TsPacket::pid(packet), 6110);
    }
    // Equal sets mean that no stream is missing and that no other PID, such as one for null
    // packets, is sent.
    QCOMPARE(pids, (std::set<int>{0, 6100, 6110, 6122, 6123, 6130, 6131}));
    // The PAT names this programme's PMT among others.
    QVERIFY2(pat.mid(8, pat.size() - 12).contains(QByteArray::fromHex("2b66f7d4")),
             pat.toHex().constData());

    const QList<ProgramMap> maps = programMaps(stream, 6100);
    QVERIFY(!maps.isEmpty());
    QCOMPARE(maps.first().pcrPid, 6110);
    struct Expected
    {
        int pid;
        int streamType;
        int descriptorTag; // -1: none needed
        // Codec and language joined by a comma; the video has no language, so its text ends at the
        // comma.
        QString probed;
    };
    // AC3, teletext and subtitles share stream type 0x06, so only the descriptor tells them apart
    // in the PMT.
    const Expected expected[] = {
        {6110, 0x1B, -1, "h264,"},
        {6122, 0x06, 0x6A, "ac3,deu"},
        {6123, 0x0F, 0x0A, "aac,eng"},
        {6130, 0x06, 0x56, "dvb_teletext,deu"},
        {6131, 0x06, 0x59, "dvb_subtitle,deu"},
    };
    const std::map<int, QString> probed = probeStreams(stream);
    for (const Expected& each : expected) {
        const MappedStream& mapped = maps.first().streams.at(each.pid);
        QCOMPARE(mapped.streamType, each.streamType);
        QVERIFY(each.descriptorTag < 0 || mapped.descriptorTags.count(each.descriptorTag));
        // A stream the probe did not find compares as an empty string, so the test reports a
        // mismatch instead of at() throwing.
        QCOMPARE(probed.count(each.pid) ? probed.at(each.pid) : QString(), each.probed);
    }
    // The loop looks only at the expected PIDs; the size catches an extra entry in the PMT.
    QCOMPARE(maps.first().streams.size(), std::size(expected));
}

void TestStreamServer::sendsADbox2OnlyTheRequestedPids_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<int>>("pids");

    // The request lists the PIDs in hex: 17de is 6110, 17ea is 6122 and 17eb is 6123.
    QTest::newRow("video and audio")
        << QByteArray("GET /17de,17ea,17eb HTTP/1.0\r\n\r\n") << QList<int>{6110, 6122, 6123};
    QTest::newRow("teletext and subtitles")
        << QByteArray("GET /17f2,17f3 HTTP/1.0\r\n\r\n") << QList<int>{6130, 6131};
}

// The dBox2's form: the PIDs asked for, no PAT or PMT, from an HD programme too.
void TestStreamServer::sendsADbox2OnlyTheRequestedPids()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<int>, pids);
    const QByteArray data = twoSecondsOfHdChannel(request);
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());
    std::set<int> received;
    for (const std::uint8_t* packet : packetsOf(stream))
        received.insert(TsPacket::pid(packet));
    // The comparison fails for a missing PID as well as for an extra one, such as 0 for the PAT or
    // 6100 for the PMT.
    QCOMPARE(received, std::set<int>(pids.begin(), pids.end()));
}

void TestStreamServer::gainsAnAudioPidInANewPmtVersion_data()
{
    QTest::addColumn<bool>("onCommand");

    QTest::newRow("after 1.5 s of stream") << false;
    QTest::newRow("on command") << true;
}

// The PMT lists the added audio in a new version, announced before the audio's first packet.
void TestStreamServer::gainsAnAudioPidInANewPmtVersion()
{
    QFETCH(bool, onCommand);
    const QString address = freeLoopbackAddress();
    StreamServerOptions options = hdChannel(address);
    constexpr int AddedPid = 6124;
    options.addedAudioTrack = {AddedPid, StreamServerOptions::AudioCodec::Ac3};
    options.languages[AddedPid] = "fra";
    // The timed row changes the PMT in the middle of 3 s of stream, sent without pacing. The other
    // row runs at the normal rate and without an end, and waits for changePmt().
    if (!onCommand) {
        options.pmtChangeSeconds = 1.5;
        options.asFastAsPossible = true;
        options.streamSeconds = 3;
    }
    StreamServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // On command, the 3000 ms are the whole run and the change comes after about 1500 ms. In the
    // timed row the callback does nothing. A failing QVERIFY in it leaves only the lambda, but the
    // test still counts as failed.
    const QByteArray data = receive(address, "GET /id=b248277500012b66 HTTP/1.1\r\n\r\n", 3000,
                                    std::numeric_limits<qsizetype>::max(),
                                    [&] { QVERIFY(!onCommand || server.changePmt()); });
    QVERIFY(data.startsWith(Header));
    const QByteArray stream = data.mid(Header.size());

    // Both are indexes into `packets`, so comparing them compares the order of sending.
    qsizetype firstChanged = -1;
    qsizetype firstAdded = -1;
    int version = 0;
    const QList<const std::uint8_t*> packets = packetsOf(stream);
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const int pid = TsPacket::pid(packets[i]);
        if (pid == AddedPid && firstAdded < 0)
            firstAdded = i;
        if (pid != 6100)
            continue;
        const ProgramMap map = readProgramMap(sectionIn(packets[i]));
        // Starting from 0, the version may stay or become 1; once it is 1, a return to 0 fails.
        QVERIFY2(map.version == version || map.version == 1, qPrintable(QString::number(i)));
        version = map.version;
        // The version doubles as the expected count: version 0 must not list the added PID,
        // version 1 must list it once.
        QCOMPARE(map.streams.count(AddedPid), size_t(version));
        if (version == 1 && firstChanged < 0) {
            firstChanged = i;
            QCOMPARE(map.streams.at(AddedPid).streamType, 0x06);
            QVERIFY(map.streams.at(AddedPid).descriptorTags.count(0x6A));
        }
    }
    // -1 would mean that the PMT never changed, and 0 that the stream opened with the new version.
    QVERIFY(firstChanged > 0);
    // This also fails when the added audio never came, since `firstAdded` is then still -1.
    QVERIFY2(
        firstAdded > firstChanged,
        qPrintable(QStringLiteral("audio at %1, PMT at %2").arg(firstAdded).arg(firstChanged)));
}

QTEST_GUILESS_MAIN(TestStreamServer)
#include "TestStreamServer.moc"
