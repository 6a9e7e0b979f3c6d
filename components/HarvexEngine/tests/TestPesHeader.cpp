/*
 * Checks what PesHeader::parse reads from PES headers built by pesHeader, and which ones it
 * refuses. The accepted rows give the expected lengths and timestamps, and are parsed with payload
 * bytes behind the header. The refused rows cut a good header short, patch one byte of it or give
 * it a PES length too small for its own fields.
 */
#include "StreamBytes.h"

#include "components/HarvexEngine/PesHeader.h"

#include <QTest>

using StreamBytes::pesHeader;

class TestPesHeader : public QObject
{
    Q_OBJECT

private slots:
    void variants_data();
    void variants();
    void refused_data();
    void refused();
};

namespace {

constexpr qint64 Largest = (qint64{1} << 33) - 1;

// Takes the array by value, so the caller's header stays whole for the next row.
QByteArray withByte(QByteArray data, int at, int value)
{
    data[at] = char(value);
    return data;
}

} // namespace

void TestPesHeader::variants_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("headerLength");
    QTest::addColumn<qint64>("payloadLength");
    QTest::addColumn<bool>("hasPts");
    QTest::addColumn<qint64>("pts");
    QTest::addColumn<qint64>("dts");

    // The PES length of 108 covers 3 fixed bytes, 5 of PTS and 100 of payload; the header is 9 + 5
    // = 14 bytes long.
    QTest::newRow("PTS only: the DTS is the PTS")
        << pesHeader(0xC0, 123456789, {}, 3 + 5 + 100) << 14 << 100LL << true << 123456789LL
        << 123456789LL;
    // Without a PES length the payload length is -1, which keeps it apart from an empty payload of
    // 0.
    QTest::newRow("PTS and DTS") << pesHeader(0xE0, 93600, 90000) << 19 << -1LL << true << 93600LL
                                 << 90000LL;
    QTest::newRow("33-bit timestamps")
        << pesHeader(0xE0, Largest, Largest - 1) << 19 << -1LL << true << Largest << Largest - 1;
    QTest::newRow("no timestamps")
        << pesHeader(0xBD, {}, {}, 3 + 50) << 9 << 50LL << false << 0LL << 0LL;
    QTest::newRow("stuffing after the PTS")
        << pesHeader(0xC0, 4500, {}, 3 + 5 + 6 + 10, 6) << 20 << 10LL << true << 4500LL << 4500LL;
    QTest::newRow("header fills the PES")
        << pesHeader(0xC0, 4500, {}, 3 + 5) << 14 << 0LL << true << 4500LL << 4500LL;
}

void TestPesHeader::variants()
{
    QFETCH(QByteArray, data);
    QFETCH(int, headerLength);
    QFETCH(qint64, payloadLength);
    QFETCH(bool, hasPts);
    QFETCH(qint64, pts);
    QFETCH(qint64, dts);

    data += QByteArray(20, char(0x55)); // payload follows
    PesHeader header;
    QVERIFY(header.parse(StreamBytes::bytesOf(data), int(data.size())));
    QCOMPARE(header.streamId, int(uchar(data[3])));
    QCOMPARE(header.headerLength, headerLength);
    QCOMPARE(header.payloadLength, payloadLength);
    QCOMPARE(header.hasPts, hasPts);
    QCOMPARE(header.pts, pts);
    QCOMPARE(header.dts, dts);
}

void TestPesHeader::refused_data()
{
    QTest::addColumn<QByteArray>("data");

    const QByteArray withPts = pesHeader(0xC0, 4500);
    QTest::newRow("shorter than the fixed part") << withPts.left(8);
    QTest::newRow("cut inside the PTS") << withPts.left(12);
    // The whole header is 9 + 5 + 10 = 24 bytes, so 20 end inside the stuffing.
    QTest::newRow("cut inside the stuffing") << pesHeader(0xC0, 4500, {}, 0, 10).left(20);
    QTest::newRow("no start code") << withByte(withPts, 2, 0x02);
    QTest::newRow("MPEG-1 syntax") << withByte(withPts, 6, 0x0F);
    // 0x40 sets the DTS flag without the PTS flag.
    QTest::newRow("forbidden timestamp flags") << withByte(withPts, 7, 0x40);
    // The PTS needs 5 bytes, and the header data length now says 4.
    QTest::newRow("PTS longer than the header data") << withByte(withPts, 8, 4);
    QTest::newRow("PTS and DTS in room for one") << withByte(pesHeader(0xE0, 9, 8), 8, 5);
    // One byte short was once taken for a PES without a length.
    QTest::newRow("PES one byte shorter than its header") << pesHeader(0xC0, 4500, {}, 3 + 4);
    QTest::newRow("PES shorter than its header") << pesHeader(0xC0, 4500, {}, 3);
}

void TestPesHeader::refused()
{
    QFETCH(QByteArray, data);

    PesHeader header;
    QVERIFY(!header.parse(StreamBytes::bytesOf(data), int(data.size())));
}

QTEST_GUILESS_MAIN(TestPesHeader)
#include "TestPesHeader.moc"
