/*
 * Checks the free-space figure against a small file system of known size, and that an empty or
 * missing folder name gives no value instead of a number.
 */
#include "platform/FolderSpace.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 MB = 1024 * 1024;

bool runs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // A program that cannot be started, crashes, returns non-zero or takes longer than ten seconds
    // counts as failed.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
} // namespace

class TestFolderSpace : public QObject
{
    Q_OBJECT

private slots:
    // A file system of 8 MB mounted on a folder of its own: the figure is that file system's, and
    // it follows what is written there.
    void smallFileSystemOfItsOwn()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (!runs("mount", {"-t", "tmpfs", "-o", "size=8m", "tevox-test", folder.path()}))
            QSKIP("mounting a tmpfs needs root");
        // Declared after `folder` and so destroyed before it: the file system is unmounted before
        // the temporary folder is removed, even when a failed comparison leaves the test early.
        const auto unmount = qScopeGuard([&] { runs("umount", {folder.path()}); });

        QCOMPARE(FolderSpace::bytesAvailable(folder.path()), std::optional<qint64>(8 * MB));
        QFile recording(folder.filePath("aufnahme.m2p"));
        QVERIFY(recording.open(QIODevice::WriteOnly));
        QCOMPARE(recording.write(QByteArray(MB, 'x')), MB);
        // Closing flushes QFile's buffer, so the whole megabyte is written before the space is
        // read again: 8 - 1 = 7 MB.
        recording.close();
        QCOMPARE(FolderSpace::bytesAvailable(folder.path()), std::optional<qint64>(7 * MB));
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("no name") << QString();
        QTest::newRow("missing") << "/fehlt/hier/";
    }
    void unreadable()
    {
        QFETCH(QString, folder);
        QCOMPARE(FolderSpace::bytesAvailable(folder), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestFolderSpace)
#include "TestFolderSpace.moc"
