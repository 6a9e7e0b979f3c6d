/*
 * Pins down the German texts that sum up a finished recording, character by character. Each row
 * holds a result built from plain numbers, the full summary expected for it and the shorter list
 * of faults, and one test compares both. The same summary is also put together from the balance
 * text, so the two wordings cannot drift apart.
 */
#include "components/HarvexEngine/CaptureResult.h"
#include "components/HarvexEngine/CaptureTexts.h"

#include <QTest>

// Lets a CaptureResult travel through the test table as a column value. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(CaptureResult)

class TestCaptureTexts : public QObject
{
    Q_OBJECT

private slots:
    void summaryAndFaults_data();
    void summaryAndFaults();
};

namespace {

// Builds a faultless result. Megabytes are decimal, so 512 becomes 512000000 bytes and must read
// "512,0 MB".
CaptureResult result(std::int64_t seconds, qint64 megabytes, const QStringList& files)
{
    CaptureResult made;
    made.playTicks = seconds * CaptureResult::TicksPerSecond;
    made.bytesWritten = megabytes * 1000 * 1000;
    made.files = files;
    // Two PIDs are listed with no errors: a PID being present in the map must not count as a
    // fault.
    made.continuityErrorsByPid = {{0x65, 0}, {0x66, 0}};
    return made;
}

} // namespace

void TestCaptureTexts::summaryAndFaults_data()
{
    QTest::addColumn<CaptureResult>("result");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("faults");

    // 902 seconds must read 0:15:02, and a single file takes the singular "Datei".
    const CaptureResult clean = result(15 * 60 + 2, 512, {"Film[01].m2p"});
    const QString cleanSummary =
        "Aufnahme beendet: 0:15:02, 512,0 MB in 1 Datei. "
        "Kontinuitätsfehler: 0, Datenmüll: 0 Bytes, Verbindungsabbrüche: 0";
    QTest::newRow("clean") << clean << cleanSummary << "";
    // 7261 seconds give 2:01:01, and 4100 MB are written with German grouping as 4.100,0.
    CaptureResult some = result(2 * 3600 + 61, 4100, {"Film.m2v", "Film.m2a"});
    // The texts give one figure over all PIDs, here 2 + 1 = 3.
    some.continuityErrorsByPid = {{0x65, 2}, {0x66, 1}};
    some.interruptions = 1;
    QTest::newRow("lost packets and a reconnect")
        << some
        << "Aufnahme beendet: 2:01:01, 4.100,0 MB in 2 Dateien. Kontinuitätsfehler: 3, "
           "Datenmüll: 0 Bytes, Verbindungsabbrüche: 1"
        << "Kontinuitätsfehler: 3, Verbindungsabbrüche: 1";
    CaptureResult garbage = clean;
    garbage.garbageBytes = 1880;
    // Unlike the megabytes, the byte count has no grouping: 1880, not 1.880. The fault list names
    // only figures that are not zero.
    QTest::newRow("garbage") << garbage
                             << "Aufnahme beendet: 0:15:02, 512,0 MB in 1 Datei. "
                                "Kontinuitätsfehler: 0, Datenmüll: 1880 Bytes, "
                                "Verbindungsabbrüche: 0"
                             << "Datenmüll: 1880 Bytes";
    // Dropped packets are told while recording; the summary has never counted them.
    CaptureResult transport = clean;
    transport.transportErrorPackets = 7;
    QTest::newRow("transport errors") << transport << cleanSummary << "";
    // With no files the plural is used, and an empty recording alone is not a fault.
    QTest::newRow("nothing written")
        << result(0, 0, {})
        << "Aufnahme beendet: 0:00:00, 0,0 MB in 0 Dateien. Kontinuitätsfehler: 0, Datenmüll: 0 "
           "Bytes, Verbindungsabbrüche: 0"
        << "";
}

// The summary ends every recording's log and the recent list shows the faults: both made from
// the numbers, in the form they always had.
void TestCaptureTexts::summaryAndFaults()
{
    // The fetched variable hides the helper function of the same name for the rest of this slot.
    QFETCH(CaptureResult, result);
    QFETCH(QString, summary);
    QFETCH(QString, faults);

    QCOMPARE(CaptureTexts::summary(result), summary);
    // The notification shows the same figures under its own "Aufnahme beendet".
    QCOMPARE("Aufnahme beendet: " + CaptureTexts::balance(result), summary);
    QCOMPARE(CaptureTexts::faults(result), faults);
}

QTEST_GUILESS_MAIN(TestCaptureTexts)
#include "TestCaptureTexts.moc"
