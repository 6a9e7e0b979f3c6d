/*
 * Tests beginsPicture() and isOneWholePicture() on small hand-made MPEG-2 video streams. The
 * helpers build headers and slices as byte strings, the rows join them in good and bad orders, and
 * one test function asks both questions of each row. A row that begins a picture but is not one
 * whole picture shows that the second answer needs more than the first.
 */
#include "components/HarvexEngine/WholePicture.h"

#include <QTest>

namespace {

// Picture headers, built as an encoder writes them; structure 3 is a frame, 1 and 2 fields.
QByteArray sequenceHeader()
{
    // The lengths are given because the data contains zero bytes, at which a plain C string would
    // end. 12 bytes of sequence header are followed by 8 of group header.
    return QByteArray("\x00\x00\x01\xB3\x16\x01\x20\x13\xFF\xFF\xE0\x18"
                      "\x00\x00\x01\xB8\x00\x08\x00\x00",
                      20);
}

QByteArray pictureHeader(int structure = 3)
{
    // The structure sits in the low two bits of the extension's third byte after its code: 3 gives
    // 0xF3, 1 gives 0xF1.
    return QByteArray("\x00\x00\x01\x00\x00\x10\xFF\xF8", 8) +
           QByteArray("\x00\x00\x01\xB5\x8F\xFF", 6).append(char(0xF0 | structure)).append('\x80');
}

// A slice whose data holds what is no start code: 00 00 02, lone 01 bytes, zero runs.
QByteArray slice(int row)
{
    // The row is the last byte of the start code, so it has to be from 0x01 to 0xAF to make a
    // slice. With 70 rounds of 9 bytes a slice is 4 + 630 = 634 bytes long.
    QByteArray data("\x00\x00\x01", 3);
    data.append(char(row));
    for (int i = 0; i < 70; ++i)
        data.append("\x55\x01\x00\x00\x02\x01\x00\x01\x2A", 9);
    return data;
}

QByteArray slices()
{
    // 0xAF is the highest slice start code, the edge of the range that counts as picture data.
    return slice(1) + slice(2) + slice(0xAF);
}

const QByteArray Picture = sequenceHeader() + pictureHeader() + slices();

} // namespace

class TestWholePicture : public QObject
{
    Q_OBJECT

private slots:
    void tellsOneWholePicture_data();
    void tellsOneWholePicture();
};

void TestWholePicture::tellsOneWholePicture_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("begins");
    QTest::addColumn<bool>("whole");

    QTest::newRow("with sequence header") << Picture << true << true;
    QTest::newRow("picture alone") << pictureHeader() + slices() << true << true;
    // Zero bytes may follow the last slice as stuffing and do not start anything new.
    QTest::newRow("zero stuffing at the end") << Picture + QByteArray(6, '\0') << true << true;
    QTest::newRow("headers only") << sequenceHeader() + pictureHeader() << true << false;
    QTest::newRow("two pictures") << Picture + pictureHeader() + slices() << true << false;
    // No second picture is there yet, but a header after the slices already belongs to what comes
    // next.
    QTest::newRow("second picture's headers at the end")
        << Picture + sequenceHeader() << true << false;
    QTest::newRow("user data after the slices")
        << Picture + QByteArray("\x00\x00\x01\xB2\x47\x41", 6) << true << false;
    QTest::newRow("sequence end") << Picture + QByteArray("\x00\x00\x01\xB7", 4) << true << false;
    // A field is half a frame, so it begins a picture without being a whole one.
    QTest::newRow("top field") << pictureHeader(1) + slices() << true << false;
    QTest::newRow("bottom field") << pictureHeader(2) + slices() << true << false;
    // A complete picture follows, but the data opens with slices whose headers are gone.
    QTest::newRow("tail of a picture") << slices() + pictureHeader() + slices() << false << false;
    QTest::newRow("data before the first start code")
        << QByteArray("\x12", 1) + Picture << false << false;
    // A start code prefix without the byte that says what it starts.
    QTest::newRow("too short") << QByteArray("\x00\x00\x01", 3) << false << false;
    // The data is searched in blocks: a second picture is found wherever it starts in a block.
    for (int offset = 0; offset < 40; ++offset) {
        // 40 successive offsets put the second start code at every position of a block of up to 40
        // bytes, also across the border of two blocks. The filler 0x55 cannot be part of a start
        // code.
        QTest::addRow("second picture after %d more bytes", offset)
            << Picture + QByteArray(offset, char(0x55)) + pictureHeader() + slices() << true
            << false;
    }
}

void TestWholePicture::tellsOneWholePicture()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, begins);
    QFETCH(bool, whole);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    QCOMPARE(beginsPicture(bytes, std::size_t(data.size())), begins);
    QCOMPARE(isOneWholePicture(bytes, std::size_t(data.size())), whole);
}

QTEST_GUILESS_MAIN(TestWholePicture)
#include "TestWholePicture.moc"
