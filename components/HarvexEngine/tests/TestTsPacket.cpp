/*
 * Checks what TsPacket reads from a transport stream packet in two ways. The table test builds
 * each packet from a Packet spec with StreamBytes::tsPacket and compares the accessors with that
 * same spec, plus a payload offset worked out by hand. The exhaustive test writes header bytes
 * straight into a buffer and checks bounds instead of values. Qt Test runs fields_data() first and
 * then fields() once for each of its rows.
 */
#include "StreamBytes.h"

#include "components/HarvexEngine/TsPacket.h"

#include <QTest>

#include <cstring>
#include <memory>

using StreamBytes::Packet;

// QTest::addColumn and QFETCH pass the spec through Qt's meta-type system, for which it is
// declared here.
Q_DECLARE_METATYPE(Packet)

class TestTsPacket : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void staysInsideThePacket();
};

void TestTsPacket::fields_data()
{
    QTest::addColumn<Packet>("spec");
    QTest::addColumn<int>("payloadOffset"); // 188: none

    QTest::newRow("payload only") << Packet{.pid = 0x1FFF, .counter = 15} << 4;
    QTest::newRow("unit start") << Packet{.pid = 0x65, .counter = 3, .unitStart = true} << 4;
    QTest::newRow("transport error") << Packet{.pid = 0x100, .transportError = true} << 4;
    // Length 0 still costs the length byte itself: 4 header bytes + 1 = 5.
    QTest::newRow("empty adaptation field") << Packet{.adaptationLength = 0} << 5;
    // 4 header bytes, the length byte and one flags byte: the payload starts at 6.
    QTest::newRow("discontinuity")
        << Packet{.counter = 7, .adaptationLength = 1, .adaptationFlags = 0x80} << 6;
    QTest::newRow("random access")
        << Packet{.unitStart = true, .adaptationLength = 7, .adaptationFlags = 0x40} << 12;
    // 4 + 1 + 183 = 188, so the field fills the packet to its last byte.
    QTest::newRow("adaptation field only")
        << Packet{.payload = false, .adaptationLength = 183, .adaptationFlags = 0xC0} << 188;
    QTest::newRow("stuffing leaves no room") << Packet{.adaptationLength = 183} << 188;
    QTest::newRow("no payload, no adaptation field") << Packet{.payload = false} << 188;
}

void TestTsPacket::fields()
{
    QFETCH(Packet, spec);
    QFETCH(int, payloadOffset);

    // TsPacket points into the buffer it is given, so this array must outlive the packet.
    const QByteArray bytes = StreamBytes::tsPacket(spec);
    const TsPacket packet(StreamBytes::bytesOf(bytes));
    QCOMPARE(packet.pid(), spec.pid);
    QCOMPARE(packet.continuityCounter(), spec.counter);
    QCOMPARE(packet.unitStart(), spec.unitStart);
    QCOMPARE(packet.transportError(), spec.transportError);
    // Compared with the header flag, not with the size: a full adaptation field can leave a
    // payload flag with no bytes behind it.
    QCOMPARE(packet.hasPayload(), spec.payload);
    QCOMPARE(packet.hasAdaptationField(), spec.adaptationLength.has_value());
    // An absent field and an empty one both report length 0; the line above tells them apart.
    QCOMPARE(packet.adaptationFieldLength(), spec.adaptationLength.value_or(0));
    QCOMPARE(packet.discontinuity(), bool(spec.adaptationFlags & 0x80));
    QCOMPARE(packet.randomAccess(), bool(spec.adaptationFlags & 0x40));
    QCOMPARE(packet.payload() - packet.bytes(), payloadOffset);
    QCOMPARE(packet.payloadSize(), 188 - payloadOffset);
}

// Every header a hostile sender may make, in a buffer of exactly 188 bytes (the sanitizer
// catches a read beyond it): the payload always lies within the packet.
void TestTsPacket::staysInsideThePacket()
{
    const auto bytes = std::make_unique<std::uint8_t[]>(TsPacket::Size);
    // The fill also sets byte 5, where the adaptation flags lie. With length 0 that byte is no
    // flags byte, and an accessor that read it all the same would report a discontinuity.
    std::memset(bytes.get(), 0xFF, TsPacket::Size);
    bytes[0] = TsPacket::SyncByte;
    for (int flags = 0; flags < 256; ++flags) {
        for (int length = 0; length < 256; ++length) {
            bytes[3] = std::uint8_t(flags);
            bytes[4] = std::uint8_t(length);
            const TsPacket packet(bytes.get());
            const int size = packet.payloadSize();
            // 184 is the packet without its 4 header bytes. A length of 255 would put the payload
            // at 4 + 1 + 255 = 260, so the offset has to be held at 188.
            QVERIFY(size >= 0 && size <= 184);
            QVERIFY(packet.payload() + size == bytes.get() + TsPacket::Size);
            QVERIFY(!packet.discontinuity() || packet.adaptationFieldLength() > 0);
        }
    }
}

QTEST_GUILESS_MAIN(TestTsPacket)
#include "TestTsPacket.moc"
