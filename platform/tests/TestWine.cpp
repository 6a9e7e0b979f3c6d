#include "platform/Wine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestWine : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A prefix as wine makes it: c: to the prefix's own drive_c, z: to the root; d: a disk.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        const QDir root(m_root->path());
        QVERIFY(root.mkpath("prefix/drive_c/Programme/DVD2SVCD/BeSweet"));
        QVERIFY(root.mkpath("prefix/dosdevices"));
        QVERIFY(root.mkpath("media/Filme"));
        QFile(m_root->filePath("prefix/drive_c/Programme/DVD2SVCD/DVD2SVCD.EXE"))
            .open(QIODevice::WriteOnly);
        QVERIFY(QFile::link("../drive_c", m_root->filePath("prefix/dosdevices/c:")));
        QVERIFY(QFile::link(m_root->filePath("media"), m_root->filePath("prefix/dosdevices/d:")));
        qputenv("WINEPREFIX", QFile::encodeName(m_root->filePath("prefix")));
    }
    void cleanup() { qunsetenv("WINEPREFIX"); }

    void windowsToLinux_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("linux"); // below the temporary root; "" for none
        QTest::newRow("letter case of the file")
            << "C:\\Programme\\DVD2SVCD\\dvd2svcd.exe"
            << "prefix/drive_c/Programme/DVD2SVCD/DVD2SVCD.EXE";
        QTest::newRow("letter case of drive and folders")
            << "c:\\PROGRAMME\\dvd2svcd\\besweet"
            << "prefix/drive_c/Programme/DVD2SVCD/BeSweet";
        QTest::newRow("a file still to come") << "C:\\Programme\\neu.txt"
                                              << "prefix/drive_c/Programme/neu.txt";
        QTest::newRow("another drive") << "D:\\Filme"
                                       << "media/Filme";
        QTest::newRow("drive root") << "D:\\"
                                    << "media";
        QTest::newRow("drive without a link") << "Q:\\Filme"
                                              << "";
        QTest::newRow("no drive") << "Programme\\x.exe"
                                  << "";
        QTest::newRow("a Linux path") << "/usr/bin/wine"
                                      << "";
    }
    void windowsToLinux()
    {
        QFETCH(QString, windows);
        QFETCH(QString, linux);
        const QString expected =
            linux.isEmpty() ? QString() : QDir(m_root->path()).canonicalPath() + "/" + linux;
        QCOMPARE(Wine::linuxPath(windows), expected);
    }

    void linuxToWindows_data()
    {
        QTest::addColumn<QString>("linux"); // below the temporary root
        QTest::addColumn<bool>("withZ");
        QTest::addColumn<QString>("windows"); // "<root>" stands for the root's Windows form
        QTest::newRow("in drive_c") << "prefix/drive_c/Programme/DVD2SVCD/DVD2SVCD.EXE" << true
                                    << "C:\\Programme\\DVD2SVCD\\DVD2SVCD.EXE";
        QTest::newRow("the drive that covers most")
            << "media/Filme/neu.vob" << true << "D:\\Filme\\neu.vob";
        QTest::newRow("drive root") << "media" << true << "D:\\";
        QTest::newRow("through z:") << "elsewhere.m2p" << true << "<root>\\elsewhere.m2p";
        QTest::newRow("outside every drive") << "elsewhere.m2p" << false << "";
    }
    void linuxToWindows()
    {
        QFETCH(QString, linux);
        QFETCH(bool, withZ);
        QFETCH(QString, windows);
        if (withZ)
            QVERIFY(QFile::link("/", m_root->filePath("prefix/dosdevices/z:")));
        const QString canonicalRoot = QDir(m_root->path()).canonicalPath();
        windows.replace("<root>", "Z:" + QString(canonicalRoot).replace('/', '\\'));
        QCOMPARE(Wine::windowsPath(m_root->filePath(linux)), windows);
    }

    void windowsProgramsStartThroughWine()
    {
        QTemporaryDir bin;
        QFile wine(bin.filePath("wine"));
        QVERIFY(wine.open(QIODevice::WriteOnly));
        wine.write("#!/bin/sh\n");
        wine.close();
        QVERIFY(wine.setPermissions(wine.permissions() | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));

        const Wine::Start windows = Wine::startOf("/opt/PVAS.EXE", {"job.txt"});
        QCOMPARE(windows.program, bin.filePath("wine"));
        QCOMPARE(windows.arguments, QStringList({"/opt/PVAS.EXE", "job.txt"}));
        QVERIFY(windows.problem.isEmpty());
        const Wine::Start linux = Wine::startOf("/usr/bin/pvas", {"job.txt"});
        QCOMPARE(linux.program, "/usr/bin/pvas");
        QCOMPARE(linux.arguments, QStringList{"job.txt"});

        qputenv("PATH", "/nonexistent");
        const Wine::Start noWine = Wine::startOf("/opt/PVAS.EXE", {"job.txt"});
        QVERIFY(noWine.program.isEmpty());
        QCOMPARE(noWine.problem,
                 "Wine ist nicht installiert: /opt/PVAS.EXE kann nicht gestartet werden.");
        qputenv("PATH", path);
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TestWine)
#include "TestWine.moc"
