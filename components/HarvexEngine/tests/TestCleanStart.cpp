/*
 * Plays short frame sequences through a fresh CleanStart in arrival order and notes its answer to
 * each frame as one letter, so a whole row is compared as one string. The rows give picture kinds
 * and times in milliseconds, which frameOf turns into MediaUnits in 90 kHz ticks. After the last
 * frame the start time the object settled on is compared as well.
 */
#include "components/HarvexEngine/CleanStart.h"

#include <QTest>

namespace {

// One frame of a sequence: "I+"/"I" (a GOP's I-picture with a sequence header, open or closed
// GOP), "P", "B" pictures, or "A" for an audio frame of 24 ms; and its PTS in milliseconds.
struct Step
{
    QString kind;
    int ms;
};

MediaUnit frameOf(const Step& step)
{
    MediaUnit frame;
    frame.pts = step.ms * 90;
    frame.dts = frame.pts;
    const QString kind = step.kind;
    // Audio returns early with its picture info untouched, so judge learns from its second
    // argument which kind of frame it gets.
    if (kind == "A") {
        frame.ticks = 24 * 90;
        return frame;
    }
    frame.ticks = 40 * 90;
    frame.picture.type = kind.startsWith('I')   ? PictureInfo::Type::I
                         : kind.startsWith('P') ? PictureInfo::Type::P
                                                : PictureInfo::Type::B;
    frame.picture.sequenceStart = kind.startsWith('I');
    frame.picture.openGop = kind == "I+";
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestCleanStart : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

void TestCleanStart::verdicts_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("kept"); // k keep, d drop, u undecided, in order
    QTest::addColumn<int>("startMs");

    // The first P-picture goes because no I-picture came before it. The B-pictures at 40 and 80 ms
    // go because they are shown before the I-picture at 120 ms, while the one at 160 ms stays.
    QTest::newRow("open GOP: its leading B-pictures go")
        << QList<Step>{{"P", 0}, {"I+", 120}, {"B", 40}, {"B", 80}, {"P", 240}, {"B", 160}}
        << "dkddkk" << 120;
    QTest::newRow("closed GOP: its leading B-pictures stay and are shown first")
        << QList<Step>{{"I", 120}, {"B", 40}, {"B", 80}, {"P", 240}} << "kkkk" << 40;
    // The first sound is undecided because no picture has fixed the start yet. With the start at
    // 120 ms, sound at 95 ms is 25 ms early and goes; at 109 ms it is 11 ms early, less than half
    // of its 24 ms, and stays.
    QTest::newRow("sound from the first picture's time, to the nearest frame")
        << QList<Step>{{"A", 100}, {"I+", 120}, {"A", 95}, {"A", 109}, {"A", 133}} << "ukdkk"
        << 120;
}

void TestCleanStart::verdicts()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, kept);
    QFETCH(int, startMs);

    CleanStart start(true);
    QString verdicts;
    for (const Step& step : steps) {
        switch (start.judge(frameOf(step), step.kind != "A")) {
        case CleanStart::Verdict::Keep:
            verdicts += 'k';
            break;
        case CleanStart::Verdict::Drop:
            verdicts += 'd';
            break;
        case CleanStart::Verdict::Undecided:
            verdicts += 'u';
            break;
        }
    }
    QCOMPARE(verdicts, kept);
    // With no start time the value is -1, which matches no row, so the test fails instead of
    // reading an empty optional.
    QCOMPARE(start.start().value_or(-1), std::int64_t{startMs} * 90);
}

QTEST_GUILESS_MAIN(TestCleanStart)
#include "TestCleanStart.moc"
