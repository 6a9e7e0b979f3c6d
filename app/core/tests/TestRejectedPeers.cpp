/*
 * Checks how repeated rejections are condensed into report signals: the first from an address is
 * reported at once, later ones are counted and the count is reported when the interval ends.
 */
#include "app/core/listener/RejectedPeers.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestRejectedPeers : public QObject
{
    Q_OBJECT

private slots:
    // A flood costs one line at once and one count per interval, per address.
    void floodIsCountedPerAddress()
    {
        RejectedPeers peers(300ms);
        QSignalSpy reports(&peers, &RejectedPeers::report);
        for (int i = 0; i < 37; ++i)
            peers.rejected("10.0.0.7");
        peers.rejected("10.0.0.8");
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(0).at(0).toString(),
                 "Verbindung von 10.0.0.7 abgewiesen: das ist nicht die eingestellte DBox.");
        QCOMPARE(reports.at(1).at(0).toString(),
                 "Verbindung von 10.0.0.8 abgewiesen: das ist nicht die eingestellte DBox.");

        QTRY_COMPARE(reports.size(), 3);
        QCOMPARE(reports.at(2).at(0).toString(), "Verbindungen von 10.0.0.7 abgewiesen (36×)");

        // Reporting a count does not make the address new again: this rejection is counted as 1×
        // instead of getting the full sentence.
        peers.rejected("10.0.0.7");
        QTRY_COMPARE(reports.size(), 4);
        QCOMPARE(reports.at(3).at(0).toString(), "Verbindungen von 10.0.0.7 abgewiesen (1×)");
    }

    // After a quiet interval an address is news again, and nothing is said meanwhile.
    void quietAddressStartsAfresh()
    {
        RejectedPeers peers(200ms);
        QSignalSpy reports(&peers, &RejectedPeers::report);
        peers.rejected("10.0.0.9");
        // 600 ms cover three intervals; false means that no report came in that time.
        QVERIFY(!reports.wait(600));
        peers.rejected("10.0.0.9");
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports.at(1).at(0).toString().startsWith("Verbindung von 10.0.0.9 abgewiesen:"));
    }
};

QTEST_GUILESS_MAIN(TestRejectedPeers)
#include "TestRejectedPeers.moc"
