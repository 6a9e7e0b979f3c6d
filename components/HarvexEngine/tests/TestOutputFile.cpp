/*
 * Creates real files in temporary folders to check how OutputFile refuses a name and how it
 * behaves when a write fails part way. The refusal rows put a file, a folder or a link in the way,
 * or name a folder that is not there, then expect the error text, the flag for a taken name and a
 * later write that is refused too. The failure rows write units under a file-size limit until one
 * fails, close the file and compare what lies on disk with a copy kept in memory.
 */
#include "FileSizeLimit.h"

#include "components/HarvexEngine/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void refusedCreation_data();
    void refusedCreation();
    void failedWriteKeepsWholeUnits_data();
    void failedWriteKeepsWholeUnits();
};

void TestOutputFile::refusedCreation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing folder")
        << "gone/Film.m2v" << false << "Datei oder Ordner nicht vorhanden (ENOENT)";
    QTest::newRow("file in the way") << "taken.m2v" << true << "ist schon vorhanden (EEXIST)";
    // The link's target is not there, so a check that follows the link would call the name free;
    // the link itself still counts as in the way.
    QTest::newRow("dangling link") << "link.m2v" << true << "ist schon vorhanden (EEXIST)";
    QTest::newRow("folder in the way") << "folder" << true << "ist schon vorhanden (EEXIST)";
    QTest::newRow("file as folder") << "taken.m2v/Film.m2v" << false << "kein Ordner (ENOTDIR)";
}

// A refused file says why in German, and nothing is written where a link points.
void TestOutputFile::refusedCreation()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QFile taken(dir.filePath("taken.m2v"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("an earlier recording");
    taken.close();
    QVERIFY(QFile::link(dir.filePath("elsewhere.m2v"), dir.filePath("link.m2v")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    OutputFile file(dir.filePath(name));
    bool inTheWay = false;
    QVERIFY(!file.create(&inTheWay));
    QCOMPARE(inTheWay, exists);
    QCOMPARE(file.errorString(), error);
    QVERIFY(file.failed());
    QVERIFY(!file.write("data", 4));
    file.close();
    QVERIFY(!QFile::exists(dir.filePath("elsewhere.m2v")));
    QCOMPARE(QFileInfo(dir.filePath("taken.m2v")).size(), 20);
}

void TestOutputFile::failedWriteKeepsWholeUnits_data()
{
    QTest::addColumn<QList<int>>("unitSizes"); // written in turn, over and over

    QTest::newRow("packs, gathered before they are written") << QList<int>{2048};
    QTest::newRow("buffers of packs, written as they come") << QList<int>{32 * 2048};
    // One round is 205700 bytes; the second reaches 341400 after its fourth unit, and the fifth,
    // 70000 long, crosses the limit of 400000.
    QTest::newRow("pictures of all sizes") << QList<int>{30000, 700, 100000, 5000, 70000};
}

// A write that fails part way (here: a file-size limit that cuts a write in two) takes back
// what reached the disk of it, so the file ends after a whole unit.
void TestOutputFile::failedWriteKeepsWholeUnits()
{
    QFETCH(QList<int>, unitSizes);

    constexpr qint64 Limit = 400000;
    QTemporaryDir dir;
    const QString path = dir.filePath("Film.m2p");
    QByteArray offered; // every unit given to write(), each of its own byte
    // The leading 0 lets unit n span unitEnds[n] to unitEnds[n + 1].
    QList<qint64> unitEnds{0};
    qint64 reportedSize = -1;
    {
        const FileSizeLimit limit(Limit);
        QVERIFY(limit.set());
        OutputFile file(path);
        bool exists = false;
        QVERIFY(file.create(&exists));
        // Ends soon after twice the limit even if no write is refused, and the check of failed()
        // below then reports it.
        for (int unit = 0; offered.size() <= 2 * Limit; ++unit) {
            offered += QByteArray(unitSizes[unit % unitSizes.size()], char('a' + unit % 26));
            unitEnds.append(offered.size());
            if (!file.write(offered.constData() + unitEnds[unit], offered.size() - unitEnds[unit]))
                break;
        }
        // Closed before failed() is asked, because bytes still gathered may go to the disk, and
        // fail, only here.
        file.close();
        QVERIFY(file.failed());
        QCOMPARE(file.errorString(), QStringLiteral("Datei zu groß (EFBIG)"));
        reportedSize = file.size();
    }
    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray onDisk = result.readAll();
    QCOMPARE(onDisk.size(), reportedSize);
    // 0 is in unitEnds as well, so an empty file has to be ruled out here.
    QVERIFY(!onDisk.isEmpty() && onDisk.size() <= Limit);
    QVERIFY(offered.startsWith(onDisk));
    QVERIFY2(unitEnds.contains(onDisk.size()), qPrintable(QString::number(onDisk.size())));
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "TestOutputFile.moc"
