/*
 * Writes a hundred pictures and audio frames through ElementaryStreamWriter while a file-size
 * limit stands in for a full disk. The limit is large enough for all the audio but not for the
 * video, so one file fails while the other runs on. Afterwards the messages and the sizes on disk
 * are checked.
 */
#include "FileSizeLimit.h"
#include "MediaUnits.h"

#include "components/HarvexEngine/ElementaryStreamWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace MediaUnits;

class TestElementaryStreamWriter : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskStopsOneFile();
};

// The video file hits a full disk (a file-size limit); it stops once and says so, the audio
// file goes on, and the byte count is what stays on disk.
void TestElementaryStreamWriter::fullDiskStopsOneFile()
{
    constexpr qint64 Limit = 300000;
    QTemporaryDir dir;
    Messages messages;
    const QString videoPath = dir.filePath("Film.m2v");
    const QString audioPath = dir.filePath("Film.m2a");
    {
        // Declared before the writer, the limit is destroyed after it and so still holds while the
        // writer closes its files.
        const FileSizeLimit limit(Limit);
        QVERIFY(limit.set());
        ElementaryStreamWriter writer(VideoPid, videoPath, AudioPid, audioPath, messages);
        writer.create();
        writer.begin({video(), audio()});
        for (int n = 0; n < 100; ++n) {
            writer.write(picture(n));
            writer.write(audioFrame(n));
            writer.flush();
        }
        // One stopped file does not make the whole writer fail, as the audio can still be written.
        QVERIFY(!writer.failed());
        writer.finish();
        QCOMPARE(writer.bytesWritten(), QFileInfo(videoPath).size() + QFileInfo(audioPath).size());
        QCOMPARE(writer.files(), (QStringList{videoPath, audioPath}));
    }
    // Later pictures keep coming after the error, so a single message shows that the stopped file
    // is not tried again.
    QCOMPARE(messages.texts.filter("Schreibfehler").size(), 1);
    QVERIFY(messages.texts.contains("Schreibfehler in " + videoPath +
                                    ": Datei zu groß (EFBIG). Die Datei bleibt bis hierher "
                                    "gültig und wird nicht weiter beschrieben"));
    QVERIFY(QFileInfo(videoPath).size() > 0 && QFileInfo(videoPath).size() <= Limit);
    // All 100 frames of 576 bytes arrived, 57600 bytes in total and well below the limit.
    QCOMPARE(QFileInfo(audioPath).size(), 100 * 576);
}

QTEST_GUILESS_MAIN(TestElementaryStreamWriter)
#include "TestElementaryStreamWriter.moc"
