/*
 * Drives the encoder pages inside the real settings window, over a temporary folder that holds a
 * made-up DVD2SVCD installation and, where a test wants it, a D2S folder with the settings copy
 * and the project file. A test prepares the registry and these files first, then opens the window,
 * works the controls, presses OK and reads the files back. The installation's own settings supply
 * the program paths for the check report, while the demuxer and encoder paths come from the
 * settings copy. Further helpers answer a modal file picker and build a Wine prefix for paths with
 * a drive letter.
 */
#include "SettingsWindowFixture.h"
#include "TevoxEngine/TevoxSettings.h"
#include "ZedButtonControl/ZedButton.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/tests/FileContents.h"
#include "app/ui/settings/D2SBitratePage.h"
#include "app/ui/settings/MPEG2EncoderPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace basTevoxD2s;

namespace {

// The lines stand in the order of the programs table below, one for each key. The report is
// compared as a whole, so the order counts.
const QByteArray keyLines = "DVD2AVI Executable wurde erfolgreich gefunden\r\n"
                            "BeSweet Executable wurde erfolgreich gefunden\r\n"
                            "MPEG51 Executable wurde erfolgreich gefunden\r\n"
                            "VFAPI Executable wurde erfolgreich gefunden\r\n"
                            "Pulldown Executable wurde erfolgreich gefunden\r\n"
                            "SubMux Executable wurde erfolgreich gefunden\r\n"
                            "bbMPEG Executable wurde erfolgreich gefunden\r\n"
                            "MPG2Dec DLL wurde erfolgreich gefunden\r\n"
                            "InverseTelecine DLL wurde erfolgreich gefunden\r\n"
                            "SimpleResize DLL wurde erfolgreich gefunden\r\n";
// A found demuxer or encoder has an empty line before its own line. The texts for a missing one,
// in the data rows further down, have none. This constant is built from keyLines and must stay
// below it.
const QByteArray allFound = keyLines +
                            "\r\nPVAStrumento wurde erfolgreich gefunden\r\n"
                            "\r\nAusführbare Encoder Datei wurde erfolgreich gefunden\r\n";

// Settings key and file name. The name cannot be derived from the key: bbMPEG is RunbbMPEG.exe and
// InverseTelecine is decomb.dll.
constexpr const char* programs[][2] = {
    {"DVD2AVI Executable", "DVD2AVI.exe"},   {"BeSweet Executable", "BeSweet.exe"},
    {"MPEG51 Executable", "MPEG51.exe"},     {"VFAPI Executable", "VFAPI.exe"},
    {"Pulldown Executable", "pulldown.exe"}, {"SubMux Executable", "SubMux.exe"},
    {"bbMPEG Executable", "RunbbMPEG.exe"},  {"MPG2Dec DLL", "mpeg2dec.dll"},
    {"InverseTelecine DLL", "decomb.dll"},   {"SimpleResize DLL", "SimpleResize.dll"},
};

// The settings window over a DVD2SVCD installation whose own settings name ten programs that
// all exist, a PVAStrumento and a Cinema Craft Encoder.
struct EncoderFixture : SettingsWindowFixture
{
    EncoderFixture()
    {
        seedPageTree(registry);
        // mkpath() makes the installation folder along with its tools folder, so the files written
        // below have a place to go.
        QDir(work.path()).mkpath("DVD2SVCD 1.2/tools");
        QByteArray own = "[Settings]\r\nFirstRun=1\r\n[Executables]\r\n";
        // Makes a small file for each program and names it in the installation's settings, for
        // example "DVD2AVI Executable=<work>/DVD2SVCD 1.2/tools/DVD2AVI.exe".
        for (const auto& [key, file] : programs) {
            const QString path = tool(file);
            writeFile(path, "tool");
            own += QByteArray(key) + '=' + QFile::encodeName(path) + "\r\n";
        }
        writeFile(dvd2svcdExe(), "exe");
        writeFile(work.filePath("DVD2SVCD 1.2/DVD2SVCD.ini"), own);
        // The demuxer and the two encoders exist as files but are not named in the installation's
        // settings. install() enters them in the settings copy.
        writeFile(pva(), "pva");
        writeFile(cce(), "cce");
        writeFile(tmpg(), "tmpg");
    }

    void setStored(const char* name, const QString& value)
    {
        // Writes straight to the registry, behind the settings bag. open() loads the bag from
        // there, so call this before open().
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(),
                                    QString::fromLatin1(name), value, true);
    }

    QString tool(const char* name) const
    {
        return work.filePath("DVD2SVCD 1.2/tools/") + QString::fromLatin1(name);
    }
    QString dvd2svcdExe() const { return work.filePath("DVD2SVCD 1.2/DVD2SVCD.exe"); }
    QString pva() const { return tool("cPVAS.EXE"); }
    QString cce() const { return tool("cctsp.exe"); }
    QString tmpg() const { return tool("TMPGEnc.exe"); }
    QString d2sIni() const { return work.filePath("D2S/") + SettingsFileName; }
    QString d2sProject() const { return work.filePath("D2S/") + ProjectFileName; }

    // DVD2SVCD where the settings keep it, and the D2S folder made as at a first chain run.
    void install(int startEncoder = 0)
    {
        setStored("DVD2SVCDFile", dvd2svcdExe());
        // This value is stored as a number, not through setStored(), which writes text.
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(),
                                    "StartMPEG2Encoder", std::int32_t(startEncoder), true);
        // The three paths below go into a file in this folder, so the folder has to come first. A
        // failed check here leaves only install(), and the calling test runs on.
        QVERIFY(ensureD2SFolder());
        WriteIniValue(d2sIni(), "Executables", "PVA Executable", pva());
        WriteIniValue(d2sIni(), "Executables", "CCE Executable", cce());
        WriteIniValue(d2sIni(), "Executables", "TMPGEnc Executable", tmpg());
    }

    QString report() const { return find<MPEG2EncoderPage>("frmMPEG2Encoder")->checkReport(); }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    void ok() const { find<ZedButton>("cmdOK")->Click(); }
    QString stored(const char* key, const char* section = "Settings") const
    {
        return ReadIniValue(d2sIni(), section, key, "<none>");
    }
};

// The files the picker lists in its folder.
QStringList listedFiles(QFileDialog* dialog)
{
    // Relies on Qt's own dialog, which keeps its listing in a QFileSystemModel. That model reads
    // folders in the background, so a listing taken too early can be short or empty.
    auto* model = dialog->findChild<QFileSystemModel*>();
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names << model->index(row, 0, folder).data().toString();
    return names;
}

// Accepts the next file picker with the file, or cancels it when the file is empty; remembers
// the picker's filters and, before accepting, the files it listed in the file's folder.
void answerPicker(const QString& file, QStringList& filters, QStringList& listed)
{
    // Call this before the click that opens the picker. The click does not return while the modal
    // picker is open, and the timer fires inside the picker's own event loop. Both lists are held
    // by reference and must still exist at that moment.
    QTimer::singleShot(0, [file, &filters, &listed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // A failed check here must not leave the picker waiting for ever.
        const auto closeOnFailure = qScopeGuard([dialog] {
            // After a normal accept or cancel the picker is already hidden and this does nothing.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Taken before the picker is answered, so a cancelled picker reports its filters too. The
        // list of files is left as it was in that case.
        filters = dialog->nameFilters();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(QFileInfo(file).path());
        // The folder is read in the background, so this keeps the event loop running until the
        // file turns up. A picker whose filter hides the file fails here, with the files it did
        // list as the message.
        QTRY_VERIFY2(listedFiles(dialog).contains(QFileInfo(file).fileName()),
                     qPrintable(listedFiles(dialog).join(u',')));
        listed = listedFiles(dialog);
        // Typed as a user does; selectFile() leaves a focused name field alone.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(file).fileName());
        // QFileDialog declares accept() as protected while QDialog has it public. The cast only
        // gets past the access check, and the call still runs QFileDialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// A Wine prefix in `work` whose drive C: is its drive_c, named by WINEPREFIX.
bool makeWinePrefix(const QTemporaryDir& work)
{
    if (!QDir(work.path()).mkpath("prefix/dosdevices") ||
        !QDir(work.path()).mkpath("prefix/drive_c"))
        return false;
    // The variable holds for the whole process, so a test that calls this unsets it again when it
    // ends.
    qputenv("WINEPREFIX", QFile::encodeName(work.filePath("prefix")));
    // The link target is relative to dosdevices, so "../drive_c" leads to prefix/drive_c.
    return QFile::link("../drive_c", work.filePath("prefix/dosdevices/c:"));
}

} // namespace

class TestEncoderPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Messages carry the program's title.
        QCoreApplication::setApplicationName("Tevox");
    }

    // With neither file there, every control shows the default of its key; the window writes
    // nothing until OK, which makes the D2S folder from the templates and fills it.
    void bothFilesMissingShowDefaults()
    {
        EncoderFixture fixture;
        // The default target "C:\\" is the prefix's drive_c.
        QVERIFY(makeWinePrefix(fixture.work));
        // Later tests in this process would otherwise look for drive C: in a folder that has been
        // deleted.
        const auto noPrefix = qScopeGuard([] { qunsetenv("WINEPREFIX"); });
        fixture.open();
        // Opening alone must not make the folder. It appears only with the OK further down.
        QVERIFY(!QFileInfo::exists(fixture.work.filePath("D2S")));
        const auto checked = [&](const char* name) {
            return fixture.find<QAbstractButton>(name)->isChecked();
        };
        QVERIFY(checked("optEncoder_0"));
        QVERIFY(!checked("optEncoder_1"));
        QVERIFY(checked("optCCEVEM_0"));
        QVERIFY(!checked("optCCEVEM_1") && !checked("optCCEVEM_2"));
        QCOMPARE(fixture.edit("txtCCEVBR")->text(), "2");
        // The field shows its default of 2 passes even while the chosen mode does not use it.
        QVERIFY(!fixture.edit("txtCCEVBR")->isEnabled());
        QCOMPARE(fixture.combo("comAudioBitrate")->currentText(), "128");
        // The list stores positions, not bitrates: 128 is at position 7, and "7" is what OK writes
        // below.
        QCOMPARE(fixture.combo("comAudioBitrate")->currentIndex(), 7);
        QVERIFY(checked("chkAudioDownsample"));
        QVERIFY(!checked("chkAutoShutdown") && !checked("chkNoDelete") && !checked("chkSafeMode"));
        QCOMPARE(fixture.combo("comAudioMode")->currentText(), "Stereo");
        QCOMPARE(fixture.combo("comAspectRate")->currentText(), "4:3 (Keine Ränder)");
        QCOMPARE(fixture.combo("comRateControl")->currentText(), "Constant Bitrate (CBR)");
        QCOMPARE(fixture.combo("comMotion")->currentText(), "Lowest Quality (Very Fast)");
        for (auto [name, value] : {std::pair{"txtMaxBitrate", "2530"},
                                   {"txtMinBitrate", "300"},
                                   {"txtMaxAvg", "2230"},
                                   {"txtMinAvg", "1600"}})
            QCOMPARE(fixture.edit(name)->text(), value);
        // The sixth row has no upper bound of its own to start at 0. Its field shows 9999 and is
        // checked after the loop.
        for (int row = 1; row <= 6; ++row) {
            const QByteArray n = QByteArray::number(row);
            QCOMPARE(fixture.edit("txtCD" + n)->text(), "0");
            QCOMPARE(fixture.combo("comCDSize" + n)->currentText(), "0");
            QCOMPARE(fixture.edit("txtZW" + n)->text(), "0");
            if (row < 6)
                QCOMPARE(fixture.edit("txtUnd" + n)->text(), "0");
        }
        QCOMPARE(fixture.edit("txtUnd6")->text(), "9999");
        // A path missing from both files shows as a single space, not as an empty text. The
        // InverseTelecine field likewise shows "1 " with a space, although the value read back
        // after OK is "1".
        for (const char* path : {"txtPVAStrumento", "txtEncoderEXE", "txtbbMPEG", "txtPulldown",
                                 "txtMPEG2Dec", "txtSimpleResize", "txtBeSweet", "txtDVD2AVI"})
            QCOMPARE(fixture.edit(path)->text(), " ");
        QCOMPARE(fixture.edit("txtInverse")->text(), "1 ");
        // DVD2SVCDFile was never stored, so the installation made by the fixture is not found and
        // the start switch stays disabled.
        QCOMPARE(fixture.report(), "DVD2SVCD.ini nicht vorhanden !");
        QVERIFY(!fixture.find<QCheckBox>("chkStartEnc")->isEnabled());

        fixture.ok();
        QCOMPARE(fixture.stored("Audio1BitRate"), "7");
        QCOMPARE(fixture.stored("CDSize 6"), "0");
        QCOMPARE(fixture.stored("InverseTelecine DLL", "Executables"), "1");
        // The default target "C:\" is stored as the folder behind the prefix's link. The expected
        // path is canonical because links are resolved on the way.
        QCOMPARE(ReadIniValue(fixture.d2sProject(), "Filenames", "TargetFolder", "?"),
                 QDir(fixture.work.filePath("prefix/drive_c")).canonicalPath());
        // The templates' other files came along.
        QVERIFY(QFileInfo::exists(fixture.work.filePath("D2S/") + JobTemplateName));
    }

    // Values that fit no control show its default, and OK writes that default.
    void unfitValuesShowDefaults()
    {
        EncoderFixture fixture;
        // Starts from the templates' files, so only the values written below are out of place.
        QVERIFY(ensureD2SFolder());
        // key, stored value, value written back
        const char* const unfit[][3] = {
            {"Audio1BitRate", "14", "7"},
            {"tooLame Mode", "-1", "0"},
            {"Add ResampleAudio", "ja", "1"},
            {"Use CCE", "", "1"},
            {"TMPGEnc Motion search precision", "x", "0"},
        };
        // A number out of range, a word and an empty text are treated alike. Position 14 falls
        // back to 7, the position of 128, "ja" falls back to 1, and the empty encoder switch falls
        // back to 1, which selects the first encoder.
        for (const auto& row : unfit)
            WriteIniValue(fixture.d2sIni(), "Settings", row[0], row[1]);
        // The aspect ratio is kept in the project file. Position 1 is kept by the round trip test
        // below, but 2 falls back to 0.
        WriteIniValue(fixture.d2sProject(), "Settings", "SelectedAspectRatio", "2");
        fixture.open();
        QCOMPARE(fixture.combo("comAudioBitrate")->currentText(), "128");
        QCOMPARE(fixture.combo("comAudioMode")->currentText(), "Stereo");
        QVERIFY(fixture.find<QCheckBox>("chkAudioDownsample")->isChecked());
        QVERIFY(fixture.find<QRadioButton>("optEncoder_0")->isChecked());
        QCOMPARE(fixture.combo("comAspectRate")->currentIndex(), 0);
        fixture.ok();
        // The defaults must reach the file too. A bad value left in it would make window and
        // settings copy disagree.
        for (const auto& row : unfit)
            QCOMPARE(fixture.stored(row[0]), row[2]);
        QCOMPARE(ReadIniValue(fixture.d2sProject(), "Settings", "SelectedAspectRatio", "?"), "0");
    }

    // Every program path shows as this system names the file, whatever form the settings copy
    // holds; an output folder that cannot be shown stays as it is stored, and a line says so.
    void pathsAsThisSystemNamesThem()
    {
        EncoderFixture fixture;
        QVERIFY(makeWinePrefix(fixture.work));
        const auto noPrefix = qScopeGuard([] { qunsetenv("WINEPREFIX"); });
        // The folder is made by hand, not from the templates, so the two files hold just the keys
        // written here.
        QVERIFY(QDir(fixture.work.path()).mkpath("D2S"));
        QVERIFY(writeFile(fixture.d2sIni(), "[Executables]\r\n"
                                            "PVA Executable=C:\\Tools\\cPVAS.EXE\r\n"
                                            "bbMPEG Executable=C:\\Tools\\RunbbMPEG.exe\r\n"
                                            "DVD2AVI Executable=/tools/DVD2AVI.exe\r\n"));
        QVERIFY(
            writeFile(fixture.d2sProject(), "[Filenames]\r\nTargetFolder=/media/usb-weg/out\r\n"));
        fixture.open();
        // The Windows programs named above do not exist in drive_c. Their paths are turned around
        // all the same: C:\Tools\cPVAS.EXE becomes <drive_c>/Tools/cPVAS.EXE, while a path that
        // starts with "/" stays as it is.
        const QString driveC = QDir(fixture.work.filePath("prefix/drive_c")).canonicalPath();
        QCOMPARE(fixture.edit("txtPVAStrumento")->text(), driveC + "/Tools/cPVAS.EXE");
        QCOMPARE(fixture.edit("txtbbMPEG")->text(), driveC + "/Tools/RunbbMPEG.exe");
        QCOMPARE(fixture.edit("txtDVD2AVI")->text(), "/tools/DVD2AVI.exe");
        auto* note = fixture.find<QLabel>("lblFolderMessageD2S");
        // isHidden() asks about the label itself, so the check works whether or not its page is
        // the one on show.
        QVERIFY2(!note->isHidden() && note->text().contains("/media/usb-weg/out"),
                 qPrintable(note->text()));
        fixture.ok();
        // OK must not replace the stored folder with a default just because it is not there at the
        // moment, as with a drive that is unplugged.
        QCOMPARE(ReadIniValue(fixture.d2sProject(), "Filenames", "TargetFolder", "?"),
                 "/media/usb-weg/out");
    }

    // OK after opening changes only the keys the pages own; comments, spacing, unknown keys and
    // their order stay byte for byte.
    void roundTripKeepsTheRestOfTheFiles()
    {
        EncoderFixture fixture;
        QVERIFY(QDir(fixture.work.path()).mkpath("D2S"));
        // The output folder has to exist. Otherwise the page could not show it, and the test would
        // cover the case of the missing folder instead.
        QVERIFY(QDir(fixture.work.path()).mkpath("out"));
        // Keys that the pages write and do not find are added to the file, so a key dropped from
        // this text would break the byte comparison. The odd spacing, the unknown keys and the
        // Folders section are there to be left alone.
        const QByteArray settings =
            "; DVD2SVCD settings, kept by hand\r\n"
            "[Settings]\r\n"
            "Automatic Shutdown=1\r\n"
            "Dont Delete Files=0\r\n"
            "Use CCE=0\r\n"
            "Use TMPGEnc=1\r\n"
            "  tooLame Mode = 2\r\n"
            "Audio1BitRate=9\r\n"
            "Unknown Key=keep me\r\n"
            "  Odd Key =  spaced  \r\n"
            "Add ResampleAudio=0\r\n"
            "CCE Safe Mode=1\r\n"
            "CBR=0\r\n"
            "One Pass VBR=0\r\n"
            "Multi Pass VBR=1\r\n"
            "NoOfpasses=3\r\n"
            "TMPGEnc Rate Control Mode=1\r\n"
            "TMPGEnc Motion search precision=5\r\n"
            "MaxBitrate=2600\r\nMinBitrate=0\r\nMaxAvg=2400\r\nMinAvg=1000\r\n"
            "MinsHigh1=60\r\nMinsHigh2=90\r\nMinsHigh3=120\r\nMinsHigh4=150\r\nMinsHigh5=180\r\n"
            "NumCd1=1\r\nNumCd2=1\r\nNumCd3=2\r\nNumCd4=2\r\nNumCd5=3\r\nNumCd6=3\r\n"
            "CDSize 1=650\r\nCDSize 2=740\r\nCDSize 3=800\r\nCDSize 4=800\r\nCDSize 5=800\r\n"
            "CDSize 6=800\r\n"
            "\r\n"
            "; programs\r\n"
            "[Executables]\r\n"
            "CCE Executable=/old/cce.exe\r\n"
            "TMPGEnc Executable=/old/TMPGEnc.exe\r\n"
            "PVA Executable=/old/cPVAS.EXE\r\n"
            "DVD2AVI Executable=/old/DVD2AVI.exe\r\n"
            "BeSweet Executable=/old/BeSweet.exe\r\n"
            "Pulldown Executable=/old/pulldown.exe\r\n"
            "bbMPEG Executable=/old/RunbbMPEG.exe\r\n"
            "MPG2Dec DLL=/old/mpeg2dec.dll\r\n"
            "InverseTelecine DLL=/old/decomb.dll\r\n"
            "SimpleResize DLL=/old/SimpleResize.dll\r\n"
            "[Folders]\r\nCCE Folder=/old/\r\n";
        const QByteArray project =
            "[Filenames]\r\nTargetFolder=" + QFile::encodeName(fixture.work.filePath("out")) +
            "\r\nVideo=x\r\n[Settings]\r\nSelectedAspectRatio=1\r\n"
            "Other=1\r\n";
        QVERIFY(writeFile(fixture.d2sIni(), settings));
        QVERIFY(writeFile(fixture.d2sProject(), project));
        fixture.open();
        QVERIFY(fixture.find<QRadioButton>("optEncoder_1")->isChecked());
        // None of the /old files exist. A path is shown and written back without the file being
        // there.
        QCOMPARE(fixture.edit("txtEncoderEXE")->text(), "/old/TMPGEnc.exe");
        QVERIFY(fixture.edit("txtCCEVBR")->isEnabled());
        // The lower bound of the sixth row is the upper bound of the fifth, MinsHigh5=180. It has
        // no key of its own.
        QCOMPARE(fixture.edit("txtZW6")->text(), "180");
        QCOMPARE(fixture.combo("comCDSize1")->currentText(), "650");
        QCOMPARE(fixture.combo("comAspectRate")->currentIndex(), 1);
        fixture.ok();
        // A key the pages own is written as "key=value"; all else keeps its bytes.
        QCOMPARE(fileBytes(fixture.d2sIni()),
                 QByteArray(settings).replace("  tooLame Mode = 2", "tooLame Mode=2"));
        // Here the pages' keys already have the plain "key=value" form, so the project file comes
        // back with the same bytes.
        QCOMPARE(fileBytes(fixture.d2sProject()), project);
    }

    // The encoder options: the sub-frame follows, the path is that encoder's, and OK writes only
    // the selected encoder's key.
    void encoderSwitch()
    {
        EncoderFixture fixture;
        // The paths must be in the files before open(), which fills the pages from them.
        fixture.install();
        fixture.open();
        // isVisible() is true only for a widget whose parents are shown too, so the video page has
        // to be the current one before the frames are checked.
        fixture.clickNode("32Video");
        auto* cceFrame = fixture.find<QWidget>("frmD2SCCESettings");
        auto* tmpgFrame = fixture.find<QWidget>("frmD2STMPGSettings");
        QVERIFY(cceFrame->isVisible() && !tmpgFrame->isVisible());
        QCOMPARE(fixture.edit("txtEncoderEXE")->text(), fixture.cce());
        QCOMPARE(fixture.report(), allFound);

        // Switching the option also exchanges the path: the one field now shows the TMPGEnc key
        // instead of the CCE key.
        fixture.find<QRadioButton>("optEncoder_1")->click();
        QVERIFY(!cceFrame->isVisible() && tmpgFrame->isVisible());
        QCOMPARE(fixture.edit("txtEncoderEXE")->text(), fixture.tmpg());
        // The name differs from the installed TMPGEnc.exe only in letter case, so the stored path
        // must keep the spelling that was entered.
        const QString otherTmpg = fixture.tool("TMPGENC.EXE");
        QVERIFY(writeFile(otherTmpg, "tmpg 2"));
        fixture.edit("txtEncoderEXE")->setText(otherTmpg);
        fixture.ok();
        QCOMPARE(fixture.stored("TMPGEnc Executable", "Executables"), otherTmpg);
        // The CCE path must survive, although the field that showed it now holds another encoder's
        // path.
        QCOMPARE(fixture.stored("CCE Executable", "Executables"), fixture.cce());
        QCOMPARE(fixture.stored("Use CCE"), "0");
        QCOMPARE(fixture.stored("Use TMPGEnc"), "1");
    }

    // Both options clear: no frame, and the path comes from the TMPGEnc key.
    void noEncoderSelected()
    {
        EncoderFixture fixture;
        fixture.install();
        // Clears the one switch that install() left on. The TMPGEnc switch keeps the templates'
        // value, so neither option is selected.
        WriteIniValue(fixture.d2sIni(), "Settings", "Use CCE", "0");
        fixture.open();
        fixture.clickNode("32Video");
        QVERIFY(!fixture.find<QRadioButton>("optEncoder_0")->isChecked());
        QVERIFY(!fixture.find<QRadioButton>("optEncoder_1")->isChecked());
        QVERIFY(!fixture.find<QWidget>("frmD2SCCESettings")->isVisible());
        QVERIFY(!fixture.find<QWidget>("frmD2STMPGSettings")->isVisible());
        // The path of the TMPGEnc key serves whenever CCE is not selected, not only when TMPGEnc
        // is.
        QCOMPARE(fixture.edit("txtEncoderEXE")->text(), fixture.tmpg());
    }

    void ccePassesFollowTheMode()
    {
        EncoderFixture fixture;
        fixture.open();
        fixture.clickNode("32Video");
        QLineEdit* passes = fixture.edit("txtCCEVBR");
        // The third mode is chosen twice with another one between, so the field has to go on, off,
        // on and off again. The field starts disabled, so the first step is a real change as well.
        for (auto [option, enabled] : {std::pair{"optCCEVEM_2", true},
                                       {"optCCEVEM_1", false},
                                       {"optCCEVEM_2", true},
                                       {"optCCEVEM_0", false}}) {
            fixture.find<QRadioButton>(option)->click();
            QCOMPARE(passes->isEnabled(), enabled);
        }
        // The last click left the field disabled. Its text is stored all the same, with the
        // constant mode written as CBR=1 and Multi Pass VBR=0.
        passes->setText("4");
        fixture.ok();
        QCOMPARE(fixture.stored("NoOfpasses"), "4");
        QCOMPARE(fixture.stored("CBR"), "1");
        QCOMPARE(fixture.stored("Multi Pass VBR"), "0");
    }

    // The CD table: lower bounds follow the upper bound above as typed; typed texts are stored
    // as typed, a typed text in a list of positions as "-1".
    void cdTable()
    {
        EncoderFixture fixture;
        fixture.open();
        fixture.clickNode("34Bitrate");
        QLineEdit* upper1 = fixture.edit("txtUnd1");
        // The field holds "0". Selecting it first lets the typed digits replace that text instead
        // of adding to it.
        upper1->selectAll();
        QTest::keyClicks(upper1, "90");
        // Typing 90 as the first row's upper bound moves the second row's lower bound to 90. The
        // first lower bound and the last upper bound have no neighbour to follow and stay at 0 and
        // 9999.
        QCOMPARE(fixture.edit("txtZW2")->text(), "90");
        QCOMPARE(fixture.edit("txtZW1")->text(), "0");
        QCOMPARE(fixture.edit("txtUnd6")->text(), "9999");
        // An emptied bound is passed on as empty, not turned into 0. Below it is stored as an
        // empty value under MinsHigh3, with the key still present.
        fixture.edit("txtUnd3")->clear();
        QCOMPARE(fixture.edit("txtZW4")->text(), "");
        for (const char* shown : {"txtZW1", "txtZW4", "txtUnd6"})
            QVERIFY(!fixture.edit(shown)->isEnabled());

        const QList<QLabel*>& labels = fixture.find<D2SBitratePage>("frmD2SBitrate")->Label33();
        // Thirty labels are five for each of six rows, listed text by text: index 11 ends the
        // second group of six, 17 the third, 18 begins the fourth and 29 ends the fifth.
        QCOMPARE(labels.size(), 30);
        QCOMPARE(labels[0]->text(), "Zwischen");
        QCOMPARE(labels[11]->text(), "und");
        QCOMPARE(labels[17]->text(), "Minuten");
        QCOMPARE(labels[18]->text(), "Benutze");
        QCOMPARE(labels[29]->text(), "CD(s) Größe:");
        // The table is aligned: each column's controls share their left edge.
        QCOMPARE(fixture.edit("txtUnd1")->x(), fixture.edit("txtUnd5")->x());
        QCOMPARE(fixture.combo("comCDSize1")->x(), fixture.combo("comCDSize6")->x());

        // One size is typed and the next is picked from its list. Both are stored as the text
        // shown, 650 and 800.
        QComboBox* size1 = fixture.combo("comCDSize1");
        size1->lineEdit()->selectAll();
        QTest::keyClicks(size1, "650");
        QCOMPARE(fixture.combo("comCDSize2")->itemText(1), "800");
        fixture.combo("comCDSize2")->setCurrentIndex(1);
        fixture.clickNode("33Audio");
        // This list stores a position instead. The typed 100 matches no entry, so "-1" is written,
        // which would show as the default 128 at the next opening.
        QComboBox* bitrate = fixture.combo("comAudioBitrate");
        bitrate->lineEdit()->selectAll();
        QTest::keyClicks(bitrate, "100");
        fixture.ok();
        QCOMPARE(fixture.stored("MinsHigh1"), "90");
        QCOMPARE(fixture.stored("MinsHigh3"), "");
        QCOMPARE(fixture.stored("CDSize 1"), "650");
        QCOMPARE(fixture.stored("CDSize 2"), "800");
        QCOMPARE(fixture.stored("Audio1BitRate"), "-1");
    }

    void checkReport_data()
    {
        QTest::addColumn<QString>("dvd2svcd"); // relative to the work folder
        QTest::addColumn<QString>("demuxer");  // "<pva>" for the real one
        QTest::addColumn<QString>("encoder");  // "<cce>" for the real one
        QTest::addColumn<bool>("ownSettings");
        QTest::addColumn<QByteArray>("report");
        // Relative, because the data rows are made before a fixture and its temporary folder
        // exist. "<pva>" and "<cce>" are replaced in the test for the same reason.
        const QString exe = QStringLiteral("DVD2SVCD 1.2/DVD2SVCD.exe");
        QTest::newRow("all present") << exe << "<pva>"
                                     << "<cce>" << true << allFound;
        QTest::newRow("settings file missing")
            << exe << "<pva>"
            << "<cce>" << false << QByteArray("DVD2SVCD.ini nicht vorhanden !");
        // The line for the missing demuxer follows the keys directly, without the empty line that
        // a found one has before it.
        QTest::newRow("demuxer empty")
            << exe << ""
            << "<cce>" << true
            << keyLines + "PVAStrumento wurde nicht gefunden !!!\r\n"
                          "\r\nAusführbare Encoder Datei wurde erfolgreich gefunden\r\n";
        QTest::newRow("encoder missing")
            << exe << "<pva>"
            << "/nowhere/cctsp.exe" << true
            << keyLines + "\r\nPVAStrumento wurde erfolgreich gefunden\r\n"
                          "Ausführbare Encoder Datei wurde nicht gefunden !!!\r\n";
        // The file on disk is DVD2SVCD.exe. The other spelling must still lead to the settings
        // beside it.
        QTest::newRow("file name in lower case") << "DVD2SVCD 1.2/dvd2svcd.exe"
                                                 << "<pva>"
                                                 << "<cce>" << true << allFound;
        // Works on a copy of the ten key lines and turns each into its "not found" form.
        QByteArray nothingFound = keyLines;
        nothingFound.replace("wurde erfolgreich gefunden", "wurde nicht gefunden !!!");
        // The named tool exists but holds only the word "tool", so none of the ten keys are found
        // in it. The demuxer and encoder are still found, because their paths come from the
        // settings copy.
        QTest::newRow("path naming no DVD2SVCD.exe is the settings file itself")
            << "DVD2SVCD 1.2/tools/DVD2AVI.exe"
            << "<pva>"
            << "<cce>" << true
            << nothingFound + "\r\nPVAStrumento wurde erfolgreich gefunden\r\n"
                              "\r\nAusführbare Encoder Datei wurde erfolgreich gefunden\r\n";
    }
    void checkReport()
    {
        QFETCH(QString, dvd2svcd);
        QFETCH(QString, demuxer);
        QFETCH(QString, encoder);
        QFETCH(bool, ownSettings);
        QFETCH(QByteArray, report);
        EncoderFixture fixture;
        // The 1 stores the start switch as on, so a failed check has something to take back.
        fixture.install(1);
        if (!ownSettings)
            QVERIFY(QFile::remove(fixture.work.filePath("DVD2SVCD 1.2/DVD2SVCD.ini")));
        if (demuxer == u"<pva>")
            demuxer = fixture.pva();
        if (encoder == u"<cce>")
            encoder = fixture.cce();
        // These lines replace what install() has just written, so they must come after it and
        // before open().
        WriteIniValue(fixture.d2sIni(), "Executables", "PVA Executable", demuxer);
        WriteIniValue(fixture.d2sIni(), "Executables", "CCE Executable", encoder);
        fixture.setStored("DVD2SVCDFile", fixture.work.filePath(dvd2svcd));
        fixture.open();
        QCOMPARE(fixture.report().toUtf8(), report);
        // Each failure text in the rows contains "!" and the success texts do not, so one
        // character tells whether the check passes.
        const bool passed = !report.contains('!');
        auto* start = fixture.find<QCheckBox>("chkStartEnc");
        QCOMPARE(start->isEnabled(), passed);
        // A stored 1 stays only when the check passes; else it is taken back with a message.
        QCOMPARE(start->isChecked(), passed);
        // The message comes while the window opens, before a control is touched. A row that passes
        // must give no message at all.
        QCOMPARE(fixture.messages,
                 passed ? QStringList()
                        : QStringList{"Tevox: Es wurden nicht alle benötigten Angaben gemacht!"});
        fixture.ok();
        // The switch taken back has to reach the settings as 0. Otherwise the stored 1 would
        // outlive the failed check.
        QCOMPARE(fixture.settings->nItem("StartMPEG2Encoder"), passed ? 1 : 0);
    }

    // A passing check takes the program paths over, the decoder under both names, and the
    // programs page shows them; a later failure disables and clears the switch.
    void passingCheckImportsPaths()
    {
        EncoderFixture fixture;
        fixture.install(1);
        fixture.open();
        // OK has not been pressed yet: the passing check at opening writes these paths into the
        // settings copy itself. The installation's settings name the decoder only under "MPG2Dec
        // DLL", so the second name shows that it was copied.
        QCOMPARE(fixture.stored("Dividee MPEG2Dec", "Executables"), fixture.tool("mpeg2dec.dll"));
        QCOMPARE(fixture.stored("SubMux Executable", "Executables"), fixture.tool("SubMux.exe"));
        for (auto [field, file] : {std::pair{"txtbbMPEG", "RunbbMPEG.exe"},
                                   {"txtPulldown", "pulldown.exe"},
                                   {"txtMPEG2Dec", "mpeg2dec.dll"},
                                   {"txtInverse", "decomb.dll"},
                                   {"txtSimpleResize", "SimpleResize.dll"},
                                   {"txtBeSweet", "BeSweet.exe"},
                                   {"txtDVD2AVI", "DVD2AVI.exe"}})
            QCOMPARE(fixture.edit(field)->text(), fixture.tool(file));
        auto* start = fixture.find<QCheckBox>("chkStartEnc");
        QVERIFY(start->isEnabled() && start->isChecked());

        // Editing the path runs the check again at once. An empty demuxer path fails it, so the
        // switch goes off, but unlike at opening no message appears.
        fixture.edit("txtPVAStrumento")->clear();
        QVERIFY(!start->isEnabled() && !start->isChecked());
        QVERIFY(fixture.messages.isEmpty());
    }

    // A picker shows its files regardless of letter case; cancelling it changes nothing.
    void filePicker()
    {
        EncoderFixture fixture;
        fixture.install();
        fixture.open();
        fixture.clickNode("30MPEG2Encoder");
        QLineEdit* pvaField = fixture.edit("txtPVAStrumento");
        // Kept to show that a cancelled picker changes neither the path nor the report.
        const QString before = fixture.report();
        QStringList filters;
        QStringList listed;
        // An empty file name cancels the picker. The answer is set up before the click, because
        // the click returns only when the picker has closed.
        answerPicker(QString(), filters, listed);
        QTest::mouseClick(fixture.find<QWidget>("cmdPVAStrumentoEXE"), Qt::LeftButton);
        QCOMPARE(filters, QStringList{"PVAStrumento StartDatei (cPVAS.EXE) (cPVAS.EXE)"});
        QCOMPARE(pvaField->text(), fixture.pva());
        QCOMPARE(fixture.report(), before);

        QVERIFY(QDir(fixture.work.path()).mkdir("PVA neu"));
        // The filter names cPVAS.EXE while this file is cpvas.exe. The text file beside it must be
        // filtered out, which shows that the filter is in force and not merely ignored.
        const QString lowerCase = fixture.work.filePath("PVA neu/cpvas.exe");
        QVERIFY(writeFile(lowerCase, "pva 2"));
        QVERIFY(writeFile(fixture.work.filePath("PVA neu/liesmich.txt"), "text"));
        answerPicker(lowerCase, filters, listed);
        QTest::mouseClick(fixture.find<QWidget>("cmdPVAStrumentoEXE"), Qt::LeftButton);
        // The name matches the filter in another spelling; other files do not show.
        QCOMPARE(listed, QStringList{"cpvas.exe"});
        // The path is taken with the file's own spelling, not with that of the filter, and the
        // report finds the new demuxer under it.
        QCOMPARE(pvaField->text(), lowerCase);
        QCOMPARE(fixture.report(), allFound);
    }
};

QTEST_MAIN(TestEncoderPages)
#include "TestEncoderPages.moc"
