/*
 * Checks writing new files, appending to files and making folders, where a call answers 0 or an
 * errno value. Apart from the /dev/full case, each test works in a fresh temporary folder and
 * afterwards looks at what is on disk, because a failed call must also leave nothing half done.
 * Writes that stop midway are provoked with a file-size limit on the test process itself.
 */
#include "platform/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Runs `write` under a file-size limit of `limit` bytes (0: none), which stops a write after its
// first bytes as a disk that fills up does.
int underFileSizeLimit(qint64 limit, const std::function<int()>& write)
{
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered. The hard one stays as it was, since a process without
    // privileges could not raise it again afterwards.
    rlimit limited = previous;
    if (limit > 0)
        limited.rlim_cur = rlim_t(limit);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of ending the
    // process. The limit holds for the whole process, so it is put back straight after the call,
    // before the tests write anything else.
    const int result = write();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    return result;
}

} // namespace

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
        // QFile::exists() follows links and reports false here, so a check with it before writing
        // would take this name for free.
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
            // The folder "fehlt" is not created, so the call has to fail with ENOENT and not make
            // the parent itself.
            path = root.path() + "/fehlt/name.log";
        }

        QCOMPARE(NewFiles::writeFile(path, "Zeile\r\n"), error);
        QFile written(path);
        if (error == 0) {
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("Zeile\r\n"));
        }
        QFile behind(elsewhere);
        // `elsewhere` is made beforehand only in the "link to a file" row, where it must still
        // hold "alt". In the dangling row its mere existence with other content would show that
        // the write went through the link.
        QVERIFY(!behind.exists() ||
                (behind.open(QIODevice::ReadOnly) && behind.readAll() == "alt"));
        if (occupant == "file") {
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("alt"));
        }
    }

    // One level only, with the reason when it cannot be made.
    // A failed append is undone: no half line stays. A file-size limit stops the append after
    // its first bytes, as a disk that fills up does.
    void failedAppendIsUndone_data()
    {
        QTest::addColumn<QByteArray>("before"); // "-" for no file
        QTest::addColumn<qint64>("limit");      // file-size limit in bytes; 0 for none
        QTest::addColumn<QByteArray>("after");  // "-" for no file
        QTest::addColumn<int>("error");
        const QByteArray line = "\r\nzweite Zeile\r\n";
        QTest::newRow("fits") << QByteArray("erste Zeile") << qint64(0) << "erste Zeile" + line
                              << 0;
        QTest::newRow("made anew") << QByteArray("-") << qint64(0) << line << 0;
        // The file holds 11 bytes and the limit is 16, so 5 of the 16 new bytes fit before the
        // write fails; the file must then shrink back to 11.
        QTest::newRow("stopped halfway")
            << QByteArray("erste Zeile") << qint64(16) << QByteArray("erste Zeile") << EFBIG;
        // Five bytes land in a file that the call itself had to create, so undoing means removing
        // the file, not leaving it empty.
        QTest::newRow("stopped halfway, made anew")
            << QByteArray("-") << qint64(5) << QByteArray("-") << EFBIG;
    }
    void failedAppendIsUndone()
    {
        QFETCH(QByteArray, before);
        QFETCH(qint64, limit);
        QFETCH(QByteArray, after);
        QFETCH(int, error);
        QTemporaryDir root;
        const QString path = root.path() + "/name.log";
        if (before != "-") {
            // This object ends with the block, which flushes and closes the file before the limit
            // is set and the append begins.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        QCOMPARE(underFileSizeLimit(
                     limit, [&] { return NewFiles::appendToFile(path, "\r\nzweite Zeile\r\n"); }),
                 error);
        if (after == "-") {
            QVERIFY(!QFile::exists(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), after);
        }
    }

    void newFileNotWrittenWholeGoesAgain()
    {
        QTemporaryDir root;
        const QString path = root.path() + "/name.txt";
        // The text has 17 bytes and only the first 5, "Titel", fit under the limit; the partly
        // written file has to disappear.
        QCOMPARE(
            underFileSizeLimit(5, [&] { return NewFiles::writeFile(path, "Titel: Tagesschau"); }),
            EFBIG);
        QVERIFY(!QFile::exists(path));
    }

    void fullDeviceIsAnError()
    {
        // On Linux this device can be opened, but writing to it fails with ENOSPC, so the error
        // must come from the write and not from opening.
        QCOMPARE(NewFiles::appendToFile("/dev/full", "Zeile\r\n"), ENOSPC);
    }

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
        // "da" was made above and must still be a folder after the call fails with EEXIST; with a
        // missing parent no folder may appear.
        QCOMPARE(QFileInfo(root.path() + "/" + name).isDir(), error == 0 || error == EEXIST);
    }
};

QTEST_GUILESS_MAIN(TestNewFiles)
#include "TestNewFiles.moc"
