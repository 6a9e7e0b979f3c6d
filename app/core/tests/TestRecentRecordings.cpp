/*
 * Checks the list of recent recordings: what add() takes in, how entries() orders, limits and
 * prunes it, where the list file lies and how an entry reads in a menu. Most tests build a
 * RecordingResult with recorded(), which creates real stream files, add it to a list kept in a
 * temporary folder and read the entries back. The stream files have to exist because an entry
 * whose recording is gone is dropped. add() reports by its return value: an empty string means
 * success, other text is the error.
 */
#include "EnvironmentVariable.h"
#include "app/core/recording/RecentRecordings.h"
#include "platform/Registry.h"

#include <QDir>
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
    // The same start for each recording, so the order the tests expect comes from the order of
    // adding and not from the time.
    recording.start = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
    recording.durationSeconds = 15 * 60;
    // Parts count from 1 and stand in brackets in the name: "Tagesschau" with 3 parts gives
    // Tagesschau[1].m2p to Tagesschau[3].m2p, listed in that order.
    for (int part = 1; part <= parts; ++part) {
        const QString path = folder.filePath(QStringLiteral("%1[%2].m2p").arg(title).arg(part));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The length is given because the data begins with zero bytes; taken as a C string it
        // would be empty and nothing would be written.
        file.write("\x00\x00\x01\xba", 4);
        recording.capture.files << path;
    }
    return recording;
}

// A file with this text, its folders made.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY leaves by a plain return, so it needs a void function, and on failure it ends this
    // helper but not the test that called it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. Since a null and an empty QByteArray compare
    // equal, a row can expect QByteArray() for a list that does not exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        // This figure is the one difference between the two recordings apart from the title, so
        // the mark can come from nothing else.
        faulty.capture.garbageBytes = 188;
        QCOMPARE(recent.add(clean), QString());
        QCOMPARE(recent.add(faulty), QString());
        const QList<RecentRecordings::Entry> entries = recent.entries();
        // The newest entry comes first, so index 0 is the faulty recording although it was added
        // second.
        QVERIFY(RecentRecordings::menuText(entries[0]).startsWith("⚠ Gestoert"));
        QVERIFY(RecentRecordings::menuText(entries[1]).startsWith("Sauber"));
    }

    // The list is state: it lives in the state folder and an older Tevox's list beside the
    // user's settings file moves there once. Any other settings file keeps its list beside it.
    // (Paths relative to a scratch folder that stands for HOME.)
    void placeOfTheList_data()
    {
        QTest::addColumn<QByteArray>("stateHome"); // null: unset
        QTest::addColumn<bool>("ownSettingsFile");
        QTest::addColumn<QByteArray>("oldList"); // null: none
        QTest::addColumn<QByteArray>("newList"); // null: none
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("listThere");
        QTest::addColumn<bool>("oldListStays");
        const QString config = ".config/Tevox/recent-recordings.json";
        const QString state = "state/Tevox/recent-recordings.json";
        QTest::newRow("old list moved") << QByteArray("state") << false << QByteArray("[1]")
                                        << QByteArray() << state << QByteArray("[1]") << false;
        // With a list in both places, the one in the state folder is kept as it is and the old one
        // stays where it was, so newer entries are not overwritten by a second move.
        QTest::newRow("moved once: the new list wins")
            << QByteArray("state") << false << QByteArray("[1]") << QByteArray("[2]") << state
            << QByteArray("[2]") << true;
        QTest::newRow("nothing yet") << QByteArray("state") << false << QByteArray() << QByteArray()
                                     << state << QByteArray() << false;
        QTest::newRow("no XDG_STATE_HOME")
            << QByteArray() << false << QByteArray("[1]") << QByteArray()
            << ".local/state/Tevox/recent-recordings.json" << QByteArray("[1]") << false;
        QTest::newRow("relative XDG_STATE_HOME is ignored")
            << QByteArray("state") << false << QByteArray() << QByteArray()
            << ".local/state/Tevox/recent-recordings.json" << QByteArray() << false;
        QTest::newRow("own settings file: beside it, nothing moved")
            << QByteArray("state") << true << QByteArray("[1]") << QByteArray()
            << "own/recent-recordings.json" << QByteArray() << true;
    }
    void placeOfTheList()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(bool, ownSettingsFile);
        QFETCH(QByteArray, oldList);
        QFETCH(QByteArray, newList);
        QFETCH(QString, file);
        QFETCH(QByteArray, listThere);
        QFETCH(bool, oldListStays);
        QTemporaryDir home;
        const QDir root(home.path());
        // The row's tag decides this: "relative" rows hand the variable "state" as it stands, the
        // others a full path below the scratch folder. Renaming that row would change what it
        // tests.
        const bool relative = QByteArray(QTest::currentDataTag()).startsWith("relative");
        // All three variables have to be set before the default path and the list's place are
        // asked for below, as both are compared with paths in the scratch folder.
        const EnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));
        const EnvironmentVariable config("XDG_CONFIG_HOME",
                                         QFile::encodeName(root.filePath(".config")));
        const EnvironmentVariable state("XDG_STATE_HOME",
                                        stateHome.isNull() || relative
                                            ? stateHome
                                            : QFile::encodeName(root.filePath(QString(stateHome))));
        const QString oldFile = root.filePath(".config/Tevox/recent-recordings.json");
        if (!oldList.isNull())
            writeFile(oldFile, oldList);
        if (!newList.isNull())
            writeFile(root.filePath("state/Tevox/recent-recordings.json"), newList);

        // The test writes no registry.ini in either case; the choice of the list's place is made
        // from the path alone.
        const QString registry =
            ownSettingsFile ? root.filePath("own/registry.ini") : Registry::defaultFilePath();
        // Confirms before anything can be moved that the default path lies in the scratch folder,
        // and that the row with its own settings file really uses a different one.
        QCOMPARE(registry == root.filePath(".config/Tevox/registry.ini"), !ownSettingsFile);
        // This call also does the move, so it has to come before the two checks of the files. No
        // list object is created in this test.
        QCOMPARE(RecentRecordings::fileFor(registry), root.filePath(file));
        QCOMPARE(contents(root.filePath(file)), listThere);
        QCOMPARE(QFileInfo::exists(oldFile), oldListStays);
    }

    // A list in a state folder not made yet is written all the same.
    void writesIntoAFolderNotMadeYet()
    {
        QTemporaryDir dir;
        RecentRecordings recent(dir.filePath("state/Tevox/recent-recordings.json"));
        // The stream file goes into the temporary folder itself, so state/Tevox is still absent
        // when the list is written.
        QCOMPARE(recent.add(recorded(dir, "Neu")), QString());
        QCOMPARE(titles(recent.entries()), QStringList{"Neu"});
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
            // Twelve additions to a list of ten: "Folge 1" and "Folge 2" fall out. Titles are
            // prepended, so the first ten of them, "Folge 12" down to "Folge 3", are the expected
            // list.
            for (int i = 1; i <= 12; ++i) {
                added.prepend(QStringLiteral("Folge %1").arg(i));
                QCOMPARE(recent.add(recorded(dir, added.first())), QString());
            }
        }
        // The list object that did the adding is already destroyed, so these entries can only come
        // from the file.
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
        // Reading the entries is what notices the missing file and rewrites the list, so it has to
        // happen before the stored file is examined.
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
        // Its capture names no files. Leaving it out is not an error, hence the empty return
        // value.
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
        // 910 seconds read as 15 min: the 10 seconds left over are dropped.
        QTest::newRow("clean") << qint64(15 * 60 + 10) << QString()
                               << "Tagesschau – Das Erste, 15.12.2026 20:00, 15 min";
        // 7500 seconds are 2 hours and 5 minutes, written 2:05 h with the minutes padded to two
        // digits. The faults add the warning sign in front, but their own text does not appear.
        QTest::newRow("long, faulty") << qint64(2 * 3600 + 5 * 60) << "Kontinuitätsfehler: 3"
                                      << "⚠ Tagesschau – Das Erste, 15.12.2026 20:00, 2:05 h";
    }
    void menuText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, faults);
        QFETCH(QString, text);
        // The fields are filled by position, so changing their order in Entry means changing it
        // here as well.
        const RecentRecordings::Entry entry{
            "Tagesschau", "Das Erste", QDateTime(QDate(2026, 12, 15), QTime(20, 0)),
            seconds,      faults,      "/x.m2p"};
        QCOMPARE(RecentRecordings::menuText(entry), text);
    }

    // A folder that cannot be made (a file in its place) is named, with the system's reason.
    void unwritableIsSaid()
    {
        QTemporaryDir dir;
        // A plain file in the way stops the folder from being made even when the test runs as
        // root, which file permissions would not.
        writeFile(dir.filePath("datei"), "");
        RecentRecordings recent(dir.filePath("datei/recent-recordings.json"));
        // Just the beginning is compared, because the reason after the colon is worded by the
        // system.
        QVERIFY(recent.add(recorded(dir, "Tagesschau"))
                    .startsWith("Liste der letzten Aufnahmen " +
                                dir.filePath("datei/recent-recordings.json") +
                                " nicht geschrieben: "));
    }
};

QTEST_GUILESS_MAIN(TestRecentRecordings)
#include "TestRecentRecordings.moc"
