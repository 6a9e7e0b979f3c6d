/*
 * Checks how a stream's codec is found, from the first bytes of its PES payload or from stream
 * type and descriptors in a PMT, and whether a payload is a random access point. The table rows
 * give short byte strings to codecOfPes, codecOfPmtEntry, languageOfPmtEntry and randomAccess. The
 * last two tests make PAT and PMT sections, cut them into packets and read them back with
 * SectionReader, which gives a section only once its packets are complete and its CRC is right.
 */
#include "components/HarvexEngine/PsiTables.h"
#include "components/HarvexEngine/RandomAccessPoint.h"
#include "components/HarvexEngine/StreamCodecGuess.h"

#include <QTest>

namespace {

// Points into the array's own buffer, so the array has to outlive the pointer and stay unchanged
// meanwhile.
const std::uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

// fromHex skips characters that are no hex digits, so a space inside a literal changes nothing.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Lets QtTest hold the enums in data columns; it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TsCodec)
Q_DECLARE_METATYPE(RandomAccess)

class TestStreamIdentification : public QObject
{
    Q_OBJECT

private slots:
    void codecFromPes_data();
    void codecFromPes();
    void codecFromPmt_data();
    void codecFromPmt();
    void randomAccessPoints_data();
    void randomAccessPoints();
    void madeTablesReadBack();
    void sectionsAcrossPackets();
};

void TestStreamIdentification::codecFromPes_data()
{
    QTest::addColumn<int>("streamId");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<TsCodec>("codec");

    QTest::newRow("MPEG-2 sequence header")
        << 0xE0 << hex("000001b3140f0023") << TsCodec::Mpeg2Video;
    QTest::newRow("MPEG-2 picture") << 0xE0 << hex("0000010000080000") << TsCodec::Mpeg2Video;
    // The low five bits of the byte after the start code are the NAL unit type: 0x09 gives 9, a
    // delimiter, and 0x67 in the next row gives 7, an SPS.
    QTest::newRow("H.264 access unit delimiter")
        << 0xE0 << hex("0000000109f000000167") << TsCodec::H264;
    QTest::newRow("H.264 SPS first") << 0xE0 << hex("00000001674d4028") << TsCodec::H264;
    // HEVC keeps the type in bits 6..1: 0x46 gives 35 and 0x40 gives 32. Read as H.264, 0x46 would
    // be type 6, so the two readings have to be told apart.
    QTest::newRow("HEVC access unit delimiter") << 0xE0 << hex("00000001460150") << TsCodec::Hevc;
    QTest::newRow("HEVC VPS") << 0xE0 << hex("0000000140010c01") << TsCodec::Hevc;
    QTest::newRow("video without a start code") << 0xE0 << hex("12345678") << TsCodec::Unknown;
    QTest::newRow("MPEG audio layer II") << 0xC0 << hex("fffd8404") << TsCodec::MpegAudio;
    // ADTS shares the sync bits of MPEG audio; the two layer bits decide, 00 here and 10 for layer
    // II in the row above.
    QTest::newRow("AAC in ADTS") << 0xC0 << hex("fff15080") << TsCodec::AacAdts;
    QTest::newRow("AAC in LATM") << 0xC0 << hex("56e11e20") << TsCodec::AacLatm;
    // bsid is the upper five bits of the sixth byte: 0x40 gives 8, and 0x80 in the next row gives
    // 16.
    QTest::newRow("AC3 (bsid 8)") << 0xBD << hex("0b77aabb1c40") << TsCodec::Ac3;
    QTest::newRow("E-AC3 (bsid 16)") << 0xBD << hex("0b7701ff3f80") << TsCodec::Eac3;
    QTest::newRow("teletext") << 0xBD << hex("10022cff") << TsCodec::Teletext;
    QTest::newRow("DVB subtitles") << 0xBD << hex("20000f10") << TsCodec::DvbSubtitle;
    QTest::newRow("padding stream") << 0xBE << hex("ffffffff") << TsCodec::Unknown;
}

void TestStreamIdentification::codecFromPes()
{
    QFETCH(int, streamId);
    QFETCH(QByteArray, payload);
    QFETCH(TsCodec, codec);
    QCOMPARE(codecOfPes(streamId, bytes(payload), int(payload.size())), codec);
}

void TestStreamIdentification::codecFromPmt_data()
{
    QTest::addColumn<int>("streamType");
    QTest::addColumn<QByteArray>("descriptors");
    QTest::addColumn<TsCodec>("codec");
    QTest::addColumn<QString>("language");

    QTest::newRow("MPEG-2 video") << 0x02 << QByteArray() << TsCodec::Mpeg2Video << "";
    QTest::newRow("H.264") << 0x1B << QByteArray() << TsCodec::H264 << "";
    QTest::newRow("HEVC") << 0x24 << QByteArray() << TsCodec::Hevc << "";
    QTest::newRow("MPEG audio, German")
        << 0x04 << hex("0a0464657500") << TsCodec::MpegAudio << "deu";
    QTest::newRow("AAC ADTS") << 0x0F << QByteArray() << TsCodec::AacAdts << "";
    QTest::newRow("AAC LATM") << 0x11 << QByteArray() << TsCodec::AacLatm << "";
    // Stream type 0x06 is private data, so the codec comes from a descriptor; the AC3 one, tag
    // 0x6A, is found only by stepping over the 6 bytes of the language descriptor.
    QTest::newRow("AC3 after a language")
        << 0x06 << hex("0a04656e67006a0100") << TsCodec::Ac3 << "eng";
    QTest::newRow("E-AC3") << 0x06 << hex("7a0100") << TsCodec::Eac3 << "";
    QTest::newRow("teletext with its language")
        << 0x06 << hex("560564657509 00").replace(" ", "") << TsCodec::Teletext << "deu";
    QTest::newRow("DVB subtitles")
        << 0x06 << hex("590866726110000100 01") << TsCodec::DvbSubtitle << "fra";
    QTest::newRow("private data without descriptors")
        << 0x06 << QByteArray() << TsCodec::Unknown << "";
    // The descriptor claims 5 bytes and none follow, so its tag must not count and nothing past
    // the end may be read.
    QTest::newRow("a descriptor longer than the entry")
        << 0x06 << hex("6a05") << TsCodec::Unknown << "";
}

void TestStreamIdentification::codecFromPmt()
{
    QFETCH(int, streamType);
    QFETCH(QByteArray, descriptors);
    QFETCH(TsCodec, codec);
    QFETCH(QString, language);
    QCOMPARE(codecOfPmtEntry(streamType, bytes(descriptors), int(descriptors.size())), codec);
    QCOMPARE(languageOfPmtEntry(bytes(descriptors), int(descriptors.size())), language);
}

void TestStreamIdentification::randomAccessPoints_data()
{
    QTest::addColumn<TsCodec>("codec");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<RandomAccess>("verdict");

    // MPEG-2: picture_coding_type in bits 5..3 of the second byte after the picture start code.
    QTest::newRow("MPEG-2 sequence header, GOP, I-picture")
        << TsCodec::Mpeg2Video << hex("000001b3aaaaaaaa000001b8000000000000010000080000")
        << RandomAccess::Yes;
    QTest::newRow("MPEG-2 I-picture without sequence header")
        << TsCodec::Mpeg2Video << hex("0000010000080000") << RandomAccess::No;
    QTest::newRow("MPEG-2 sequence header, P-picture")
        << TsCodec::Mpeg2Video << hex("000001b3aaaaaaaa0000010000100000") << RandomAccess::No;
    // The picture that would settle it has not come yet, so the answer is to wait for more data
    // rather than No.
    QTest::newRow("MPEG-2 sequence header only so far")
        << TsCodec::Mpeg2Video << hex("000001b3aaaaaaaa") << RandomAccess::NeedMore;
    QTest::newRow("H.264 AUD, SPS, PPS, IDR")
        << TsCodec::H264 << hex("0000000109f00000000167aa0000000168bb0000000165888400")
        << RandomAccess::Yes;
    QTest::newRow("H.264 IDR without PPS")
        << TsCodec::H264 << hex("00000001674d0000000165888400") << RandomAccess::No;
    QTest::newRow("H.264 non-IDR slice")
        << TsCodec::H264 << hex("0000000109300000000141e00000") << RandomAccess::No;
    // 0x41 is a plain slice of type 1; the recovery point SEI before it (NAL type 6, payload type
    // 6) makes it an entry point.
    QTest::newRow("H.264 recovery point, SPS, PPS, slice") << TsCodec::H264
                                                           << hex("00000001060601048000000001"
                                                                  "67aa0000000168bb0000000141e000")
                                                           << RandomAccess::Yes;
    QTest::newRow("H.264 SPS and PPS so far")
        << TsCodec::H264 << hex("0000000167aa0000000168bb") << RandomAccess::NeedMore;
    // Types 32, 33, 34 and 19, each the first byte shifted right by one: 0x26 gives 19, an IDR
    // picture.
    QTest::newRow("HEVC VPS, SPS, PPS, IDR")
        << TsCodec::Hevc << hex("0000000140010c0000000142010100000001440101000000012601af00")
        << RandomAccess::Yes;
    QTest::newRow("HEVC CRA without VPS")
        << TsCodec::Hevc << hex("00000001420101000000014401010000000128 01af00").replace(" ", "")
        << RandomAccess::No;
    QTest::newRow("HEVC trailing picture")
        << TsCodec::Hevc << hex("000000010201d000") << RandomAccess::No;
}

void TestStreamIdentification::randomAccessPoints()
{
    QFETCH(TsCodec, codec);
    QFETCH(QByteArray, payload);
    QFETCH(RandomAccess, verdict);
    QCOMPARE(randomAccess(codec, payload), verdict);
}

// A PMT made for a receiver without one lists each stream with the type and descriptors by which
// it is identified again, and its CRC holds.
void TestStreamIdentification::madeTablesReadBack()
{
    const QList<TsStream> streams{
        {0x65, TsCodec::H264, ""},        {0x66, TsCodec::Ac3, "deu"},
        {0x67, TsCodec::AacAdts, "eng"},  {0x68, TsCodec::Eac3, ""},
        {0x69, TsCodec::Teletext, "deu"}, {0x6A, TsCodec::DvbSubtitle, "deu"}};
    // packets() moves the caller's counter on as it numbers the packets; 14 to 15 shows that the
    // section fitted into one.
    int counter = 14;
    const QByteArray packets =
        PsiTables::packets(PsiTables::makePmt(7, 3, 0x65, streams), 0x1FF0, counter);
    QCOMPARE(packets.size() % 188, 0);
    QCOMPARE(counter, 15);
    PsiTables::SectionReader reader;
    const auto section = reader.push(TsPacket(bytes(packets)));
    QVERIFY(section);
    const auto pmt = PsiTables::readPmt(*section);
    QVERIFY(pmt);
    QCOMPARE(pmt->programNumber, 7);
    QCOMPARE(pmt->version, 3);
    QCOMPARE(pmt->pcrPid, 0x65);
    QCOMPARE(pmt->streams, streams);

    int patCounter = 0;
    // A PAT travels on PID 0; it has to lead from programme 7 to the PMT's PID.
    const QByteArray pat = PsiTables::packets(PsiTables::makePat(7, 0x1FF0, 0), 0, patCounter);
    PsiTables::SectionReader patReader;
    const auto patSection = patReader.push(TsPacket(bytes(pat)));
    QVERIFY(patSection);
    const QList<PsiTables::PatEntry> entries = PsiTables::readPat(*patSection);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].programNumber, 7);
    QCOMPARE(entries[0].pmtPid, 0x1FF0);
}

// A section longer than one packet is read once its last packet came; a broken CRC is no section.
void TestStreamIdentification::sectionsAcrossPackets()
{
    QList<TsStream> streams;
    for (int pid = 0x100; pid < 0x100 + 12; ++pid)
        streams.append({pid, TsCodec::DvbSubtitle, "deu"});
    int counter = 0;
    QByteArray packets =
        PsiTables::packets(PsiTables::makePmt(1, 0, 0x100, streams), 0x20, counter);
    QVERIFY(packets.size() > 188);
    PsiTables::SectionReader reader;
    // The first 188 bytes hold only the beginning, so no section may come out yet.
    QVERIFY(!reader.push(TsPacket(bytes(packets))));
    const auto section = reader.push(TsPacket(bytes(packets) + 188));
    QVERIFY(section);
    QCOMPARE(PsiTables::readPmt(*section)->streams.size(), 12);

    // Flips one bit past the section's length field (bytes 6 and 7), so the section still ends
    // where it did and the CRC gives the damage away.
    packets[20] = char(packets[20] ^ 1);
    PsiTables::SectionReader broken;
    broken.push(TsPacket(bytes(packets)));
    QVERIFY(!broken.push(TsPacket(bytes(packets) + 188)));
}

QTEST_GUILESS_MAIN(TestStreamIdentification)
#include "TestStreamIdentification.moc"
