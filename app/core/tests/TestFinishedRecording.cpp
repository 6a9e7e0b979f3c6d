/*
 * Checks that a recording's German summary line is reduced to the counters that are not zero, and
 * that a summary without faults, or none at all, gives an empty text.
 */
#include "app/core/recording/FinishedRecording.h"

#include <QTest>

class TestFinishedRecording : public QObject
{
    Q_OBJECT

private slots:
    // The capture's summary line, as it ends a recording's log.
    void faultsOfSummary_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("faults");
        const QString start = "Aufnahme beendet: 0:15:02, 512,0 MB in 1 Datei. ";
        QTest::newRow("clean") << start + "Kontinuitätsfehler: 0, Datenmüll: 0 Bytes, "
                                          "Verbindungsabbrüche: 0"
                               << QString();
        // The zero counter stands between the two others, so leaving it out must also leave a
        // single comma between them.
        QTest::newRow("some")
            << start + "Kontinuitätsfehler: 3, Datenmüll: 0 Bytes, Verbindungsabbrüche: 1"
            << "Kontinuitätsfehler: 3, Verbindungsabbrüche: 1";
        QTest::newRow("garbage") << start + "Kontinuitätsfehler: 0, Datenmüll: 1880 Bytes, "
                                            "Verbindungsabbrüche: 0"
                                 << "Datenmüll: 1880 Bytes";
        QTest::newRow("no summary") << QString() << QString();
    }
    void faultsOfSummary()
    {
        QFETCH(QString, summary);
        QFETCH(QString, faults);
        // The leading :: is needed: within the class the plain name means this slot, which takes
        // no arguments.
        QCOMPARE(::faultsOfSummary(summary), faults);
    }
};

QTEST_GUILESS_MAIN(TestFinishedRecording)
#include "TestFinishedRecording.moc"
