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
};

void TestOutputFile::refusedCreation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing folder")
        << "gone/Film.m2v" << false << "Datei oder Ordner nicht vorhanden (ENOENT)";
    QTest::newRow("file in the way") << "taken.m2v" << true << "ist schon vorhanden (EEXIST)";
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

QTEST_GUILESS_MAIN(TestOutputFile)
#include "TestOutputFile.moc"
