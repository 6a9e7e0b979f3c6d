#include "FrameSplitter.h"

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
// with a sequence and a GOP header.
QByteArray picture(int codingType, bool sequenceStart)
{
    QByteArray data;
    if (sequenceStart)
        data.append("\x00\x00\x01\xB3\x16\x01\x20\x13\xFF\xFF\xE0\x18"
                    "\x00\x00\x01\xB8\x00\x08\x00\x00",
                    20);
    data.append("\x00\x00\x01\x00\x00", 5).append(char(codingType << 3)).append("\xFF\xF8", 2);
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

QTEST_GUILESS_MAIN(TestFrameSplitter)
#include "TestFrameSplitter.moc"
