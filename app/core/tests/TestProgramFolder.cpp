/*
 * Checks that share/tevox beside the bin folder marks an installation, with separate folders for
 * writable and shipped data, while without it both are the program folder itself.
 */
#include "app/core/program/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void dataFoldersFollowTheLayout_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("build folder") << false;
        QTest::newRow("installed") << true;
    }
    void dataFoldersFollowTheLayout()
    {
        QFETCH(bool, installed);
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("bin"));
        if (installed)
            QVERIFY(QDir(prefix.path()).mkpath("share/tevox"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(prefix.filePath("home-data")));
        setProgramFolder(prefix.filePath("bin"));

        QCOMPARE(writableDataFolder(),
                 installed ? prefix.filePath("home-data/Tevox") : prefix.filePath("bin"));
        QCOMPARE(shippedDataFolder(),
                 installed ? prefix.filePath("share/tevox") : prefix.filePath("bin"));
        // The program folder is state shared by the whole process, and the temporary folder it
        // names is deleted when this row ends.
        setProgramFolder({});
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "TestProgramFolder.moc"
