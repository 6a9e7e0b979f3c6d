#include "app/core/recording/RecentRecordings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A recording whose stream files exist in `folder`.
RecordingResult recorded(const QTemporaryDir& folder, const QString& title, int parts = 1)
{
    RecordingResult recording;
    recording.title = title;
    recording.channel = "Das Erste";
    recording.start = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
    recording.durationSeconds = 15 * 60;
    for (int part = 1; part <= parts; ++part) {
        const QString path = folder.filePath(QStringLiteral("%1[%2].m2p").arg(title).arg(part));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("\x00\x00\x01\xba", 4);
        recording.capture.files << path;
    }
    return recording;
}

QStringList titles(const QList<RecentRecordings::Entry>& entries)
{
    QStringList result;
    for (const auto& entry : entries)
        result << entry.title;
    return result;
}

} // namespace

class TestRecentRecordings : public QObject
{
    Q_OBJECT

private slots:
    // The mark comes from the capture's figures, never from its summary's words.
    void faultyFromTheFigures()
    {
        QTemporaryDir folder;
        RecentRecordings recent(folder.filePath("recent.json"));
        RecordingResult clean = recorded(folder, "Sauber");
        RecordingResult faulty = recorded(folder, "Gestoert");
        faulty.capture.garbageBytes = 188;
        QCOMPARE(recent.add(clean), QString());
        QCOMPARE(recent.add(faulty), QString());
        const QList<RecentRecordings::Entry> entries = recent.entries();
        QVERIFY(RecentRecordings::menuText(entries[0]).startsWith("⚠ Gestoert"));
        QVERIFY(RecentRecordings::menuText(entries[1]).startsWith("Sauber"));
    }

    // Ten are kept, newest first, in the file beside the registry file; a new start reads them.
    void survivesARestart()
    {
        QTemporaryDir dir;
        const QString file = RecentRecordings::fileBeside(dir.filePath("registry.ini"));
        QCOMPARE(file, dir.filePath("recent-recordings.json"));
        QStringList added;
        {
            RecentRecordings recent(file);
            for (int i = 1; i <= 12; ++i) {
                added.prepend(QStringLiteral("Folge %1").arg(i));
                QCOMPARE(recent.add(recorded(dir, added.first())), QString());
            }
        }
        RecentRecordings afterRestart(file);
        const QList<RecentRecordings::Entry> entries = afterRestart.entries();
        QCOMPARE(titles(entries), added.mid(0, 10));
        QCOMPARE(entries.first().file, dir.filePath("Folge 12[1].m2p"));
        QCOMPARE(entries.first().start, QDateTime(QDate(2026, 12, 15), QTime(20, 0)));
    }

    // A deleted recording drops out, also from the file.
    void deletedFileDisappears()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("recent-recordings.json");
        RecentRecordings recent(file);
        recent.add(recorded(dir, "Tagesschau", 3));
        recent.add(recorded(dir, "Wetter"));
        QVERIFY(QFile::remove(dir.filePath("Wetter[1].m2p")));
        QCOMPARE(titles(recent.entries()), QStringList{"Tagesschau"});
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(!stored.readAll().contains("Wetter"));
        // The first part is what opens.
        QCOMPARE(recent.entries().first().file, dir.filePath("Tagesschau[1].m2p"));
    }

    // A recording that wrote nothing has nothing to open.
    void nothingWrittenIsNotListed()
    {
        QTemporaryDir dir;
        RecentRecordings recent(dir.filePath("recent-recordings.json"));
        RecordingResult empty;
        empty.title = "Leer";
        QCOMPARE(recent.add(empty), QString());
        QVERIFY(recent.entries().isEmpty());
    }

    void menuText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("text");
        QTest::newRow("clean") << qint64(15 * 60 + 10) << QString()
                               << "Tagesschau – Das Erste, 15.12.2026 20:00, 15 min";
        QTest::newRow("long, faulty") << qint64(2 * 3600 + 5 * 60) << "Kontinuitätsfehler: 3"
                                      << "⚠ Tagesschau – Das Erste, 15.12.2026 20:00, 2:05 h";
    }
    void menuText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, faults);
        QFETCH(QString, text);
        const RecentRecordings::Entry entry{
            "Tagesschau", "Das Erste", QDateTime(QDate(2026, 12, 15), QTime(20, 0)),
            seconds,      faults,      "/x.m2p"};
        QCOMPARE(RecentRecordings::menuText(entry), text);
    }

    // A folder that cannot be written is named, with the system's reason.
    void unwritableIsSaid()
    {
        QTemporaryDir dir;
        RecentRecordings recent(dir.filePath("fehlt/recent-recordings.json"));
        QVERIFY(recent.add(recorded(dir, "Tagesschau"))
                    .startsWith("Liste der letzten Aufnahmen " +
                                dir.filePath("fehlt/recent-recordings.json") +
                                " nicht geschrieben: "));
    }
};

QTEST_GUILESS_MAIN(TestRecentRecordings)
#include "TestRecentRecordings.moc"
