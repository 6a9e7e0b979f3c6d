#include "EndToEnd.h"
#include "ProgramInProcess.h"
#include "ZedButtonControl/ZedButton.h"
#include "app/core/encoder/basTevoxD2s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

using namespace EndToEnd;
using basTevoxD2s::ReadIniValue;

namespace {

const QFileDevice::Permissions runnable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool writeFile(const QString& path, const QByteArray& bytes,
               QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                      QFileDevice::WriteOwner)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

QByteArray quoted(const QString& path)
{
    return '"' + QFile::encodeName(path) + '"';
}

// What a Windows program sees of a file on this system through the prefix's z: → /.
QString onDriveZ(const QString& linuxPath)
{
    return QStringLiteral("Z:") + QString(linuxPath).replace(u'/', u'\\');
}

// The stand-ins are Windows programs: they get Windows paths and find files through z:.
const QByteArray fromWindows = R"(linux() { printf '%s\n' "$1" | sed 's/^[Zz]://;s#\\#/#g'; }
)";

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// The encoder pages as a user meets them, with the Windows tools under Wine: DVD2SVCD,
// PVAStrumento and the encoder picked where their installers put them in the prefix's drive c:,
// the encoder values set, the chain switched on, OK. After the receiver's next recording the
// demultiplexer and DVD2SVCD run through wine and get every path in Windows form; the window
// still shows the paths as picked. The programs are shell scripts under the tools' names.
class TestEncoderSettingsChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TEVOX_REGISTRY", m_registry.filePath("registry.ini").toLocal8Bit());
    }

    void chosenValuesReachDVD2SVCDUnderWine()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        QVERIFY(writeRegistry(m_registry.filePath("registry.ini"), bench.receiver.receiverAddress(),
                              bench.commandPort, bench.grabFolder()));
        const QString root = bench.work.path();
        const QString driveC = root + "/drive_c";
        installTools(root, driveC);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(root + "/bin") + ':' + path);
        const auto restorePath = qScopeGuard([path] {
            qputenv("PATH", path);
            qunsetenv("WINEPREFIX");
        });

        ProgramInProcess program(root);
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(program.trayText()), bench.connectedText(), 15000);
        QPointer<frmTevoxSetup> setup = program.openSettings();
        QVERIFY(setup);
        const auto edit = [&](const char* name) { return setup->findChild<QLineEdit*>(name); };
        edit("txtDVD2SVCDEXE")->setText(driveC + "/Programme/DVD2SVCD/DVD2SVCD.exe");
        edit("txtPVAStrumento")->setText(driveC + "/PVAStrumento/cPVAS.EXE");
        edit("txtEncoderEXE")->setText(driveC + "/CCE/cctsp.exe");
        // DVD2SVCD's helpers, named as Windows paths in another letter case, are found.
        const QString report = setup->findChild<QPlainTextEdit*>("txtEncCheck")->toPlainText();
        QVERIFY2(!report.contains(u'!'), qPrintable(report));
        auto* startEncoder = setup->findChild<QCheckBox*>("chkStartEnc");
        QVERIFY(startEncoder->isEnabled());
        startEncoder->setChecked(true);
        setup->findChild<QComboBox*>("comAudioBitrate")->setCurrentIndex(9);
        edit("txtMaxBitrate")->setText("2400");
        edit("txtUnd1")->setText("75");
        setup->findChild<QCheckBox*>("chkAutoShutdown")->setChecked(true);
        auto* folders = setup->findChild<QTreeView*>("DirD2S");
        folders->setCurrentIndex(
            qobject_cast<QFileSystemModel*>(folders->model())->index(root + "/encode"));
        emit setup->findChild<ZedButton*>("cmdOK")->Click();
        QTRY_VERIFY(!setup);

        QVERIFY2(bench.receiver.command(
                     QStringLiteral("record --recorder 127.0.0.1:%1").arg(bench.commandPort)),
                 qPrintable(bench.receiver.errorString()));
        const auto recording = [&] {
            const QFileInfoList parts =
                QDir(bench.grabFolder()).entryInfoList({"*.m2p"}, QDir::Files);
            return !parts.isEmpty() && parts.first().size() > 200 * 1024;
        };
        QTRY_VERIFY_WITH_TIMEOUT(recording(), 30000);
        QVERIFY(bench.receiver.command("stop"));

        // DVD2SVCD's stand-in keeps what it was handed: the project and the settings copy the
        // project names. Wine's stand-in keeps each command line it ran.
        const QString dvd2svcdFolder = driveC + "/Programme/DVD2SVCD";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dvd2svcdFolder + "/settings.ini"), 30000);
        const QString part = bench.grabFolder() + '/' +
                             QDir(bench.grabFolder()).entryList({"*.m2p"}, QDir::Files).first();
        const QString d2s = root + "/D2S/";
        QCOMPARE(
            fileText(root + "/wine.log"),
            QFile::encodeName(driveC + "/PVAStrumento/cPVAS.EXE " + onDriveZ(d2s + "PVA_JOB.TXT") +
                              '\n' + dvd2svcdFolder + "/DVD2SVCD.exe -d2s:" +
                              onDriveZ(d2s + "dvd2svcd project file.d2s") + " -run -shutdown\n"));
        QCOMPARE(fileText(root + "/demux.log"),
                 QFile::encodeName("job " + onDriveZ(part) + ' ' +
                                   onDriveZ(root + "/encode/Video.vob") + '\n'));
        QCOMPARE(fileText(root + "/encode/Video.vob"), fileText(part));

        const QString project = dvd2svcdFolder + "/project.d2s";
        QCOMPARE(ReadIniValue(project, "Filenames", "TargetFolder", "?"),
                 onDriveZ(root + "/encode"));
        QCOMPARE(ReadIniValue(project, "VOBFiles", "VobName_0", "?"),
                 onDriveZ(root + "/encode/Video.vob"));
        QCOMPARE(ReadIniValue(project, "Filenames", "DVD2SVCD INI File", "?"),
                 onDriveZ(d2s + "DVD2SVCD.ini"));
        const QString handedSettings = dvd2svcdFolder + "/settings.ini";
        for (auto [key, value] : {std::pair{"Audio1BitRate", "9"},
                                  {"MaxBitrate", "2400"},
                                  {"MinsHigh1", "75"},
                                  {"Use CCE", "1"},
                                  {"Automatic Shutdown", "1"}})
            QCOMPARE(ReadIniValue(handedSettings, "Settings", key, "?"), QString(value));
        QCOMPARE(ReadIniValue(handedSettings, "Executables", "CCE Executable", "?"),
                 "C:\\CCE\\cctsp.exe");
        QCOMPARE(ReadIniValue(handedSettings, "Folders", "PVA Folder", "?"),
                 onDriveZ(root + "/encode/"));

        // Opened again, the window shows the paths as they were picked.
        setup = program.openSettings();
        QVERIFY(setup);
        QCOMPARE(edit("txtPVAStrumento")->text(), driveC + "/PVAStrumento/cPVAS.EXE");
        QCOMPARE(edit("txtEncoderEXE")->text(), driveC + "/CCE/cctsp.exe");
        folders = setup->findChild<QTreeView*>("DirD2S");
        QCOMPARE(
            qobject_cast<QFileSystemModel*>(folders->model())->filePath(folders->currentIndex()),
            root + "/encode");
        program.window.quitProgram();
    }

private:
    // In the drive c: DVD2SVCD with its own settings naming ten programs in Windows form (the
    // files themselves in another letter case), PVAStrumento and the encoder; a prefix with c:
    // and z: → /; and a wine that keeps its command line and runs the program.
    static void installTools(const QString& root, const QString& driveC)
    {
        for (const char* folder : {"drive_c/Programme/DVD2SVCD/tools", "drive_c/PVAStrumento",
                                   "drive_c/CCE", "encode", "bin", "prefix/dosdevices"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
        QVERIFY(QFile::link(driveC, root + "/prefix/dosdevices/c:"));
        QVERIFY(QFile::link("/", root + "/prefix/dosdevices/z:"));
        qputenv("WINEPREFIX", QFile::encodeName(root + "/prefix"));

        QByteArray own = "[Executables]\r\n";
        for (const char* key :
             {"DVD2AVI Executable", "BeSweet Executable", "MPEG51 Executable", "VFAPI Executable",
              "Pulldown Executable", "SubMux Executable", "bbMPEG Executable", "MPG2Dec DLL",
              "InverseTelecine DLL", "SimpleResize DLL"}) {
            const QString name = QString::fromLatin1(key);
            QVERIFY(writeFile(driveC + "/Programme/DVD2SVCD/tools/" + name.toLower(), "tool"));
            own += QByteArray(key) + "=C:\\PROGRAMME\\dvd2svcd\\Tools\\" + key + "\r\n";
        }
        QVERIFY(writeFile(driveC + "/Programme/DVD2SVCD/dvd2svcd.INI", own));
        QVERIFY(writeFile(driveC + "/CCE/cctsp.exe", "encoder"));

        QVERIFY(writeFile(root + "/bin/wine",
                          "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + quoted(root + "/wine.log") +
                              "\nexec \"$@\"\n",
                          runnable));
        // The demultiplexer reads the demux line of its job and writes the video it names.
        QVERIFY(writeFile(driveC + "/PVAStrumento/cPVAS.EXE",
                          "#!/bin/sh\n" + fromWindows +
                              "eval \"set -- $(tail -c +120 \"$(linux \"$1\")\")\"\n"
                              "printf 'job %s %s\\n' \"$2\" \"$3\" >> " +
                              quoted(root + "/demux.log") +
                              "\n"
                              "cp \"$(linux \"$2\")\" \"$(linux \"$3\")\"\n",
                          runnable));
        QVERIFY(writeFile(driveC + "/Programme/DVD2SVCD/DVD2SVCD.exe",
                          "#!/bin/sh\n" + fromWindows +
                              "here=\"$(dirname \"$0\")\"\n"
                              "project=\"$(linux \"${1#-d2s:}\")\"\n"
                              "cp \"$project\" \"$here/project.d2s\"\n"
                              "settings=\"$(tr -d '\\r' < \"$project\" | sed -n 's/^DVD2SVCD INI "
                              "File=//p')\"\n"
                              "cp \"$(linux \"$settings\")\" \"$here/settings.ini\"\n",
                          runnable));
    }

    QTemporaryDir m_registry;
};

QTEST_MAIN(TestEncoderSettingsChain)
#include "TestEncoderSettingsChain.moc"
