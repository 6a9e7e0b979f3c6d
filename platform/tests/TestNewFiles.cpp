#include "platform/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class TestNewFiles : public QObject
{
    Q_OBJECT

private slots:
    // Only a free name is written; whatever holds a name, a link to elsewhere included, stays
    // as it is and nothing appears behind the link.
    void writeFile_data()
    {
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<int>("error");
        QTest::newRow("free") << "" << 0;
        QTest::newRow("file") << "file" << EEXIST;
        QTest::newRow("folder") << "folder" << EEXIST;
        QTest::newRow("dangling link") << "dangling link" << EEXIST;
        QTest::newRow("link to a file") << "link to a file" << EEXIST;
        QTest::newRow("missing folder") << "missing folder" << ENOENT;
    }
    void writeFile()
    {
        QFETCH(QString, occupant);
        QFETCH(int, error);
        QTemporaryDir root;
        const QString elsewhere = root.path() + "/elsewhere";
        QString path = root.path() + "/name.log";
        if (occupant == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alt");
        } else if (occupant == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (occupant == "dangling link") {
            QVERIFY(QFile::link(elsewhere, path));
        } else if (occupant == "link to a file") {
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alt");
            file.close();
            QVERIFY(QFile::link(elsewhere, path));
        } else if (occupant == "missing folder") {
            path = root.path() + "/fehlt/name.log";
        }

        QCOMPARE(NewFiles::writeFile(path, "Zeile\r\n"), error);
        QFile written(path);
        if (error == 0) {
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("Zeile\r\n"));
        }
        QFile behind(elsewhere);
        QVERIFY(!behind.exists() ||
                (behind.open(QIODevice::ReadOnly) && behind.readAll() == "alt"));
        if (occupant == "file") {
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("alt"));
        }
    }

    // One level only, with the reason when it cannot be made.
    void createFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("new") << "neu" << 0;
        QTest::newRow("new, trailing separator") << "neu/" << 0;
        QTest::newRow("parent missing") << "fehlt/neu" << ENOENT;
        QTest::newRow("taken") << "da" << EEXIST;
    }
    void createFolder()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("da"));
        QCOMPARE(NewFiles::createFolder(root.path() + "/" + name), error);
        QCOMPARE(QFileInfo(root.path() + "/" + name).isDir(), error == 0 || error == EEXIST);
    }
};

QTEST_GUILESS_MAIN(TestNewFiles)
#include "TestNewFiles.moc"
