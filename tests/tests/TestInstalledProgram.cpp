/*
 * Installs the build with cmake into a temporary root and tests the result from outside: its
 * files, its start, its desktop and systemd files, and a real recording. The installation runs
 * once, before the tests, and they all read that one tree through installedPath. TEVOX_GUI_BUILD
 * decides which package and program name the expectations are built from; TEVOX_BIN_DIR and
 * TEVOX_INSTALL_PREFIX locate the build and the prefix. The recording test points TEVOX_BIN_DIR at
 * the installed tree for the whole process, so the installation has to come before it.
 */
#include "EndToEnd.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace EndToEnd;

namespace {

// Result of a finished program. An exit code of -1 stands for everything that is not a normal
// exit: a crash, a timeout or a failed start.
struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output is merged in, so a failed check can print the tool's own complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started at all, so the message covers that case
    // too. A process still running after two minutes is killed when QProcess is destroyed.
    if (!process.waitForFinished(120000))
        return {-1, "did not end: " + program};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Only the exact value 1 counts; with the variable unset the tests expect the headless package.
bool guiBuild()
{
    return qEnvironmentVariable("TEVOX_GUI_BUILD") == "1";
}

// The tray program's package, or the headless one built without widgets.
QString package()
{
    return guiBuild() ? "tevox" : "tevox-nox";
}

// The program as installed; the build names it Tevox in either build.
QString command()
{
    return guiBuild() ? "Tevox" : "tevox-nox";
}

} // namespace

// The program as "cmake --install" puts it on a system, under the prefix it was configured for: in
// a temporary root.
class TestInstalledProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DESTDIR goes in front of the absolute install prefix, which is the same path
        // installedPath puts together.
        environment.insert("DESTDIR", m_root.path());
        // cmake wants the build folder, here the parent of TEVOX_BIN_DIR.
        const Run install =
            run("cmake", {"--install", qEnvironmentVariable("TEVOX_BIN_DIR") + "/.."}, environment);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void everyFileInItsPlace()
    {
        // Paths are relative to the prefix. Files listed here must exist, but an extra one under
        // share or lib goes unnoticed; only bin is compared exactly.
        QStringList expected = {"bin/" + command(),
                                privateLibraries() + "/libTevoxEngine10.so",
                                privateLibraries() + "/libHarvexEngine.so",
                                "share/tevox/D2S/DVD2SVCD.ini",
                                "share/tevox/HTMLHelp/index.html",
                                "share/man/man1/" + command() + ".1.gz",
                                "share/man/de/man1/" + command() + ".1.gz",
                                "share/man/man1/tevox-dboxsim.1.gz",
                                "share/doc/" + package() + "/copyright",
                                "lib/systemd/user/" + package() + ".service"};
        // In the order of QDir::Name, which is case-sensitive: "Tevox" sorts before "tevox". A new
        // program has to be inserted at its sorted place.
        const QStringList programs = guiBuild() ? QStringList{"Tevox", "tevox", "tevox-dboxsim"}
                                                : QStringList{"tevox-dboxsim", "tevox-nox"};
        if (!guiBuild())
            expected << "lib/systemd/system/tevox-nox@.service"
                     << "share/doc/tevox-nox/examples/clock.conf";
        if (guiBuild())
            expected << "bin/tevox"
                     << "share/man/man1/tevox.1.gz"
                     << "share/man/de/man1/tevox.1.gz"
                     << "share/applications/tevox.desktop"
                     << "share/metainfo/org.tevox.Tevox.metainfo.xml"
                     << "share/icons/hicolor/16x16/apps/tevox.png"
                     << "share/icons/hicolor/256x256/apps/tevox.png"
                     << "share/icons/hicolor/scalable/apps/tevox.svg";
        // QFile::exists follows symbolic links, so a dangling link counts as a missing file.
        for (const QString& file : expected)
            QVERIFY2(QFile::exists(installedPath(file)), qPrintable(file));
        // Nothing of the build folder's layout: no library or D2S beside the program.
        QCOMPARE(QDir(installedPath("bin"))
                     .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 programs);
    }

    // RUNPATH finds our libraries; nobody sets LD_LIBRARY_PATH.
    void startsWithoutALibraryPath()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited value could let the loader find the libraries even with a wrong RUNPATH and
        // hide the error.
        environment.remove("LD_LIBRARY_PATH");
        const Run libraries = run("ldd", {installedPath("bin/" + command())}, environment);
        QVERIFY2(!libraries.output.contains("not found"), qPrintable(libraries.output));
        // ldd only resolves the libraries; this run shows that the program really loads and gets
        // as far as answering.
        const Run version = run(installedPath("bin/" + command()), {"--version"}, environment);
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.output.startsWith("Tevox "), qPrintable(version.output));
    }

    void desktopFilesPassTheirCheckers_data()
    {
        QTest::addColumn<QString>("checker");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("onlyIn"); // the package that has it; empty: both
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList{"share/applications/tevox.desktop"}
            << "tevox";
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net", "--pedantic",
                                                 "share/metainfo/org.tevox.Tevox.metainfo.xml"}
                                  << "tevox";
        QTest::newRow("user service")
            << "systemd-analyze" << QStringList{"verify", "--man=no", package() + ".service"} << "";
        QTest::newRow("system service template")
            << "systemd-analyze" << QStringList{"verify", "--man=no", "tevox-nox@.service"}
            << "tevox-nox";
    }
    void desktopFilesPassTheirCheckers()
    {
        QFETCH(QString, checker);
        QFETCH(QStringList, arguments);
        QFETCH(QString, onlyIn);
        if (!onlyIn.isEmpty() && onlyIn != package())
            QSKIP(qPrintable("only the package " + onlyIn + " has it"));
        if (QStandardPaths::findExecutable(checker).isEmpty())
            QSKIP(qPrintable(checker + " is not installed"));
        // Arguments become real paths here: a unit name turns into the file to check, a path with
        // a slash gets root and prefix in front, and options such as "--no-net" stay as they are.
        // The unit test comes first because units are given by bare name.
        for (QString& argument : arguments) {
            if (argument.endsWith(".service"))
                argument = unitForThisRoot(argument);
            else if (argument.contains('/'))
                argument = installedPath(argument);
        }
        const Run check = run(checker, arguments);
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    }

    // The installed program records, and keeps its own files in the user's data folder.
    void recordsAndWritesOnlyIntoTheUsersFolders()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        // Switches on the encoder chain, whose folder is awaited below; written before Tevox
        // starts so that it finds the value.
        Registry(bench.registryFile())
            .WriteRegistryValue(RegistryRoot::LocalMachine, "Software\\Tevox\\",
                                "StartMPEG2Encoder", 1, true);
        QTemporaryDir data;
        QProcessEnvironment environment = terminalEnvironment();
        // Keeps the test out of the real user's data folder and makes the encoder's folder easy to
        // find.
        environment.insert("XDG_DATA_HOME", data.path());
        environment.remove("LD_LIBRARY_PATH");
        // Set in the test process itself, not in the environment handed to Tevox, and therefore
        // before TevoxProcess is created. Both values stay set afterwards.
        qputenv("TEVOX_BIN_DIR", QFile::encodeName(installedPath("bin")));
        qputenv("TEVOX_PROGRAM", command().toUtf8());
        TevoxProcess tevox(bench.registryFile(), {"--headless"}, environment);
        const QString connected = bench.connectedText();
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(bench.receiver.command("record"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(bench.grabFolder()).entryInfoList({"*.m2p"}).value(0).size() > 1024 * 1024, 30000);
        QVERIFY(bench.receiver.command("stop"));
        // The first such line came at the start; the second shows that the recording is over and
        // Tevox is idle again.
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        // The encoder chain starts after the stop and makes its folder from the templates.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data.filePath("Tevox/D2S/DVD2SVCD.ini")), 10000);
        // Only after the template has appeared, since ending earlier could cut off the encoder
        // chain.
        QCOMPARE(tevox.terminate(), 0);

        QCOMPARE(recordingFaults(bench.grabFolder()), QString());
        // The working copy must not land beside the program, a folder ordinary users usually
        // cannot write to.
        QVERIFY(!QFile::exists(installedPath("bin/D2S")));
    }

private:
    QString installedPath(const QString& path) const
    {
        // With root /tmp/x and prefix /usr, "bin/Tevox" gives /tmp/x/usr/bin/Tevox. The prefix
        // must bring its own leading slash.
        return m_root.path() + qEnvironmentVariable("TEVOX_INSTALL_PREFIX") + "/" + path;
    }

    // lib/<multiarch>/tevox on Debian, else lib/tevox.
    QString privateLibraries() const
    {
        const QStringList found =
            QDir(installedPath("lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // A folder such as lib/x86_64-linux-gnu counts only if it holds a tevox folder. If none
        // does, the plain path is returned, and a missing library then fails the file check under
        // that name.
        for (const QString& folder : found)
            if (QFileInfo::exists(installedPath("lib/" + folder + "/tevox")))
                return "lib/" + folder + "/tevox";
        return "lib/tevox";
    }

    // systemd checks that ExecStart names a program: the unit is checked as it would be with this
    // root as the system's. It must name the program where it was installed.
    QString unitForThisRoot(const QString& name)
    {
        const QString installed = QFile::exists(installedPath("lib/systemd/user/" + name))
                                      ? installedPath("lib/systemd/user/" + name)
                                      : installedPath("lib/systemd/system/" + name);
        QFile source(installed);
        if (!source.open(QIODevice::ReadOnly))
            return installed;
        QString unit = QString::fromUtf8(source.readAll());
        const QString program =
            "ExecStart=" + qEnvironmentVariable("TEVOX_INSTALL_PREFIX") + "/bin/" + command();
        if (!unit.contains(program))
            return installed;
        // For example, ExecStart=/usr/bin/tevox-nox becomes ExecStart=/tmp/x/usr/bin/tevox-nox;
        // arguments after the program name are kept.
        unit.replace(program, "ExecStart=" + installedPath("bin/" + command()));
        // The copy keeps its file name, because systemd reads the unit's type and the template
        // mark "@" from it.
        const QString checked = m_units.filePath(name);
        QFile target(checked);
        if (target.open(QIODevice::WriteOnly))
            target.write(unit.toUtf8());
        // The target file closes on return, so the text is written out before the checker opens
        // it.
        return checked;
    }

    QTemporaryDir m_root;
    // Holds the rewritten units; a member, so that they outlive unitForThisRoot until the checker
    // has read them.
    QTemporaryDir m_units;
};

QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "TestInstalledProgram.moc"
