/*
 * Checks how paths are translated between Windows and Linux form and how a program is to be
 * started, against a throwaway Wine prefix instead of the user's own. Before each data row init()
 * builds a new prefix and points WINEPREFIX at it; most table cells are relative to the temporary
 * root, and the test methods fill in its real place before comparing. The z: link is not part of
 * this basic prefix: tests that need it add it themselves. The last test swaps PATH to decide
 * whether a wine can be found.
 */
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
    // Qt Test runs this before each test function and each of its data rows, so a link that one
    // row adds is gone for the next. Assigning the new folder to m_root deletes the previous one.
    void init()
    {
        // A prefix as wine makes it: c: to the prefix's own drive_c, z: to the root; d: a disk.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        const QDir root(m_root->path());
        QVERIFY(root.mkpath("prefix/drive_c/Programme/DVD2SVCD/BeSweet"));
        QVERIFY(root.mkpath("prefix/dosdevices"));
        QVERIFY(root.mkpath("media/Filme"));
        // Opening for writing creates the file, and the unnamed QFile closes it at the end of the
        // statement. It stays empty: what counts is its upper-case name, which the lower-case row
        // must find.
        QFile(m_root->filePath("prefix/drive_c/Programme/DVD2SVCD/DVD2SVCD.EXE"))
            .open(QIODevice::WriteOnly);
        // A relative target is resolved from the link's own folder: prefix/dosdevices/../drive_c
        // is prefix/drive_c. The d: link below has an absolute target outside the prefix, so both
        // kinds are covered.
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
        // Programme exists but neu.txt does not: the missing last part is kept as written instead
        // of making the result empty.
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
        // The root is made canonical because the temporary folder may itself lie behind a symbolic
        // link. An empty cell must stay empty; joined to the root it would become a path and not
        // match the empty result.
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
        // D: and Z: both reach this file, one through media and one through /. The D: form is
        // expected, so the deeper folder wins.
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
        // replace() changes its string in place, so it works on a copy and canonicalRoot keeps its
        // slashes. With a root of /tmp/x the marker becomes Z:\tmp\x.
        windows.replace("<root>", "Z:" + QString(canonicalRoot).replace('/', '\\'));
        QCOMPARE(Wine::windowsPath(m_root->filePath(linux)), windows);
    }

    // Every part of a path is kept, and no separator doubled, either way; z: maps the root.
    void pathsBothWays_data()
    {
        QTest::addColumn<QString>("linux");   // "<root>" stands for the temporary root
        QTest::addColumn<QString>("windows"); // "<root>" stands for the root's Windows form
        QTest::addColumn<bool>("toWindows");
        QTest::addColumn<bool>("toLinux");
        QTest::newRow("the system's root") << "/"
                                           << "Z:\\" << true << true;
        QTest::newRow("a drive's root") << "<root>/media"
                                        << "D:\\" << true << true;
        QTest::newRow("a drive's root as a folder") << "<root>/media/"
                                                    << "D:\\" << true << false;
        QTest::newRow("nested") << "<root>/prefix/drive_c/Programme/DVD2SVCD/BeSweet"
                                << "C:\\Programme\\DVD2SVCD\\BeSweet" << true << true;
        QTest::newRow("a file to come in the system's root")
            << "/Tevox-gibt-es-nicht.vob"
            << "Z:\\Tevox-gibt-es-nicht.vob" << true << true;
        QTest::newRow("folders to come") << "<root>/neu/Aufnahmen/Video.vob"
                                         << "<root>\\neu\\Aufnahmen\\Video.vob" << true << true;
        // Here drive_c is the nearest folder that exists; both missing parts below it are carried
        // over, and C: is still preferred to Z:.
        QTest::newRow("folders to come in a drive") << "<root>/prefix/drive_c/Neu/Video.vob"
                                                    << "C:\\Neu\\Video.vob" << true << true;
        QTest::newRow("trailing separator to Windows") << "<root>/media/Filme/"
                                                       << "D:\\Filme\\" << true << false;
        QTest::newRow("trailing separator to Linux") << "<root>/media/Filme"
                                                     << "D:\\Filme\\" << false << true;
        QTest::newRow("doubled separators to Windows") << "<root>//media///Filme"
                                                       << "D:\\Filme" << true << false;
        QTest::newRow("doubled separators to Linux") << "<root>/media/Filme"
                                                     << "D:\\\\Filme" << false << true;
        QTest::newRow("case changed to Linux")
            << "<root>/prefix/drive_c/Programme/DVD2SVCD/BeSweet"
            << "c:\\programme\\dvd2svcd\\BESWEET" << false << true;
        // Linux tells letter cases apart; Windows finds the folder under either.
        QTest::newRow("case changed to Windows") << "<root>/media/filme/neu.vob"
                                                 << "D:\\filme\\neu.vob" << true << false;
        QTest::newRow("unmapped drive") << ""
                                        << "Q:\\Filme" << false << true;
        QTest::newRow("no path") << ""
                                 << "" << true << false;
    }
    void pathsBothWays()
    {
        QFETCH(QString, linux);
        QFETCH(QString, windows);
        QFETCH(bool, toWindows);
        QFETCH(bool, toLinux);
        QVERIFY(QFile::link("/", m_root->filePath("prefix/dosdevices/z:")));
        const QString canonicalRoot = QDir(m_root->path()).canonicalPath();
        linux.replace("<root>", canonicalRoot);
        windows.replace("<root>", "Z:" + QString(canonicalRoot).replace('/', '\\'));
        if (toWindows)
            QCOMPARE(Wine::windowsPath(linux), windows);
        if (toLinux)
            QCOMPARE(Wine::linuxPath(windows), linux);
    }

    void windowsProgramsStartThroughWine()
    {
        QTemporaryDir bin;
        QFile wine(bin.filePath("wine"));
        QVERIFY(wine.open(QIODevice::WriteOnly));
        wine.write("#!/bin/sh\n");
        wine.close();
        QVERIFY(wine.setPermissions(wine.permissions() | QFile::ExeOwner));
        // PATH is cut down to this one folder, so a wine installed on the machine cannot be picked
        // up; the old value is kept to be put back at the end.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));

        // A Windows program goes through wine: its own path becomes the first argument and job.txt
        // moves behind it. The program is expected as wine's full path, not the bare name.
        const Wine::Start windows = Wine::startOf("/opt/PVAS.EXE", {"job.txt"});
        QCOMPARE(windows.program, bin.filePath("wine"));
        QCOMPARE(windows.arguments, QStringList({"/opt/PVAS.EXE", "job.txt"}));
        QVERIFY(windows.problem.isEmpty());
        const Wine::Start linux = Wine::startOf("/usr/bin/pvas", {"job.txt"});
        QCOMPARE(linux.program, "/usr/bin/pvas");
        QCOMPARE(linux.arguments, QStringList{"job.txt"});

        // With no wine to be found, the failure shows as an empty program together with a message
        // that names the file.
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
