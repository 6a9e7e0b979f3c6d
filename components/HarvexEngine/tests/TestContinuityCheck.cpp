/*
 * Builds transport stream packets from short counter notations, runs them through one
 * ContinuityCheck per row and compares the results as a string of letters. packetOf makes the
 * packet and letterOf names the result. The order of the steps matters, because each packet is
 * judged against those before it.
 */
#include "StreamBytes.h"

#include "components/HarvexEngine/ContinuityCheck.h"

#include <QTest>

// One packet of a PID: its counter, "-" for one without payload, "!" for one whose adaptation
// field announces a discontinuity.
using Steps = QStringList;

class TestContinuityCheck : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

namespace {

QByteArray packetOf(const QString& step)
{
    StreamBytes::Packet spec;
    // Both marks are stripped before the conversion, so "9!" and "9-" each give counter 9.
    spec.counter = QString(step).remove('-').remove('!').toInt();
    spec.payload = !step.contains('-');
    if (step.contains('!')) {
        // A length of one byte holds just the flags, whose top bit is the discontinuity indicator.
        spec.adaptationLength = 1;
        spec.adaptationFlags = 0x80;
    }
    return StreamBytes::tsPacket(spec);
}

char letterOf(ContinuityCheck::Result result)
{
    switch (result) {
    case ContinuityCheck::Result::InSequence:
        return 'k';
    case ContinuityCheck::Result::Duplicate:
        return 'd';
    case ContinuityCheck::Result::Lost:
        return 'L';
    case ContinuityCheck::Result::NoPayload:
        return '-';
    }
    return '?';
}

} // namespace

void TestContinuityCheck::verdicts_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("verdicts"); // k in sequence, d duplicate, L lost, - no payload

    QTest::newRow("a PID's first packet, any counter") << Steps{"9", "10", "11"} << "kkk";
    QTest::newRow("wrap from 15 to 0") << Steps{"14", "15", "0", "1"} << "kkkk";
    QTest::newRow("one duplicate allowed") << Steps{"3", "4", "4", "5"} << "kkdk";
    // Only one repeat is tolerated, so the third 4 counts as a loss. The 5 after it is in sequence
    // again, as the counter is still 4.
    QTest::newRow("a second duplicate is a loss") << Steps{"3", "4", "4", "4", "5"} << "kkdLk";
    QTest::newRow("a duplicate after the next one again")
        << Steps{"3", "3", "4", "4", "5"} << "kdkdk";
    // A loss is reported once: 7 becomes the new reference, so 8 follows it normally.
    QTest::newRow("a jump is a loss") << Steps{"3", "4", "7", "8"} << "kkLk";
    QTest::newRow("going back is a loss") << Steps{"3", "4", "2", "3"} << "kkLk";
    QTest::newRow("announced discontinuity") << Steps{"3", "4", "9!", "10"} << "kkkk";
    // A packet without payload neither advances nor replaces the remembered counter. The 9 between
    // 4 and 5 is ignored, and 5 still follows 4.
    QTest::newRow("no payload: the counter stays") << Steps{"3", "3-", "4", "9-", "5"} << "k-k-k";
    QTest::newRow("no payload first") << Steps{"7-", "2", "3"} << "-kk";
}

void TestContinuityCheck::verdicts()
{
    QFETCH(Steps, steps);
    QFETCH(QString, verdicts);

    // A new checker for each row keeps the first packet without a predecessor, which is why any
    // counter is accepted there.
    ContinuityCheck check;
    QString found;
    for (const QString& step : steps) {
        const QByteArray packet = packetOf(step);
        found += letterOf(check.check(TsPacket(StreamBytes::bytesOf(packet))));
    }
    QCOMPARE(found, verdicts);
}

QTEST_GUILESS_MAIN(TestContinuityCheck)
#include "TestContinuityCheck.moc"
