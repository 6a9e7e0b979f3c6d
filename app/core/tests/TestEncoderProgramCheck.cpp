/*
 * Checks three things: copying helper program paths from one INI file into another, finding a
 * Windows path from such a file inside a Wine prefix, and turning a Windows file dialog filter
 * into Qt's form. The slots that need files build them in a temporary folder of their own, call
 * the function under test, then compare the resulting bytes, a value read back or the German
 * report text. The filter slot runs once for each row of its _data partner and touches no files.
 */
#include "FileContents.h"
#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace EncoderProgramCheck;
using basTevoxD2s::ReadIniValue;

class TestEncoderProgramCheck : public QObject
{
    Q_OBJECT

private slots:
    // The programs DVD2SVCD's own settings name go into the settings copy, the MPEG-2 decoder
    // under both of its names; other keys of the copy stay.
    void importCopiesElevenPaths()
    {
        QTemporaryDir dir;
        const QString own = dir.filePath("DVD2SVCD.ini");
        const QString copy = dir.filePath("copy.ini");
        // Ten of these keys are to be taken, and CCE Executable is not. The value h of MPG2Dec DLL
        // lands in two lines of the copy, which makes the eleven.
        QVERIFY(writeFile(own, "[Executables]\r\nDVD2AVI Executable=C:\\a\\DVD2AVI.exe\r\n"
                               "BeSweet Executable=b\r\nMPEG51 Executable=c\r\n"
                               "VFAPI Executable=d\r\nPulldown Executable=e\r\n"
                               "SubMux Executable=f\r\nbbMPEG Executable=g\r\n"
                               "MPG2Dec DLL=h\r\nInverseTelecine DLL=i\r\n"
                               "SimpleResize DLL=j\r\nCCE Executable=not taken\r\n"));
        QVERIFY(writeFile(copy, "; mine\r\n[Executables]\r\nPVA Executable=/pva\r\n"
                                "bbMPEG Executable=old\r\n"));
        ImportExecutables(own, copy);
        // The whole file is compared, so order counts too: bbMPEG Executable, which the copy had
        // already, changes in its place, while the others are appended behind it.
        QCOMPARE(fileBytes(copy),
                 QByteArray("; mine\r\n[Executables]\r\nPVA Executable=/pva\r\n"
                            "bbMPEG Executable=g\r\nDVD2AVI Executable=C:\\a\\DVD2AVI.exe\r\n"
                            "BeSweet Executable=b\r\nMPEG51 Executable=c\r\n"
                            "VFAPI Executable=d\r\nPulldown Executable=e\r\n"
                            "SubMux Executable=f\r\nMPG2Dec DLL=h\r\nDividee MPEG2Dec=h\r\n"
                            "InverseTelecine DLL=i\r\nSimpleResize DLL=j\r\n"));
    }

    // DVD2SVCD names its helpers as Windows sees them: the check finds them through Wine's
    // drives, whatever their letter case.
    void windowsPathsAreCheckedThroughWine()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("prefix/drive_c/Programme/BeSweet"));
        QVERIFY(QDir(dir.path()).mkpath("prefix/dosdevices"));
        // The link target is relative to dosdevices, so c: leads to prefix/drive_c.
        QVERIFY(QFile::link("../drive_c", dir.filePath("prefix/dosdevices/c:")));
        QVERIFY(writeFile(dir.filePath("prefix/drive_c/Programme/BeSweet/BeSweet.exe"), "x"));
        qputenv("WINEPREFIX", QFile::encodeName(dir.filePath("prefix")));
        const QString own = dir.filePath("DVD2SVCD.ini");
        // The first path differs from the disk only in letter case. The second names an existing
        // folder without that file in it, so it must be reported as not found.
        QVERIFY(writeFile(own, "[Executables]\r\nBeSweet Executable=c:\\PROGRAMME\\besweet\\"
                               "besweet.exe\r\nDVD2AVI Executable=C:\\Programme\\DVD2AVI.exe\r\n"));
        const QString report = CheckExecutables(own, "Executables", QString(), QString());
        // Unset before the checks, because a failing QVERIFY2 leaves the slot at once and later
        // slots would inherit the prefix.
        qunsetenv("WINEPREFIX");
        QVERIFY2(report.contains("BeSweet Executable wurde erfolgreich gefunden"),
                 qPrintable(report));
        QVERIFY2(report.contains("DVD2AVI Executable wurde nicht gefunden !!!"),
                 qPrintable(report));
    }

    // A key DVD2SVCD's settings lack arrives as a single blank, as DVD2SVCD itself would read it.
    void importOfMissingKeysWritesBlanks()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("copy.ini");
        ImportExecutables(dir.filePath("missing.ini"), copy);
        // The default "?" must not come back: the key exists, and its blank is read as an empty
        // value. Only the raw bytes in the next check show the blank itself.
        QCOMPARE(ReadIniValue(copy, "Executables", "Dividee MPEG2Dec", "?"), QString());
        QVERIFY(fileBytes(copy).contains("\r\nDividee MPEG2Dec= \r\n"));
    }

    void windowsFiltersBecomeQtNameFilters_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("qt");
        QTest::newRow("one pattern") << "DVD2SVCD (dvd2svcd.exe)|dvd2svcd.exe"
                                     << "DVD2SVCD (dvd2svcd.exe) (dvd2svcd.exe)";
        // Brackets inside the description must not be taken for the pattern list.
        QTest::newRow("two patterns, blank after the semicolon")
            << "CCE (cctsp(t).exe)|cctsp.exe; cctspt.exe"
            << "CCE (cctsp(t).exe) (cctsp.exe cctspt.exe)";
        // Without a "|" there is nothing to split, and the text passes unchanged.
        QTest::newRow("no description part") << "*.exe"
                                             << "*.exe";
    }
    void windowsFiltersBecomeQtNameFilters()
    {
        QFETCH(QString, windows);
        QFETCH(QString, qt);
        QCOMPARE(nameFilter(windows), qt);
    }
};

QTEST_GUILESS_MAIN(TestEncoderProgramCheck)
#include "TestEncoderProgramCheck.moc"
