/*
 * Checks the pieces a stream capture is built from, one at a time and with no network: part file
 * names, the request made from address and PIDs, packet resynchronisation, timestamp placing and
 * the assembly of PES units. Input bytes are built in memory by the helpers at the top, so the
 * expected result of each test follows from numbers in the same test. The name, request, resync
 * and timestamp tests are driven by tables of rows. The assembler tests feed payloads in stream
 * order instead, since what a call returns depends on the calls before it.
 */
#include "StreamBytes.h"

#include "ZedBasicObjects/ComError.h"
#include "components/HarvexEngine/CaptureRequest.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "components/HarvexEngine/PesAssembler.h"
#include "components/HarvexEngine/TimestampLine.h"
#include "components/HarvexEngine/TsResync.h"

#include <QTest>

#include <cstring>
#include <optional>

namespace {

// PTS and DTS are 33-bit counters, so after Wrap - 1 the next value is 0.
constexpr std::int64_t Wrap = std::int64_t{1} << 33;

// 188-byte packets numbered in their payload, with `garbage` bytes before packet `garbageBefore`.
QByteArray packets(int count, int garbageBefore, int garbage)
{
    // No byte but the first of a packet may equal 0x47, or the resync could lock on to it. The
    // garbage byte 0x5A keeps to that, and so do the numbers as long as count stays below 72,
    // since 0x47 is 71.
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        if (i == garbageBefore)
            stream.append(QByteArray(garbage, char(0x5A)));
        QByteArray packet(188, char(0));
        packet[0] = char(0x47);
        packet[1] = char(0x01);
        packet[4] = char(i);
        stream.append(packet);
    }
    return stream;
}

// Keeps the number each delivered packet carries in its first payload byte, so that a lost,
// doubled or reordered packet shows up in the list.
struct Collector : TsResync::PacketSink
{
    QList<int> numbers;
    void packet(TsPacket packet) override { numbers.append(packet.bytes()[4]); }
};

// A PES start with PTS (and DTS when given) followed by `payload`, in one TS payload.
QByteArray pesStart(std::int64_t pts, const QByteArray& payload, int pesLength = 0)
{
    // A length of 0 leaves the PES open-ended, as the standard allows for video in a transport
    // stream. Only a later start then tells that the unit is over.
    return StreamBytes::pesHeader(0xE0, pts, {}, pesLength) + payload;
}

// Hands one packet's payload to the assembler. What comes back is the unit that this payload
// brought to its end, not the one it belongs to, so most calls in the tests expect nothing.
std::optional<PesAssembler::Unit> feed(PesAssembler& assembler, const QByteArray& payload,
                                       bool unitStart, bool lost = false)
{
    return assembler.push(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                          static_cast<int>(payload.size()), unitStart, lost);
}

} // namespace

class TestCaptureParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a _data slot first and then calls the slot of the same name once for each row
    // it added.
    void partPaths_data();
    void partPaths();
    void requests_data();
    void requests();
    void refusedRequests_data();
    void refusedRequests();
    void resyncInPiecesOfAnySize_data();
    void resyncInPiecesOfAnySize();
    void timestampsStayOnOneLine_data();
    void timestampsStayOnOneLine();
    void unitsJoinPesWithoutTimestamp();
    void lostPacketDropsTheUnit();
    void reusedBuffersHoldOnlyTheirUnit();
};

void TestCaptureParts::partPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("expected");

    // The number goes in front of the extension, padded to two digits.
    QTest::newRow("first") << "/grab/Film (Kanal) (27Dez2000 2015).m2p" << 1
                           << "/grab/Film (Kanal) (27Dez2000 2015)[01].m2p";
    QTest::newRow("twelfth") << "/grab/a.m2p" << 12 << "/grab/a[12].m2p";
    // Only a dot in the file name counts as the start of an extension. Splitting at the last dot
    // of the whole path would give "/gr[02].ab/name".
    QTest::newRow("dot in the folder") << "/gr.ab/name" << 2 << "/gr.ab/name[02]";
}

void TestCaptureParts::partPaths()
{
    QFETCH(QString, path);
    QFETCH(int, part);
    QFETCH(QString, expected);
    QCOMPARE(HarvexCapture::partPath(path, part), expected);
}

void TestCaptureParts::requests_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("videoPid");
    QTest::addColumn<QString>("audioPids");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("request");

    // PIDs come in as decimal and go out as four hex digits: 101 is 0065 and 102 is 0066.
    QTest::newRow("one audio PID")
        << "192.168.0.10" << 101 << "102"
        << "192.168.0.10" << QByteArray("GET /0065,0066 HTTP/1.0\r\n\r\n");
    // Extra blanks between the PIDs are skipped and the second 256 is dropped, so three PIDs
    // follow in the order they were given, the video PID first.
    QTest::newRow("several, web port given")
        << "dbox:8080" << 255 << " 256  4095 256"
        << "dbox" << QByteArray("GET /00ff,0100,0fff HTTP/1.0\r\n\r\n");
    QTest::newRow("video alone") << "dbox" << 101 << ""
                                 << "dbox" << QByteArray("GET /0065 HTTP/1.0\r\n\r\n");
    // A video PID of 0 means no video and is left out of the request instead of being sent as
    // 0000.
    QTest::newRow("radio") << "dbox" << 0 << "102"
                           << "dbox" << QByteArray("GET /0066 HTTP/1.0\r\n\r\n");
}

void TestCaptureParts::requests()
{
    QFETCH(QString, address);
    QFETCH(int, videoPid);
    QFETCH(QString, audioPids);
    QFETCH(QString, host);
    QFETCH(QByteArray, request);

    const CaptureRequest parsed = CaptureRequest::parse(address, videoPid, Variant(audioPids), {});
    QCOMPARE(parsed.host, host);
    QCOMPARE(parsed.endpoint(), host + ":31339"); // a port given is the web interface's

    QCOMPARE(parsed.httpRequest(), request);
}

void TestCaptureParts::refusedRequests_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("videoPid");
    QTest::addColumn<Variant>("audioPids");
    QTest::addColumn<long>("error");

    // A blank address counts as none. The rows expect error 5 for a value that cannot be used and
    // 13 for an argument of the wrong kind.
    QTest::newRow("no address") << " " << 101 << Variant("102") << 5L;
    QTest::newRow("bad port") << "dbox:http" << 101 << Variant("102") << 5L;
    // 8191 is 0x1FFF, the PID of null packets, and so the first value above the range.
    QTest::newRow("PID beyond 0x1FFE") << "dbox" << 8191 << Variant("102") << 5L;
    QTest::newRow("audio PID not decimal") << "dbox" << 101 << Variant("0x66") << 5L;
    QTest::newRow("audio PIDs not text") << "dbox" << 101 << Variant(ObjectRef()) << 13L;
    // Video PID 0 and an empty audio list are each accepted when the other side names a PID;
    // together they leave nothing to ask for.
    QTest::newRow("nothing to record") << "dbox" << 0 << Variant("") << 5L;
}

void TestCaptureParts::refusedRequests()
{
    QFETCH(QString, address);
    QFETCH(int, videoPid);
    QFETCH(Variant, audioPids);
    QFETCH(long, error);
    try {
        CaptureRequest::parse(address, videoPid, audioPids, {});
        // QFAIL records the failure and returns from the slot, so an accepted request never
        // reaches the comparison in the handler.
        QFAIL("accepted");
    } catch (const ComError& refused) {
        QCOMPARE(refused.number(), error);
    }
}

void TestCaptureParts::resyncInPiecesOfAnySize_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("garbage");

    // The sizes cover pieces smaller than a packet, exactly one packet, one byte more so that the
    // cut drifts through the packets, and one larger than the whole stream, which is at most 40 *
    // 188 + 1000 = 8520 bytes.
    for (int piece : {1, 7, 188, 189, 1448, 65536}) {
        QTest::addRow("pieces of %d, clean", piece) << piece << 0;
        // 1000 bytes are more than five packets' worth, while the 5 bytes of the next row shift
        // the packet grid by less than one packet.
        QTest::addRow("pieces of %d, 1000 bytes of garbage", piece) << piece << 1000;
        QTest::addRow("pieces of %d, 5 bytes of garbage", piece) << piece << 5;
    }
}

void TestCaptureParts::resyncInPiecesOfAnySize()
{
    QFETCH(int, piece);
    QFETCH(int, garbage);

    const QByteArray stream = packets(40, 20, garbage);
    TsResync resync;
    Collector collector;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        const qsizetype size = std::min<qsizetype>(piece, stream.size() - at);
        // The bytes go straight into the resync's own buffer. Room is asked for anew in every
        // round, and commit then says how much of it was filled.
        std::memcpy(resync.space().data(), stream.constData() + at, size);
        resync.commit(size, collector);
    }
    QList<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.append(i);
    // All 40 packets must be there without a final flush, including the last one, which has no
    // sync byte after it to confirm it.
    QCOMPARE(collector.numbers, expected);
    // Garbage is counted to the byte: a packet thrown away while searching for the sync would add
    // 188.
    QCOMPARE(resync.skippedBytes(), qint64(garbage));
}

void TestCaptureParts::timestampsStayOnOneLine_data()
{
    QTest::addColumn<QList<qint64>>("in");
    QTest::addColumn<QList<qint64>>("out"); // -1: refused

    const qint64 start = 90000; // the first unit sits one second into the recording
    QTest::newRow("steady") << QList<qint64>{5000, 8600, 12200}
                            << QList<qint64>{start, start + 3600, start + 7200};
    // From Wrap - 3600 to 0 is a step of 3600 once the difference is taken modulo 2^33, so the
    // output runs on evenly.
    QTest::newRow("across the 33-bit wrap")
        << QList<qint64>{Wrap - 3600, 0, 3600} << QList<qint64>{start, start + 3600, start + 7200};
    // Refused units do not move the line: 12200 is measured from 8600, the last one placed, and
    // lands 3600 after it.
    QTest::newRow("repeat and small step back refused")
        << QList<qint64>{5000, 8600, 8600, 5000, 12200}
        << QList<qint64>{start, start + 3600, -1, -1, start + 7200};
    // A step back of 902600 ticks, about ten seconds, is taken as a new clock and not as a late
    // unit. The unit is placed 3600 ticks after the one before, whereas the step back of 3600 in
    // the row above is refused.
    QTest::newRow("broadcaster's clock jumps back")
        << QList<qint64>{900000, 903600, 1000} << QList<qint64>{start, start + 3600, start + 7200};
    // An hour ahead is also taken as a new clock and closed up to 3600 ticks.
    QTest::newRow("broadcaster's clock jumps far ahead")
        << QList<qint64>{1000, 4600, 1000 + 3600 * 90000LL}
        << QList<qint64>{start, start + 3600, start + 7200};
    // 30 seconds are 2700000 ticks. A jump of that size counts as time really missed and is kept.
    QTest::newRow("a gap after a reconnection stays")
        << QList<qint64>{1000, 4600, 4600 + 30 * 90000}
        << QList<qint64>{start, start + 3600, start + 3600 + 30 * 90000};
}

void TestCaptureParts::timestampsStayOnOneLine()
{
    QFETCH(QList<qint64>, in);
    QFETCH(QList<qint64>, out);

    std::optional<std::int64_t> origin;
    TimestampLine line(origin);
    for (qsizetype i = 0; i < in.size(); ++i) {
        std::int64_t dts = in[i];
        // For Wrap - 3600 this gives 3600, a PTS numerically below its DTS. It must still come out
        // 7200 after it.
        std::int64_t pts = (in[i] + 7200) % Wrap; // a picture shown two frames later
        // place rewrites both values when it accepts the unit, hence the fresh copies of the input
        // in each round.
        const bool placed = line.place(pts, dts);
        QCOMPARE(placed, out[i] >= 0);
        if (placed) {
            QCOMPARE(dts, out[i]);
            QCOMPARE(pts, out[i] + 7200);
        }
    }
}

void TestCaptureParts::unitsJoinPesWithoutTimestamp()
{
    // A large picture split into a PES with PTS and one without is handed out as one unit.
    PesAssembler assembler;
    QVERIFY(!feed(assembler, pesStart(1000, "AAAA"), true));
    QVERIFY(!feed(assembler, "BBBB", false));
    // The length is given because the literal contains zero bytes. Its flags announce neither PTS
    // nor DTS and a header without further fields, so CCCC continues the picture begun with PTS
    // 1000.
    QVERIFY(!feed(assembler, QByteArray("\x00\x00\x01\xE0\x00\x00\x80\x00\x00", 9) + "CCCC", true));
    const auto unit = feed(assembler, pesStart(4600, "DDDD"), true);
    QVERIFY(unit);
    QCOMPARE(unit->payload, QByteArray("AAAABBBBCCCC"));
    QCOMPARE(unit->pts, 1000);
    QVERIFY(!unit->afterLoss);
    // The last unit of a stream goes out at the end only when its PES length says it is whole.
    QVERIFY(!assembler.takeComplete());
}

void TestCaptureParts::lostPacketDropsTheUnit()
{
    PesAssembler assembler;
    QVERIFY(!feed(assembler, pesStart(1000, "AAAA"), true));
    // The loss is reported with BBBB, which spoils the unit AAAA had begun. That is why the next
    // start returns nothing.
    QVERIFY(!feed(assembler, "BBBB", false, true));
    // The PES length counts what follows the length field: 3 bytes of flags and header length, 5
    // of PTS and 8 of payload, CCCC and DDDD. With both fed the unit is known to be whole and can
    // be taken without another start.
    QVERIFY(!feed(assembler, pesStart(4600, "CCCC", 3 + 5 + 8), true));
    QVERIFY(!feed(assembler, "DDDD", false));
    const auto last = assembler.takeComplete();
    QVERIFY(last);
    QCOMPARE(last->payload, QByteArray("CCCCDDDD"));
    // The gap is marked on the first unit that comes out after it, as the damaged one is never
    // seen.
    QVERIFY(last->afterLoss);
}

void TestCaptureParts::reusedBuffersHoldOnlyTheirUnit()
{
    // A buffer handed back after a long unit is filled anew: nothing of its past shows in the
    // shorter units that follow.
    PesAssembler assembler;
    QVERIFY(!feed(assembler, pesStart(1000, QByteArray(3000, 'A')), true));
    auto first = feed(assembler, pesStart(4600, "BB"), true);
    QVERIFY(first);
    QCOMPARE(first->payload, QByteArray(3000, 'A'));
    // Moving the payload out gives its storage back to the assembler, so first must not be read
    // after this. BB is already held inside the assembler at this point.
    assembler.recycle(std::move(first->payload));
    QVERIFY(!feed(assembler, "CC", false));
    const auto second = feed(assembler, pesStart(8200, "DD"), true);
    QVERIFY(second);
    QCOMPARE(second->payload, QByteArray("BBCC"));
    QVERIFY(!feed(assembler, QByteArray(2000, 'E'), false));
    const auto third = feed(assembler, pesStart(11800, "FF"), true);
    QVERIFY(third);
    // 2002 bytes are fewer than the 3000 of the first unit, so a buffer that kept its old length
    // would show a tail of A here.
    QCOMPARE(third->payload, QByteArray("DD") + QByteArray(2000, 'E'));
}

// Runs the tests without a GUI application. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCaptureParts)
#include "TestCaptureParts.moc"
