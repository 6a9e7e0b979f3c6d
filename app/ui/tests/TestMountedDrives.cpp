/*
 * Pins down how a path finds its mounted drive, how a drive reads in the list and which mounts are
 * offered at all. The first two tests pass their own drives to driveOf and driveText, so their
 * results don't depend on the machine. The last one asks mountedDrives for the machine's real
 * mounts and can therefore check only general rules about them.
 */
#include "app/ui/settings/MountedDrives.h"

#include <QTest>

class TestMountedDrives : public QObject
{
    Q_OBJECT

private slots:
    void theDriveOfAPathIsItsLongestMountPoint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("system disk") << "/home/me/Aufnahmen"
                                     << "/";
        QTest::newRow("the root itself") << "/"
                                         << "/";
        QTest::newRow("inside a mount") << "/media/usb/Filme/"
                                        << "/media/usb";
        QTest::newRow("the mount point") << "/media/usb"
                                         << "/media/usb";
        QTest::newRow("nested mount") << "/media/usb/inner/x"
                                      << "/media/usb/inner";
        // The text starts with "/media/usb", but the next character is no separator, so a plain
        // prefix test would pick the wrong drive.
        QTest::newRow("a name that only starts alike") << "/media/usbstick"
                                                       << "/";
    }
    void theDriveOfAPathIsItsLongestMountPoint()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        // For "/media/usb/inner/x" all three mount points match, and only the longest is right.
        // They stand shortest first, so taking the first match would fail.
        const QList<MountedDrive> drives = {{"/", 0}, {"/media/usb", 0}, {"/media/usb/inner", 0}};
        QCOMPARE(driveOf(path, drives), drive);
    }

    void driveTextsSayTheFreeSpace_data()
    {
        QTest::addColumn<qint64>("bytesFree");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundreds") << qint64(412'300'000'000) << "/media/usb – 412,3 GB frei";
        QTest::newRow("thousands") << qint64(1'234'000'000'000) << "/media/usb – 1.234,0 GB frei";
        // A gigabyte counts 10^9 bytes here: 3,450,000,000 bytes are 3.45, shown with one decimal
        // and a German comma as 3,5.
        QTest::newRow("a few") << qint64(3'450'000'000) << "/media/usb – 3,5 GB frei";
        QTest::newRow("full") << qint64(0) << "/media/usb – 0,0 GB frei";
    }
    void driveTextsSayTheFreeSpace()
    {
        QFETCH(qint64, bytesFree);
        QFETCH(QString, text);
        QCOMPARE(driveText({"/media/usb", bytesFree}), text);
    }

    void theSystemDiskComesFirstAndPseudoFileSystemsStayOut()
    {
        const QList<MountedDrive> drives = mountedDrives();
        QVERIFY(!drives.isEmpty());
        QCOMPARE(drives.first().root, "/");
        // The prefix test also rejects mounts below these folders, such as "/dev/shm".
        for (const MountedDrive& drive : drives)
            for (const char* system : {"/proc", "/sys", "/dev"})
                QVERIFY2(!drive.root.startsWith(system), qPrintable(drive.root));
    }
};

QTEST_MAIN(TestMountedDrives)
#include "TestMountedDrives.moc"
