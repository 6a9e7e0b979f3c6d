#include "components/HarvexEngine/FrameSplitter.h"

#include <QTest>

namespace {

constexpr std::int64_t Mp2FrameTicks = 2160; // 1152 samples at 48 kHz

// An MPEG-1 Layer II frame, 192 kbit/s, 48 kHz: header and a silent body.
QByteArray mp2Frame(char mark)
{
    QByteArray frame("\xFF\xFD\xA4\x04", 4);
    frame.append(QByteArray(576 - 4 - 1, '\0'));
    return frame.append(mark);
}

// An MPEG-2 picture of the given coding type (1 I, 2 P, 3 B), with a slice; the first also
// with a sequence and a GOP header. With a structure (1 top field, 2 bottom, 3 frame) it has a
// picture coding extension, else it is a frame as in MPEG-1.
QByteArray picture(int codingType, bool sequenceStart, int structure = 0)
{
    QByteArray data;
    if (sequenceStart)
        data.append("\x00\x00\x01\xB3\x16\x01\x20\x13\xFF\xFF\xE0\x18"
                    "\x00\x00\x01\xB8\x00\x08\x00\x00",
                    20);
    data.append("\x00\x00\x01\x00\x00", 5).append(char(codingType << 3)).append("\xFF\xF8", 2);
    if (structure)
        data.append("\x00\x00\x01\xB5\x8F\xFF", 6).append(char(0xF0 | structure)).append('\x80');
    data.append("\x00\x00\x01\x01", 4).append(QByteArray(200, char(0x55)));
    return data;
}

struct Split
{
    explicit Split(int streamId, const QByteArray& first)
        : format(identifyStream(0x66, streamId, first).format),
          splitter(format, [this](MediaUnit& frame) {
              frames.append(frame);
              frames.last().payload.detach();
          })
    {
    }
    void push(const QByteArray& payload, std::int64_t pts, std::int64_t dts)
    {
        MediaUnit unit;
        unit.pid = 0x66;
        unit.pts = pts;
        unit.dts = dts;
        unit.payload = payload;
        splitter.push(unit);
    }
    StreamFormat format;
    FrameSplitter splitter;
    QList<MediaUnit> frames;
};

} // namespace

class TestFrameSplitter : public QObject
{
    Q_OBJECT

private slots:
    void audioFramesTakeTheTimeOfTheirPes();
    void picturesOfOnePesAreTimedInTurn();
    void picturesComeOutWholeWhateverTheirPes_data();
    void picturesComeOutWholeWhateverTheirPes();
};

void TestFrameSplitter::audioFramesTakeTheTimeOfTheirPes()
{
    // Four frames: three and the start of the fourth in the first PES, the rest in the second,
    // whose PTS (a little off the frame grid, as a broadcaster's clock may be) belongs to the
    // fifth frame, the first that starts in it.
    QByteArray frames;
    for (char mark = 'a'; mark <= 'f'; ++mark)
        frames.append(mp2Frame(mark));
    const qsizetype cut = 3 * 576 + 100;
    Split split(0xC0, frames);
    split.push(frames.left(cut), 1000, 1000);
    const std::int64_t secondPts = 1000 + 4 * Mp2FrameTicks + 7;
    split.push(frames.mid(cut), secondPts, secondPts);
    split.splitter.finish();

    const QList<std::int64_t> expected{
        1000,      1000 + Mp2FrameTicks,     1000 + 2 * Mp2FrameTicks, 1000 + 3 * Mp2FrameTicks,
        secondPts, secondPts + Mp2FrameTicks};
    QCOMPARE(split.frames.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(split.frames[i].payload, mp2Frame(char('a' + i)));
        QCOMPARE(split.frames[i].pts, expected[i]);
        QCOMPARE(split.frames[i].dts, expected[i]);
        QCOMPARE(split.frames[i].ticks, Mp2FrameTicks);
    }
}

void TestFrameSplitter::picturesOfOnePesAreTimedInTurn()
{
    // An I-picture and a B-picture in one PES (a PES without timestamp joined to it), then a
    // P-picture in the next: the B-picture is decoded a frame later and shown at once.
    const QByteArray first = picture(1, true) + picture(3, false);
    Split split(0xE0, first);
    split.push(first, 10800, 3600);
    split.push(picture(2, false), 21600, 10800);
    split.splitter.finish();

    QCOMPARE(split.frames.size(), 3);
    QCOMPARE(split.frames[0].payload, picture(1, true));
    QVERIFY(split.frames[0].picture.sequenceStart);
    QCOMPARE(split.frames[0].picture.type, PictureInfo::Type::I);
    QCOMPARE(split.frames[0].dts, 3600);
    QCOMPARE(split.frames[0].pts, 10800);
    QCOMPARE(split.frames[1].picture.type, PictureInfo::Type::B);
    QCOMPARE(split.frames[1].dts, 7200);
    QCOMPARE(split.frames[1].pts, 7200);
    QCOMPARE(split.frames[2].picture.type, PictureInfo::Type::P);
    QCOMPARE(split.frames[2].dts, 10800);
    QCOMPARE(split.frames[2].pts, 21600);
}

void TestFrameSplitter::picturesComeOutWholeWhateverTheirPes_data()
{
    // PES payloads, and the pictures that must come out of them, to the byte. Each PES is
    // stamped with the time of the first picture that starts in it, at 3600 ticks a picture.
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<QList<QByteArray>>("pictures");

    const QByteArray i = picture(1, true);
    const QByteArray p = picture(2, false);
    const QByteArray q = picture(2, false) + QByteArray(3, '\0'); // zero stuffing at its end
    const QByteArray top = picture(2, false, 1);
    const QByteArray bottom = picture(2, false, 2);
    QTest::newRow("one a PES") << QList{i, p, q, p} << QList{i, p, q, p};
    QTest::newRow("two in one PES between single ones")
        << QList{i, p + q, p, q, p} << QList{i, p, q, p, q, p};
    QTest::newRow("one split over two PES with a timestamp each")
        << QList{i, p.left(100), p.mid(100) + q, p} << QList{i, p, q, p};
    QTest::newRow("fields in PES of their own")
        << QList{i, top, bottom, p, q} << QList{i, top + bottom, p, q};
}

void TestFrameSplitter::picturesComeOutWholeWhateverTheirPes()
{
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(QList<QByteArray>, pictures);
    constexpr std::int64_t PictureTicks = 3600;
    Split split(0xE0, payloads.first());
    qsizetype fed = 0;
    qsizetype picture = 0;
    std::int64_t pictureStart = 0;
    for (const QByteArray& payload : payloads) {
        while (pictureStart < fed && picture < pictures.size())
            pictureStart += pictures[picture++].size();
        // A PES with no picture start of its own keeps a time the splitter must not use.
        const std::int64_t pts =
            pictureStart < fed + payload.size() ? (picture + 1) * PictureTicks : 1;
        split.push(payload, pts, pts);
        fed += payload.size();
    }
    split.splitter.finish();

    QCOMPARE(split.frames.size(), pictures.size());
    for (qsizetype n = 0; n < pictures.size(); ++n) {
        QCOMPARE(split.frames[n].payload, pictures[n]);
        QCOMPARE(split.frames[n].pts, (n + 1) * PictureTicks);
    }
}

QTEST_GUILESS_MAIN(TestFrameSplitter)
#include "TestFrameSplitter.moc"
