/*
 * Feeds PidSilenceWatch one packet count a second and compares the messages it sends with the
 * expected list. Silence is measured on the stream's clock from the last rise of the count, and
 * told once when it reaches 5 s; the next rise brings one message of return. The message of
 * silence names the time of day of that last rise, not the time at which the silence was noticed.
 * A second PID with steady data runs through the same watch.
 */
#include "components/HarvexEngine/PidSilenceWatch.h"
#include "components/HarvexEngine/ReportSink.h"

#include <QStringList>
#include <QTest>

namespace {

class MessageList : public ReportSink
{
public:
    void message(const QString& text) override { messages.append(text); }
    QStringList messages;
};

} // namespace

class TestPidSilenceWatch : public QObject
{
    Q_OBJECT

private slots:
    void tellsSilenceAndReturnOnce_data();
    void tellsSilenceAndReturnOnce();
};

void TestPidSilenceWatch::tellsSilenceAndReturnOnce_data()
{
    // One observation a second, from 20:15:00 on: the packets seen so far, and the stream's clock
    // (seconds during which the stream delivered anything).
    QTest::addColumn<QList<qint64>>("packets");
    QTest::addColumn<QList<qint64>>("streamSeconds");
    QTest::addColumn<QStringList>("messages");

    const QString silent = QStringLiteral("Keine Daten mehr auf PID 0x0065 seit %1");
    const QString back = QStringLiteral("Wieder Daten auf PID 0x0065");
    QTest::newRow("steady") << QList<qint64>{5, 9, 14, 20, 21, 30, 31, 40}
                            << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7} << QStringList{};
    // The last rise is at second 1 and the clock reads 5 at the last unchanged count: 4 s, one
    // short of a message.
    QTest::newRow("4 s without data") << QList<qint64>{5, 9, 9, 9, 9, 9, 12}
                                      << QList<qint64>{0, 1, 2, 3, 4, 5, 6} << QStringList{};
    QTest::newRow("5 s without data, told once")
        << QList<qint64>{5, 9, 9, 9, 9, 9, 9, 9, 9} << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8}
        << QStringList{silent.arg("20:15:01")};
    QTest::newRow("silent and back")
        << QList<qint64>{5, 9, 9, 9, 9, 9, 9, 9, 10, 11}
        << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << QStringList{silent.arg("20:15:01"), back};
    // First silent from 0 to 5, back at 6; the last rise at 7 starts a new count, which reaches 5
    // s at 12.
    QTest::newRow("silent twice") << QList<qint64>{5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 7, 7, 7}
                                  << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                  << QStringList{silent.arg("20:15:00"), back,
                                                 silent.arg("20:15:07")};
    // A PID that never sent is left to the recording start.
    QTest::newRow("never sent") << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0}
                                << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7} << QStringList{};
    QTest::newRow("late start, then silent")
        << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3}
        << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
        << QStringList{silent.arg("20:15:07")};
    // While the whole stream is interrupted, its own messages tell it; the PID is not silent.
    QTest::newRow("stream interrupted")
        << QList<qint64>{5, 9, 9, 9, 9, 9, 9, 9, 9, 12}
        << QList<qint64>{0, 1, 2, 2, 2, 2, 2, 2, 2, 3} << QStringList{};
}

void TestPidSilenceWatch::tellsSilenceAndReturnOnce()
{
    QFETCH(QList<qint64>, packets);
    QFETCH(QList<qint64>, streamSeconds);
    QFETCH(QStringList, messages);

    // Declared before the watch that is given it, so it is destroyed after it.
    MessageList reports;
    PidSilenceWatch watch(reports);
    const QTime start(20, 15);
    for (qsizetype second = 0; second < packets.size(); ++second) {
        // The clock goes in as milliseconds. In the interrupted row it stands at 2000 while the
        // time of day runs on, so only 1 s passes after the rise at 1000 and nothing is told.
        watch.observe(0x65, packets[second], streamSeconds[second] * 1000,
                      start.addSecs(int(second)));
        // Another PID with steady data does not disturb it.
        watch.observe(0x66, second + 1, streamSeconds[second] * 1000, start.addSecs(int(second)));
    }
    QCOMPARE(reports.messages, messages);
}

QTEST_GUILESS_MAIN(TestPidSilenceWatch)
#include "TestPidSilenceWatch.moc"
