#include "EndToEnd.h"
#include "ProgramInProcess.h"
#include "ZedButtonControl/ZedButton.h"
#include "app/core/basTevoxD2s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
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

} // namespace

// The encoder pages as a user meets them: DVD2SVCD, PVAStrumento and the encoder chosen, the
// encoder values set, the chain switched on, OK; after the receiver's next recording the
// demultiplexer gets its job and DVD2SVCD the project with the values chosen. The programs are
// shell scripts under the tools' names.
class TestEncoderSettingsChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TEVOX_REGISTRY", m_registry.filePath("registry.ini").toLocal8Bit());
    }

    void chosenValuesReachDVD2SVCD()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        QVERIFY(writeRegistry(m_registry.filePath("registry.ini"), bench.receiver.receiverAddress(),
                              bench.commandPort, bench.grabFolder()));
        const QString root = bench.work.path();
        installTools(root);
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
        edit("txtDVD2SVCDEXE")->setText(root + "/DVD2SVCD/DVD2SVCD.exe");
        edit("txtPVAStrumento")->setText(root + "/PVAStrumento/cPVAS.EXE");
        edit("txtEncoderEXE")->setText(root + "/CCE/cctsp.exe");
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

        // DVD2SVCD's stand-in keeps what it was handed: its arguments, the project and the
        // settings copy the project names.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root + "/DVD2SVCD/ran"), 30000);
        const QString part = QDir(bench.grabFolder()).entryList({"*.m2p"}, QDir::Files).first();
        QFile demuxLog(root + "/demux.log");
        QVERIFY(demuxLog.open(QIODevice::ReadOnly));
        QCOMPARE(demuxLog.readAll(), "job " + QFile::encodeName(bench.grabFolder() + '/' + part) +
                                         ' ' + QFile::encodeName(root) + "/encode/Video.vob\n");
        const QString project = root + "/DVD2SVCD/project.d2s";
        QCOMPARE(ReadIniValue(project, "Filenames", "TargetFolder", "?"), root + "/encode");
        QCOMPARE(ReadIniValue(project, "VOBFiles", "VobName_0", "?"), root + "/encode/Video.vob");
        const QString handedSettings = root + "/DVD2SVCD/settings.ini";
        for (auto [key, value] : {std::pair{"Audio1BitRate", "9"},
                                  {"MaxBitrate", "2400"},
                                  {"MinsHigh1", "75"},
                                  {"Use CCE", "1"},
                                  {"Automatic Shutdown", "1"}})
            QCOMPARE(ReadIniValue(handedSettings, "Settings", key, "?"), QString(value));
        QCOMPARE(ReadIniValue(handedSettings, "Executables", "CCE Executable", "?"),
                 root + "/CCE/cctsp.exe");
        QFile ran(root + "/DVD2SVCD/ran");
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(ran.readAll(), "-d2s:" + QFile::encodeName(root) +
                                    "/D2S/dvd2svcd project file.d2s -run -shutdown\n");
        program.window.quitProgram();
    }

private:
    // DVD2SVCD with its own settings naming ten programs, PVAStrumento, the encoder, and an
    // xdg-open that runs what it is given.
    static void installTools(const QString& root)
    {
        for (const char* folder : {"DVD2SVCD/tools", "PVAStrumento", "CCE", "encode", "bin"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
        QByteArray own = "[Executables]\r\n";
        for (const char* key :
             {"DVD2AVI Executable", "BeSweet Executable", "MPEG51 Executable", "VFAPI Executable",
              "Pulldown Executable", "SubMux Executable", "bbMPEG Executable", "MPG2Dec DLL",
              "InverseTelecine DLL", "SimpleResize DLL"}) {
            const QString tool = root + "/DVD2SVCD/tools/" + QString::fromLatin1(key);
            QVERIFY(writeFile(tool, "tool"));
            own += QByteArray(key) + '=' + QFile::encodeName(tool) + "\r\n";
        }
        QVERIFY(writeFile(root + "/DVD2SVCD/DVD2SVCD.ini", own));
        QVERIFY(writeFile(root + "/CCE/cctsp.exe", "encoder"));
        // Wine runs the stand-ins as they are; its prefix has no drives, so paths stay Linux
        // paths that the stand-ins can read.
        QVERIFY(writeFile(root + "/bin/wine", "#!/bin/sh\nexec \"$@\"\n", runnable));
        qputenv("WINEPREFIX", QFile::encodeName(root + "/prefix"));
        // The demultiplexer reads the demux line of its job and writes the video it names.
        QVERIFY(writeFile(root + "/PVAStrumento/cPVAS.EXE",
                          "#!/bin/sh\n"
                          "eval \"set -- $(tail -c +120 \"$1\")\"\n"
                          "echo \"job $2 $3\" >> " +
                              quoted(root + "/demux.log") +
                              "\n"
                              "cp \"$2\" \"$3\"\n",
                          runnable));
        QVERIFY(writeFile(root + "/DVD2SVCD/DVD2SVCD.exe",
                          "#!/bin/sh\n"
                          "here=\"$(dirname \"$0\")\"\n"
                          "project=\"${1#-d2s:}\"\n"
                          "cp \"$project\" \"$here/project.d2s\"\n"
                          "settings=\"$(tr -d '\\r' < \"$project\" | sed -n 's/^DVD2SVCD INI "
                          "File=//p')\"\n"
                          "cp \"$settings\" \"$here/settings.ini\"\n"
                          "echo \"$@\" > \"$here/ran\"\n",
                          runnable));
        QVERIFY(writeFile(root + "/bin/xdg-open", "#!/bin/sh\nexec /bin/sh \"$1\"\n", runnable));
    }

    QTemporaryDir m_registry;
};

QTEST_MAIN(TestEncoderSettingsChain)
#include "TestEncoderSettingsChain.moc"
