/*
 * Checks the encoder settings pages without the settings window. The first test loads one page
 * from a settings copy and a project file, changes some controls, stores the page and reads the
 * keys back from disk. The second lets the whole set of pages write into a settings copy that has
 * sections but no keys, and compares the order in which the keys arrive. The tests share one
 * temporary folder, which is emptied and made again before a test function or data row runs.
 */
#include "ChangeControl.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "app/core/program/ProgramFolder.h"
#include "app/core/tests/FileContents.h"
#include "app/ui/settings/D2SAudioSettingsPage.h"
#include "app/ui/settings/D2SBitratePage.h"
#include "app/ui/settings/D2SProgramsPage.h"
#include "app/ui/settings/D2SSettingsFiles.h"
#include "app/ui/settings/D2SSettingsPage.h"
#include "app/ui/settings/D2SVideoSettingsPage.h"
#include "app/ui/settings/EncoderPages.h"
#include "app/ui/settings/MPEG2EncoderPage.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using basTevoxD2s::ReadIniValue;

namespace {

// One encoder page alone, reached only through what it offers the encoder pages' exchange.
struct PageUnderTest
{
    // Owns the page. The two functions below keep a plain pointer to it, so they may be called
    // only while this is alive.
    std::unique_ptr<QWidget> page;
    std::function<void(const D2SSettingsFiles&)> load;
    std::function<void(D2SSettingsFiles&)> store;
};

template <class Page> PageUnderTest pageUnderTest()
{
    // The plain pointer is taken before the page is moved into the result. Moving the unique_ptr
    // leaves the page itself where it is, so the pointer captured below stays good.
    auto page = std::make_unique<Page>();
    Page* shown = page.get();
    return {std::move(page), [shown](const D2SSettingsFiles& files) { shown->load(files); },
            [shown](D2SSettingsFiles& files) { shown->store(files); }};
}

PageUnderTest makePage(const QString& name)
{
    if (name == u"general")
        return pageUnderTest<D2SSettingsPage>();
    if (name == u"video")
        return pageUnderTest<D2SVideoSettingsPage>();
    if (name == u"audio")
        return pageUnderTest<D2SAudioSettingsPage>();
    if (name == u"bitrate")
        return pageUnderTest<D2SBitratePage>();
    if (name == u"programs")
        return pageUnderTest<D2SProgramsPage>();
    // A name not matched above ends here too, so a misspelt page name in a data row tests this
    // page instead of failing.
    return pageUnderTest<MPEG2EncoderPage>();
}

// The keys of a file's lines, in their order.
QStringList keysIn(const QString& file)
{
    QStringList keys;
    // A line without "=", such as a section header, is skipped. The key is the text before the
    // first "=", with its spaces kept.
    for (const QByteArray& line : fileBytes(file).split('\n'))
        if (line.contains('='))
            keys << QString::fromLatin1(line.left(line.indexOf('=')));
    return keys;
}

} // namespace

class TestEncoderPageValues : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // removeRecursively() takes the temporary folder itself away as well, so mkpath() makes it
        // again together with "out". Without this a row would find the files of the row before it.
        QVERIFY(m_work.isValid());
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.filePath("out")));
    }

    // Each page alone: loaded from the two files, one control changed, stored into them again.
    void storesWhatItShows_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("settingsCopy");
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<QStringList>("changes");  // "control=value"
        QTest::addColumn<QStringList>("expected"); // "file/section/key=value", "<none>" if missing
        QTest::newRow("general: switches and the output folder")
            << "general" << QByteArray("[Settings]\r\nAutomatic Shutdown=1\r\n")
            << QByteArray("[Filenames]\r\nTargetFolder=<work>/out\r\n")
            << QStringList{"chkNoDelete=1"}
            << QStringList{"ini/Settings/Automatic Shutdown=1", "ini/Settings/Dont Delete Files=1",
                           "project/Filenames/TargetFolder=<work>/out"};
        // The folder "weg" is never made, yet its path must come back unchanged. The settings copy
        // is empty, so the 0 for the shutdown switch has to come from the page.
        QTest::newRow("general: an output folder that is not there stays as stored")
            << "general" << QByteArray() << QByteArray("[Filenames]\r\nTargetFolder=<work>/weg\r\n")
            << QStringList{}
            << QStringList{"project/Filenames/TargetFolder=<work>/weg",
                           "ini/Settings/Automatic Shutdown=0"};
        // The copy holds no NoOfpasses, and storing adds it as 2. The CCE path is missing before
        // and must still be missing after, since only TMPGEnc is selected.
        QTest::newRow("video: only the selected encoder's executable is written")
            << "video"
            << QByteArray("[Settings]\r\nUse CCE=0\r\nUse TMPGEnc=1\r\nCBR=0\r\n"
                          "One Pass VBR=1\r\n")
            << QByteArray("[Settings]\r\nSelectedAspectRatio=1\r\n")
            << QStringList{"comMotion=#4", "txtEncoderEXE=/tools/TMPGEnc.exe"}
            << QStringList{"ini/Settings/Use CCE=0",
                           "ini/Settings/Use TMPGEnc=1",
                           "ini/Settings/CBR=0",
                           "ini/Settings/One Pass VBR=1",
                           "ini/Settings/NoOfpasses=2",
                           "ini/Settings/TMPGEnc Motion search precision=4",
                           "project/Settings/SelectedAspectRatio=1",
                           "ini/Executables/TMPGEnc Executable=/tools/TMPGEnc.exe",
                           "ini/Executables/CCE Executable=<none>"};
        QTest::newRow("audio: positions")
            << "audio"
            << QByteArray("[Settings]\r\ntooLame Mode=3\r\nAudio1BitRate=13\r\n"
                          "Add ResampleAudio=0\r\n")
            << QByteArray() << QStringList{"comAudioMode=#1"}
            << QStringList{"ini/Settings/tooLame Mode=1", "ini/Settings/Audio1BitRate=13",
                           "ini/Settings/Add ResampleAudio=0"};
        QTest::newRow("bitrate: limits and the CD table")
            << "bitrate"
            << QByteArray("[Settings]\r\nMinAvg=1200\r\nMinsHigh5=200\r\nNumCd2=2\r\n"
                          "CDSize 6=800\r\n")
            << QByteArray() << QStringList{"comCDSize1=700"}
            << QStringList{"ini/Settings/MaxBitrate=2530", "ini/Settings/MinAvg=1200",
                           "ini/Settings/MinsHigh5=200",   "ini/Settings/NumCd2=2",
                           "ini/Settings/CDSize 6=800",    "ini/Settings/CDSize 1=700"};
        // Of the keys not in the input, Pulldown comes out present but empty and InverseTelecine
        // as 1.
        QTest::newRow("programs: the seven paths")
            << "programs"
            << QByteArray("[Executables]\r\nbbMPEG Executable=/tools/RunbbMPEG.exe\r\n")
            << QByteArray() << QStringList{"txtDVD2AVI=/tools/DVD2AVI.exe"}
            << QStringList{
                   "ini/Executables/bbMPEG Executable=/tools/RunbbMPEG.exe",
                   "ini/Executables/DVD2AVI Executable=/tools/DVD2AVI.exe",
                   "ini/Executables/Pulldown Executable=", "ini/Executables/InverseTelecine DLL=1"};
        QTest::newRow("MPEG2 encoder: PVAStrumento")
            << "encoder" << QByteArray("[Executables]\r\nPVA Executable=/tools/cPVAS.EXE\r\n")
            << QByteArray() << QStringList{}
            << QStringList{"ini/Executables/PVA Executable=/tools/cPVAS.EXE"};
    }
    void storesWhatItShows()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, settingsCopy);
        QFETCH(QByteArray, project);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, expected);
        // The text is taken by value, so the replacement leaves the fetched test data as it was.
        const auto inWork = [this](QString text) { return text.replace("<work>", m_work.path()); };
        const QString iniFile = m_work.filePath("DVD2SVCD.ini");
        const QString projectFile = m_work.filePath("project.d2s");
        QVERIFY(writeFile(iniFile, inWork(QString::fromLatin1(settingsCopy)).toLatin1()));
        QVERIFY(writeFile(projectFile, inWork(QString::fromLatin1(project)).toLatin1()));
        PageUnderTest tested = makePage(page);
        // The page loads from a temporary that is gone after this statement and later stores into
        // a fresh one. The stored values therefore have to come from the page.
        tested.load(D2SSettingsFiles(projectFile, iniFile));
        for (const QString& assignment : std::as_const(changes))
            changeControl(tested.page.get(), assignment);
        D2SSettingsFiles files(projectFile, iniFile);
        tested.store(files);
        // The expectations are read from disk, so the stored values must be written out first.
        files.write();
        for (const QString& item : std::as_const(expected)) {
            // "ini/Settings/CBR=0" gives the file "ini", section "Settings", key "CBR" and value
            // "0". Only the part before the first "=" is split at "/", so a value may be a path
            // with slashes.
            const QStringList where = item.section('=', 0, 0).split('/');
            QCOMPARE(ReadIniValue(where[0] == u"ini" ? iniFile : projectFile, where[1], where[2],
                                  "<none>"),
                     inWork(item.section('=', 1)));
        }
    }

    // Keys missing from the settings copy are added in DVD2SVCD's order, whatever page stores
    // first.
    void missingKeysComeInTheTablesOrder()
    {
        // The program folder is a setting of the whole process, so it is cleared again below once
        // the pages are done with it.
        setProgramFolder(m_work.path());
        const QString iniFile = m_work.filePath("DVD2SVCD.ini");
        // Both sections are there but empty, so a key found afterwards was added by the pages.
        QVERIFY(writeFile(iniFile, "[Settings]\r\n[Executables]\r\n"));
        EncoderPages pages;
        pages.setD2SFiles(m_work.filePath("project.d2s"), iniFile);
        pages.WriteD2SSettings();
        // These pages were never handed to a window, so the test has to delete them.
        qDeleteAll(pages.pages());
        setProgramFolder(QString());
        QStringList expected;
        for (const D2SSettingsTable::Row& row : D2SSettingsTable::settingsTable)
            expected << QString::fromLatin1(row.key);
        // With neither encoder selected, the TMPGEnc key.
        expected << "TMPGEnc Executable"
                 << "PVA Executable"
                 << "DVD2AVI Executable"
                 << "BeSweet Executable"
                 << "Pulldown Executable"
                 << "bbMPEG Executable"
                 << "MPG2Dec DLL"
                 << "InverseTelecine DLL"
                 << "SimpleResize DLL";
        // Comparing whole lists checks the order and also catches a key that is added twice or not
        // expected. The project file did not exist before, so its two keys show what the pages put
        // into a new one.
        QCOMPARE(keysIn(iniFile), expected);
        QCOMPARE(keysIn(m_work.filePath("project.d2s")),
                 QStringList({"TargetFolder", "SelectedAspectRatio"}));
    }

private:
    QTemporaryDir m_work;
};

QTEST_MAIN(TestEncoderPageValues)
#include "TestEncoderPageValues.moc"
