/*
 * Checks the helpers that prepare a DVD2SVCD encode of a recording: text and INI access, file
 * names, command lines, and the project and settings files written from the shipped templates.
 * Before each test function and each data row, init makes a numbered folder and names it the
 * program folder, so d2sFolder and InitD2SPaths resolve inside it. Most expectations are exact
 * bytes, because line ends and the code page are part of what is checked. Tests that touch the
 * templates need TEVOX_BIN_DIR to point at the folder that holds the shipped D2S folder, and must
 * call ensureD2SFolder before they write a project.
 */
#include "FileContents.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/program/ProgramFolder.h"
#include "app/core/encoder/basTevoxD2s.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace basTevoxD2s;

namespace {

// The letters A to Z over and over, so that a write that lands one byte off changes the result. At
// index 119, for example, stands P, since 119 % 26 is 15.
QByteArray pattern(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char('A' + i % 26));
    return bytes;
}

} // namespace

class TestD2SFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as every plain test, and skips the row if a
    // check here fails. The counter gives folders 1, 2, 3 and so on inside one temporary folder,
    // so files left by one row cannot satisfy the next.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_case = m_dir.filePath(QString::number(++m_caseNumber));
        QVERIFY(QDir().mkpath(m_case));
        setProgramFolder(m_case);
    }

    // Positions count from 1, as the rows show: position n writes at byte index n - 1.
    void writeTextAt_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<missing>": no file
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("after");

        const QByteArray line = QByteArray(100, 'x');
        // Position 120 overwrites indexes 119 to 218 and nothing else: the file stays 300 bytes
        // long, neither cut off after the line nor shifted by it.
        QTest::newRow("job line into the template")
            << pattern(300) << 120 << QString::fromLatin1(line) << true
            << pattern(300).replace(119, 100, line);
        // Position 6 is index 5, two bytes beyond the three there are, so the gap at indexes 3 and
        // 4 is filled with zeros. The length 7 is given because the literal would otherwise end at
        // the first zero.
        QTest::newRow("past the end")
            << QByteArray("abc") << 6 << "de" << true << QByteArray("abc\0\0de", 7);
        QTest::newRow("missing file")
            << QByteArray("<missing>") << 1 << "new" << true << QByteArray("new");
        // Each character must become a single byte, ä as E4 and € as 80. In UTF-8 they would take
        // two and three bytes and overwrite the last dot too.
        QTest::newRow("ANSI code page")
            << QByteArray("....") << 2 << "ä€" << true << QByteArray(".\xE4\x80.");
        // There is no byte before the first, so position 0 is refused and the file must stay
        // untouched.
        QTest::newRow("position 0") << QByteArray("abc") << 0 << "x" << false << QByteArray("abc");
    }

    void writeTextAt()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(QByteArray, after);
        const QString path = m_case + QStringLiteral("/PVA_JOB.TXT");
        // A row with the marker leaves the file out, so that WriteTextAt has to create it.
        if (before != "<missing>")
            QVERIFY(writeFile(path, before));
        QCOMPARE(WriteTextAt(path, std::int16_t(position), text), result);
        QCOMPARE(fileBytes(path), after);
    }

    // Both writers create a missing file but not a missing folder: they report false and leave
    // nothing behind.
    void textWritesFailInAMissingFolder()
    {
        const QString path = m_case + QStringLiteral("/none/file.txt");
        QVERIFY(!WriteTextAt(path, 1, QStringLiteral("x")));
        QVERIFY(!AppendTextLine(path, QStringLiteral("x")));
        QVERIFY(!QFile::exists(path));
    }

    void appendTextLine()
    {
        const QString path = m_case + QStringLiteral("/batch.bat");
        QVERIFY(AppendTextLine(path, QStringLiteral("first")));
        QVERIFY(AppendTextLine(path, QStringLiteral("Größe")));
        // Each text gets a line break before and after it, so two calls leave an empty line
        // between them. The last e is written as \x65 because a plain e right after \xDF would be
        // read as another digit of that escape.
        QCOMPARE(fileBytes(path), QByteArray("\r\nfirst\r\n\r\nGr\xF6\xDF\x65\r\n"));
    }

    // Only a regular file counts; a folder does not, with or without a trailing separator.
    void fileExists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << "file.exe" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("folder with separator") << "folder/" << false;
        QTest::newRow("missing") << "missing.exe" << false;
        QTest::newRow("drive root") << "/" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fileExists()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        QVERIFY(writeFile(m_case + QStringLiteral("/file.exe"), "x"));
        QVERIFY(QDir(m_case).mkdir(QStringLiteral("folder")));
        // Empty and absolute paths go in as they are. With the case folder put before it, the
        // empty row would ask about that folder instead of about an empty path.
        const QString full = path.isEmpty() || path.startsWith(u'/') ? path : m_case + u'/' + path;
        QCOMPARE(FileExists(full), exists);
    }

    // Of these values only -1 gives 1; a plain 1 counts as not selected.
    void optionToFlag_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("flag");
        QTest::newRow("selected") << -1 << 1;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("clear") << 0 << 0;
    }

    void optionToFlag()
    {
        QFETCH(int, value);
        QFETCH(int, flag);
        QCOMPARE(OptionToFlag(std::int16_t(value)), std::int16_t(flag));
    }

    // The default stands in for a missing key only. A key that is there with an empty value gives
    // the empty text, and a default of one blank comes back untrimmed.
    void readIniValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("present") << "TargetFolder"
                                 << "/"
                                 << "/video/encode";
        QTest::newRow("empty value is no default") << "Empty"
                                                   << "C"
                                                   << "";
        QTest::newRow("missing key gives default") << "Missing"
                                                   << " "
                                                   << " ";
        QTest::newRow("blank in the key name") << "DVD2SVCD INI File"
                                               << ""
                                               << "/d2s/DVD2SVCD.ini";
        // The file holds 2000 characters for this key, of which the first 1023 are returned.
        QTest::newRow("cut to the buffer") << "Long"
                                           << "" << QString(1023, u'x');
    }

    void readIniValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, defaultValue);
        QFETCH(QString, expected);
        const QString path = m_case + QStringLiteral("/project.d2s");
        QVERIFY(writeFile(path, "[Filenames]\r\nTargetFolder=/video/encode\r\nEmpty=\r\n"
                                "DVD2SVCD INI File=/d2s/DVD2SVCD.ini\r\nLong=" +
                                    QByteArray(2000, 'x') + "\r\n"));
        QCOMPARE(ReadIniValue(path, QStringLiteral("Filenames"), key, defaultValue), expected);
        // With no file at all, every key gives its default, including those the file above does
        // contain.
        QCOMPARE(ReadIniValue(m_case + QStringLiteral("/missing.d2s"), QStringLiteral("Filenames"),
                              key, defaultValue),
                 defaultValue);
    }

    // The settings file is found by exchanging the program's file name for DVD2SVCD.ini, whatever
    // the case of the letters, with the folder left as it is.
    void initD2SPaths_data()
    {
        QTest::addColumn<QString>("dvd2svcdFile");
        QTest::addColumn<QString>("settingsFile");
        QTest::newRow("capitals") << "/opt/DVD2SVCD/DVD2SVCD.EXE"
                                  << "/opt/DVD2SVCD/DVD2SVCD.ini";
        QTest::newRow("lower case") << "/opt/dvd2svcd/dvd2svcd.exe"
                                    << "/opt/dvd2svcd/DVD2SVCD.ini";
        QTest::newRow("mixed case") << "/opt/d/DvD2sVcD.ExE"
                                    << "/opt/d/DVD2SVCD.ini";
        // Without DVD2SVCD.exe in the name nothing is exchanged, so the settings path is the
        // program itself. WriteEncoderProject has to cope with that;
        // executableIsNeverWrittenAsSettings checks it.
        QTest::newRow("other name") << "/opt/d/encoder"
                                    << "/opt/d/encoder";
        QTest::newRow("unset") << ""
                               << "";
        // Here the settings file exists under a lower-case name, and the name on disk wins over
        // the composed DVD2SVCD.ini. This matters on file systems that tell the cases apart.
        QTest::newRow("stored in lower case") << "<case>/tools/DVD2SVCD.exe"
                                              << "<case>/tools/dvd2svcd.ini";
    }

    void initD2SPaths()
    {
        QFETCH(QString, dvd2svcdFile);
        QFETCH(QString, settingsFile);
        dvd2svcdFile.replace("<case>", m_case);
        settingsFile.replace("<case>", m_case);
        QVERIFY(QDir(m_case).mkpath("tools"));
        // An empty file is enough, since only its name is looked up; the temporary QFile closes it
        // at the end of the statement.
        QFile(m_case + "/tools/dvd2svcd.ini").open(QIODevice::WriteOnly);
        clsZedParameterBag settings;
        settings.setSItem(QStringLiteral("DVD2SVCDFile"), dvd2svcdFile);
        const D2SPaths paths = InitD2SPaths(settings);
        QCOMPARE(paths.DVD2SVCDIniFile, settingsFile);
        // These two depend on the program folder that init set, not on where DVD2SVCD is
        // installed.
        QCOMPARE(paths.D2SProjectFile, m_case + QStringLiteral("/D2S/dvd2svcd project file.d2s"));
        QCOMPARE(paths.D2SIniFile, m_case + QStringLiteral("/D2S/DVD2SVCD.ini"));
    }

    // The part number, at least two digits in brackets, goes before the extension, which comes out
    // in lower case: Film.M2P with part 1 becomes Film[01].m2p.
    void partFileName_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("partFile");
        QTest::newRow("part 1") << "/rec/Film (ARD 24Dez2003 2015).m2p" << 1
                                << "/rec/Film (ARD 24Dez2003 2015)[01].m2p";
        QTest::newRow("part 10") << "/rec/Film.m2p" << 10 << "/rec/Film[10].m2p";
        QTest::newRow("capital extension") << "/rec/Film.M2P" << 1 << "/rec/Film[01].m2p";
        // Every .m2p in the path is replaced, not just the one at the end, so the folder name
        // changes along with the file name.
        QTest::newRow("in a folder name too")
            << "/rec/x.m2p.d/Film.m2p" << 2 << "/rec/x[02].m2p.d/Film[02].m2p";
        // A drive letter is turned into a capital; the next row shows that the first letter of a
        // relative path is not.
        QTest::newRow("drive letter") << "d:/rec/film.m2p" << 1 << "D:/rec/film[01].m2p";
        QTest::newRow("lower-case folder stays") << "rec/film.m2p" << 1 << "rec/film[01].m2p";
        QTest::newRow("no extension") << "/rec/Film" << 1 << "/rec/Film";
    }

    void partFileName()
    {
        QFETCH(QString, recorded);
        QFETCH(int, part);
        QFETCH(QString, partFile);
        QCOMPARE(basTevoxD2s::partFileName(recorded, partText(std::int16_t(part))), partFile);
    }

    // The folder is handed on with or without its separator, as given, while the base names get
    // exactly one. WriteEncoderProject relies on these base names and adds the extensions.
    void encodeTargets_data()
    {
        QTest::addColumn<QString>("targetFolder");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("videoBase");
        QTest::addColumn<QString>("audioBase");
        QTest::newRow("folder") << "/video/Encode"
                                << "/video/Encode"
                                << "/video/Encode/Video"
                                << "/video/Encode/Audio";
        QTest::newRow("with separator") << "/video/Encode/"
                                        << "/video/Encode/"
                                        << "/video/Encode/Video"
                                        << "/video/Encode/Audio";
        QTest::newRow("drive root") << "/"
                                    << "/"
                                    << "/Video"
                                    << "/Audio";
        QTest::newRow("drive letter") << "e:/Encode"
                                      << "E:/Encode"
                                      << "E:/Encode/Video"
                                      << "E:/Encode/Audio";
    }

    void encodeTargets()
    {
        QFETCH(QString, targetFolder);
        QFETCH(QString, folder);
        QFETCH(QString, videoBase);
        QFETCH(QString, audioBase);
        const EncodeTargets targets = basTevoxD2s::encodeTargets(targetFolder);
        QCOMPARE(targets.EncodeTargetFolder, folder);
        QCOMPARE(targets.VideoBaseName, videoBase);
        QCOMPARE(targets.AudioBaseName, audioBase);
    }

    // The line begins with the word demux, not with the program path passed in. The recorded part
    // and both targets are quoted, and .vob and .mpa are added to the base names.
    void jobLine()
    {
        QCOMPARE(
            demuxJobLine(QStringLiteral("/usr/bin/pvastrumento"),
                         QStringLiteral("/rec/Film[01].m2p"),
                         basTevoxD2s::encodeTargets(QStringLiteral("/enc"))),
            QStringLiteral("demux \"/rec/Film[01].m2p\" \"/enc/Video.vob\" \"/enc/Audio.mpa\""));
    }

    // Only the text 1 asks for a shutdown; anything else, even another number or no number, ends
    // in -exit.
    void commandLine_data()
    {
        QTest::addColumn<QString>("automaticShutdown");
        QTest::addColumn<QString>("ending");
        QTest::newRow("shutdown") << "1"
                                  << " -run -shutdown";
        QTest::newRow("no shutdown") << "0"
                                     << " -run -exit";
        QTest::newRow("other number") << "2"
                                      << " -run -exit";
        QTest::newRow("not a number") << "ja"
                                      << " -run -exit";
        QTest::newRow("empty") << ""
                               << " -run -exit";
    }

    // Both paths contain blanks, so each must be quoted to remain one argument; for the project
    // the quotes open after -d2s: and not before it.
    void commandLine()
    {
        QFETCH(QString, automaticShutdown);
        QFETCH(QString, ending);
        QCOMPARE(dvd2svcdCommandLine(QStringLiteral("/opt/Program Files/dvd2svcd/DVD2SVCD.exe"),
                                     QStringLiteral("/tevox/D2S/dvd2svcd project file.d2s"),
                                     automaticShutdown),
                 QStringLiteral("\"/opt/Program Files/dvd2svcd/DVD2SVCD.exe\" "
                                "-d2s:\"/tevox/D2S/dvd2svcd project file.d2s\"") +
                     ending);
    }

    void missingD2SFolderIsMadeFromTheTemplates()
    {
        QVERIFY(ensureD2SFolder());
        const QString shipped = qEnvironmentVariable("TEVOX_BIN_DIR") + QStringLiteral("/D2S/");
        for (const QString& name :
             {ProjectFileName, SettingsFileName, JobTemplateName, BatchTemplateName}) {
            const QString made = d2sFolder() + name;
            // Checked first because two missing files would give the same marker and the
            // comparison below would pass with nothing copied.
            QVERIFY2(fileBytes(shipped + name) != "<missing>", qPrintable(shipped + name));
            QCOMPARE(fileBytes(made), fileBytes(shipped + name));
            // WriteEncoderProject later changes the project and settings copies in place, which a
            // read-only copy would prevent.
            QVERIFY(QFileInfo(made).isWritable());
        }
        QVERIFY(QFileInfo(d2sFolder() + BatchTemplateName).isExecutable());
        // The job line belongs at byte 120, right after the template's own bytes.
        QCOMPARE(fileBytes(d2sFolder() + JobTemplateName).size(), JobLinePosition - 1);
        // The line break at the end makes the job line start on a line of its own.
        QVERIFY(fileBytes(d2sFolder() + JobTemplateName).endsWith("\r\n"));

        // An existing folder is left as it is.
        QVERIFY(QFile::remove(d2sFolder() + BatchTemplateName));
        QVERIFY(ensureD2SFolder());
        // Still missing after the second call: a folder that exists is not topped up file by file,
        // so whatever was changed or removed in it stays that way.
        QVERIFY(!QFile::exists(d2sFolder() + BatchTemplateName));
    }

    void encoderProjectBytes_data()
    {
        QTest::addColumn<QString>("targetFolder");
        QTest::addColumn<QByteArray>("folderValue");
        QTest::newRow("folder") << "/video/Encode" << QByteArray("/video/Encode/");
        // The separator is always added, as DVD2SVCD expects it.
        QTest::newRow("folder with separator") << "/video/Encode/" << QByteArray("/video/Encode//");
    }

    // Compares all three files that one WriteEncoderProject call touches: the project, the
    // settings copy in the D2S folder, and DVD2SVCD's own settings.
    void encoderProjectBytes()
    {
        QFETCH(QString, targetFolder);
        QFETCH(QByteArray, folderValue);
        QVERIFY(ensureD2SFolder());
        QVERIFY(QDir(m_case).mkdir(QStringLiteral("dvd2svcd")));
        const QString ownSettings = m_case + QStringLiteral("/dvd2svcd/DVD2SVCD.ini");
        // FirstRun starts at 1 so that its change to 0 shows; Language is there to prove that
        // other keys survive.
        QVERIFY(writeFile(ownSettings, "[Settings]\r\nFirstRun=1\r\nLanguage=German\r\n"));
        clsZedParameterBag settings;
        settings.setSItem(QStringLiteral("DVD2SVCDFile"),
                          m_case + QStringLiteral("/dvd2svcd/DVD2SVCD.exe"));
        const D2SPaths paths = InitD2SPaths(settings);

        WriteEncoderProject(paths, basTevoxD2s::encodeTargets(targetFolder), QString());

        const QByteArray d2sFolder = QFile::encodeName(m_case) + "/D2S/";
        // The same text is expected for both rows: the file names come from the base names, which
        // have one separator either way. The comment line at the top and the section order must
        // survive the writing.
        QCOMPARE(fileBytes(paths.D2SProjectFile),
                 "; DVD2SVCD project that Tevox completes for each recording.\r\n"
                 "[Filenames]\r\n"
                 "DVDAudioFileName0=/video/Encode/Audio.mpa\r\n"
                 "MP2FileName0=/video/Encode/Audio.mp2\r\n"
                 "FinalMPVName=/video/Encode/Video.mpv\r\n"
                 "MPVFileName=/video/Encode/Video.mpv\r\n"
                 "FinalbbMPEGFileName=/video/Encode/Video.mpg\r\n"
                 "DVD2SVCD INI File=" +
                     d2sFolder +
                     "DVD2SVCD.ini\r\n"
                     "[VOBFiles]\r\n"
                     "VobName_0=/video/Encode/Video.vob\r\n"
                     "[Settings]\r\n"
                     "SelectedAspectRatio=0\r\n");
        // The settings copy changes in its folder values only.
        QByteArray settingsCopy =
            fileBytes(qEnvironmentVariable("TEVOX_BIN_DIR") + QStringLiteral("/D2S/DVD2SVCD.ini"));
        for (const QByteArray key :
             {"PVA", "DVD2AVI", "vStrip", "Audio", "CCE", "TMPGEnc", "Pulldown", "bbMPEG"}) {
            // The leading line break ties the key to the start of a line, so Audio Folder cannot
            // match inside a longer key. In the first row the PVA line becomes PVA
            // Folder=/video/Encode/.
            const QByteArray line = "\r\n" + key + " Folder=";
            // The template must hold the key with an empty value. Otherwise the replace would do
            // nothing, and a key missing from the template would go unnoticed here.
            QVERIFY(settingsCopy.contains(line + "\r\n"));
            settingsCopy.replace(line + "\r\n", line + folderValue + "\r\n");
        }
        QCOMPARE(fileBytes(paths.D2SIniFile), settingsCopy);
        QCOMPARE(fileBytes(ownSettings),
                 QByteArray("[Settings]\r\nFirstRun=0\r\nLanguage=German\r\n"));
    }

    // With a program named encoder, InitD2SPaths gives the program's own path as the settings
    // file. Writing FirstRun there would damage the executable, so its bytes must be the same
    // afterwards.
    void executableIsNeverWrittenAsSettings()
    {
        QVERIFY(ensureD2SFolder());
        const QString executable = m_case + QStringLiteral("/encoder");
        // The literal is split because E is a hex digit and would otherwise be taken into the \x7F
        // escape.
        QVERIFY(writeFile(executable, "\x7F"
                                      "ELF binary"));
        clsZedParameterBag settings;
        settings.setSItem(QStringLiteral("DVD2SVCDFile"), executable);
        WriteEncoderProject(InitD2SPaths(settings),
                            basTevoxD2s::encodeTargets(QStringLiteral("/enc")), QString());
        QCOMPARE(fileBytes(executable), QByteArray("\x7F"
                                                   "ELF binary"));
    }

private:
    // Holds the case folders of the whole run and removes them when the test object goes.
    QTemporaryDir m_dir;
    int m_caseNumber = 0;
    QString m_case;
};

QTEST_GUILESS_MAIN(TestD2SFiles)
#include "TestD2SFiles.moc"
