#include "FileSizeLimit.h"
#include "MediaUnits.h"

#include "components/HarvexEngine/ProgramStreamWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace MediaUnits;

class TestProgramStreamWriter : public QObject
{
    Q_OBJECT

private slots:
    void refusedHeaderStopsWriting_data();
    void refusedHeaderStopsWriting();
    void fullDiskStopsWriting();
};

void TestProgramStreamWriter::refusedHeaderStopsWriting_data()
{
    QTest::addColumn<int>("picturesBefore"); // written before a stream the muxer refuses joins

    QTest::newRow("at the start") << 0;
    QTest::newRow("when a stream joins late") << 10;
}

// An audio stream without a sample rate makes the muxer refuse its header. The writer says why
// in German, stops, keeps what it wrote, and never finishes the refused muxer.
void TestProgramStreamWriter::refusedHeaderStopsWriting()
{
    QFETCH(int, picturesBefore);

    QTemporaryDir dir;
    Messages messages;
    const QString path = dir.filePath("Film[01].m2p");
    ProgramStreamWriter writer(dir.filePath("Film.m2p"), 0, messages);
    writer.create();
    if (picturesBefore == 0) {
        writer.begin({video(), audio(0)});
    } else {
        writer.begin({video()});
        for (int n = 0; n < picturesBefore; ++n)
            writer.write(picture(n));
        writer.addStream(audio(0), 0);
    }
    writer.write(picture(picturesBefore));
    QVERIFY(writer.failed());
    const qint64 kept = QFileInfo(path).size();
    QCOMPARE(kept > 0, picturesBefore > 0);
    writer.write(picture(picturesBefore + 1));
    writer.flush();
    writer.finish();

    QCOMPARE(messages.texts.filter("Schreibfehler").size(), 1);
    QVERIFY2(messages.texts.last().startsWith(
                 "Schreibfehler in " + path +
                 ": ungültige Daten oder Zeitstempel (EINVAL). Die Datei bleibt"),
             qPrintable(messages.texts.join('\n')));
    QCOMPARE(QFileInfo(path).size(), kept);
    QCOMPARE(writer.bytesWritten(), kept);
    QCOMPARE(writer.files(), QStringList{path});
}

// Writes that fail (a file-size limit: a full disk) stop the writer once; what it says it
// wrote is what stays on disk.
void TestProgramStreamWriter::fullDiskStopsWriting()
{
    constexpr qint64 Limit = 300000;
    QTemporaryDir dir;
    Messages messages;
    const QString path = dir.filePath("Film[01].m2p");
    {
        const FileSizeLimit limit(Limit);
        QVERIFY(limit.set());
        ProgramStreamWriter writer(dir.filePath("Film.m2p"), 0, messages);
        writer.create();
        writer.begin({video()});
        for (int n = 0; n < 100 && !writer.failed(); ++n) {
            writer.write(picture(n));
            writer.flush();
        }
        QVERIFY(writer.failed());
        writer.finish();
        QCOMPARE(writer.bytesWritten(), QFileInfo(path).size());
        QCOMPARE(writer.files(), QStringList{path});
    }
    QCOMPARE(messages.texts.filter("Schreibfehler").size(), 1);
    QCOMPARE(messages.texts.last(), "Schreibfehler in " + path +
                                        ": Datei zu groß (EFBIG). Die Datei bleibt bis hierher "
                                        "gültig und wird nicht weiter beschrieben");
    QVERIFY(QFileInfo(path).size() > 0 && QFileInfo(path).size() <= Limit);
}

QTEST_GUILESS_MAIN(TestProgramStreamWriter)
#include "TestProgramStreamWriter.moc"
