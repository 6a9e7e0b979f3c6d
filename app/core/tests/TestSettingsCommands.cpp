/*
 * Runs SettingsCommands::list and SettingsCommands::set against a Registry on a scratch
 * registry.ini and checks exit code, output and error text. A test seeds old values where it needs
 * them, calls the command, then reads the result back through list or compares the bytes of the
 * file. Exit code 0 stands for done, 2 for input refused with nothing changed, 1 for a file that
 * could not be written. Each _data slot feeds the slot of the same name, one call per row.
 */
#include "app/core/settings/SettingsCommands.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString tevoxKey = QStringLiteral("Software\\Tevox\\");

// A file that cannot be opened gives the same empty array as an empty file, so equal results do
// not prove that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsCommands : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEverySettingWithItsValue()
    {
        QTemporaryDir dir;
        Registry registry(dir.filePath("registry.ini"));
        // Two settings are stored and the rest left out, so one listing shows stored values next
        // to the defaults for missing ones.
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, "DBoxPort", 4000, true);
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, "TevoxGrabPath",
                                    "/video/", true);
        const SettingsCommands::Result result = SettingsCommands::list(registry);
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.output.split('\n', Qt::SkipEmptyParts);
        // One heading with the path of the file plus 23 settings. The checks below go by position,
        // so a setting added in the middle shifts the indexes after it as well as this count.
        QCOMPARE(lines.size(), 24);
        QCOMPARE(lines[0], "# " + registry.filePath());
        // A setting without a value is still listed: nothing stands between the equals sign and
        // the tab that starts the description.
        QCOMPARE(lines[1], "DBoxIPAdress=\t# IP-Adresse Ihrer dBox");
        QCOMPARE(lines[2], "DBoxPort=4000\t# Port (Listen-Grab) (1–65535)");
        QCOMPARE(lines[3], "TevoxGrabPath=/video/\t# Grab Pfad");
        QVERIFY(lines[15].startsWith("HarvexEngineStreamType=0\t# "));
        QCOMPARE(lines[16], "TevoxAfterRecordingCommand=\t# Nach der Aufnahme ausführen");
        QCOMPARE(lines[17], "TevoxListenAddress=\t# Adresse (Listen-Grab)");
        // A settings file from before the transport stream and Matroska: their extensions are
        // never empty.
        QCOMPARE(lines[18], "FileExtTS=ts\t# Transport Stream Datei");
        QCOMPARE(lines[19], "FileExtMKV=mkv\t# Matroska Datei");
        // The web page's defaults for a file from before it: off, this machine, port 9780.
        QCOMPARE(lines[20], "TevoxWebEnabled=0\t# Webseite einschalten (0–1)");
        QCOMPARE(lines[21], "TevoxWebAddress=127.0.0.1\t# Adresse (Webseite)");
        QCOMPARE(lines[22], "TevoxWebPort=9780\t# Port (Webseite) (1–65535)");
        QCOMPARE(lines[23], "TevoxWebPassword=\t# Kennwort (Webseite)");
    }

    void setChecksBeforeItWrites_data()
    {
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // The blanks around the address are accepted but not stored; the test trims its own copy
        // before it compares.
        QTest::newRow("port and address")
            << QStringList{"DBoxPort=31338", "DBoxIPAdress= 192.168.0.10 "} << 0 << "";
        QTest::newRow("port beyond 16 bits") << QStringList{"DBoxPort=65535"} << 0 << "";
        QTest::newRow("port 0") << QStringList{"DBoxPort=0"} << 2
                                << "Tevox: Port (Listen-Grab): „0“ ist keine ganze Zahl von 1 bis "
                                   "65535.\nNichts wurde geändert.\n";
        // The first assignment is valid and the second is not. Port 4001 must not be stored
        // either: the whole list is checked before anything is written.
        QTest::newRow("split size not a number")
            << QStringList{"DBoxPort=4001", "HarvexEngineSplitFile=viel"} << 2
            << "Tevox: Split-Größe (Datei): „viel“ ist keine ganze Zahl von 0 bis "
               "32767.\nNichts wurde geändert.\n";
        QTest::newRow("address with a path")
            << QStringList{"DBoxIPAdress=box/control"} << 2
            << "Tevox: IP-Adresse Ihrer dBox: „box/control“ ist keine Adresse der Form Host oder "
               "Host:Port.\nNichts wurde geändert.\n";
        QTest::newRow("listen address") << QStringList{"TevoxListenAddress=127.0.0.1"} << 0 << "";
        QTest::newRow("listen address IPv6") << QStringList{"TevoxListenAddress=::1"} << 0 << "";
        // Empty is a valid listen address and stands for every interface, so it must not be
        // refused as malformed.
        QTest::newRow("listen address: every interface")
            << QStringList{"TevoxListenAddress="} << 0 << "";
        QTest::newRow("listen address is a name")
            << QStringList{"TevoxListenAddress=localhost"} << 2
            << "Tevox: Adresse (Listen-Grab): „localhost“ ist keine IP-Adresse (leer: jede).\n"
               "Nichts wurde geändert.\n";
        QTest::newRow("web page on, on a LAN address")
            << QStringList{"TevoxWebEnabled=1", "TevoxWebAddress=192.168.0.5"} << 0 << "";
        QTest::newRow("web address is a name")
            << QStringList{"TevoxWebAddress=nas.local"} << 2
            << "Tevox: Adresse (Webseite): „nas.local“ ist keine IP-Adresse.\n"
               "Nichts wurde geändert.\n";
        QTest::newRow("web password removed") << QStringList{"TevoxWebPassword="} << 0 << "";
        // A password given as text is refused, while the empty value in the row before is taken
        // because it removes the password.
        QTest::newRow("web password in the clear")
            << QStringList{"TevoxWebPassword=geheim"} << 2
            << "Tevox: Kennwort (Webseite): wird mit „Tevox --set-web-password“ gesetzt, nie als "
               "Text (leer: kein Kennwort).\nNichts wurde geändert.\n";
        // Names are case-sensitive: this one differs from DBoxPort just in its small b.
        QTest::newRow("unknown name")
            << QStringList{"DboxPort=4000"} << 2
            << "Tevox: Eine Einstellung „DboxPort“ gibt es nicht; „Tevox --list-settings“ zeigt "
               "alle.\nNichts wurde geändert.\n";
        QTest::newRow("no value") << QStringList{"DBoxPort"} << 2
                                  << "Tevox: „DBoxPort“ hat nicht die Form NAME=WERT.\nNichts "
                                     "wurde geändert.\n";
    }
    void setChecksBeforeItWrites()
    {
        QFETCH(QStringList, assignments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir;
        Registry registry(dir.filePath("registry.ini"));
        // The stored 4000 gives a refused call something to damage: writing port 4001 from the
        // split size row would change the bytes compared below.
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, "DBoxPort", 4000, true);
        const QByteArray before = fileBytes(registry.filePath());

        const SettingsCommands::Result result = SettingsCommands::set(assignments, registry);
        QCOMPARE(result.error, error);
        QCOMPARE(result.exitCode, exitCode);
        // A refused call must leave the file as it was, byte for byte. There is no new value to
        // look for, so the test ends here.
        if (exitCode != 0) {
            QCOMPARE(fileBytes(registry.filePath()), before);
            return;
        }
        const QString listed = SettingsCommands::list(registry).output;
        // The name is the part before the first equals sign, the value all that follows it,
        // trimmed. The tab closes the search text: DBoxPort=6553 would otherwise be found in a
        // line with DBoxPort=65535.
        for (const QString& assignment : assignments)
            QVERIFY2(listed.contains(assignment.section('=', 0, 0) + "=" +
                                     assignment.section('=', 1).trimmed() + "\t"),
                     qPrintable(listed));
    }

    // A grab folder is taken when a recording could make it (the last folder only) and write
    // into it; otherwise the first recording would be lost. Paths relative to a scratch folder.
    void setChecksTheGrabFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem"); // %1: the folder as given, cleaned
        QTest::newRow("exists") << "grab/"
                                << "";
        QTest::newRow("made at the first recording") << "grab/neu/"
                                                     << "";
        QTest::newRow("a file in the path")
            << "datei/aufnahmen/"
            << "Grab Pfad: Der Aufnahmeordner %1 kann nicht angelegt werden: kein Ordner (ENOTDIR)";
        QTest::newRow("a file in its place")
            << "datei"
            << "Grab Pfad: Der Aufnahmeordner %1 kann nicht angelegt werden: kein "
               "Ordner (ENOTDIR)";
        // The parent is missing too. Just the last folder may be made, so this fails although
        // grab/neu/ above passes.
        QTest::newRow("two folders missing")
            << "fehlt/aufnahmen"
            << "Grab Pfad: Der Aufnahmeordner %1 kann nicht angelegt werden: Datei oder "
               "Ordner nicht vorhanden (ENOENT)";
        // This folder exists and fails at writing; the next row asks for a new folder inside it
        // and fails at creating.
        QTest::newRow("not writable")
            << "gesperrt"
            << "Grab Pfad: Der Aufnahmeordner %1 ist nicht beschreibbar: keine "
               "Berechtigung (EACCES)";
        QTest::newRow("inside a folder not writable")
            << "gesperrt/neu"
            << "Grab Pfad: Der Aufnahmeordner %1 kann nicht angelegt werden: "
               "keine Berechtigung (EACCES)";
    }
    void setChecksTheGrabFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkdir("grab"));
        QFile file(root.filePath("datei"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(root.mkdir("gesperrt"));
        // Read and execute without write: the folder can be entered, yet nothing can be created in
        // it.
        QVERIFY(
            QFile::setPermissions(root.filePath("gesperrt"), QFile::ReadOwner | QFile::ExeOwner));
        // Root passes the permission checks, so the EACCES rows would find no problem; the other
        // rows still run.
        if (problem.contains("EACCES") && ::geteuid() == 0)
            QSKIP("root may write everywhere");
        Registry registry(root.filePath("registry.ini"));
        const SettingsCommands::Result result =
            SettingsCommands::set({"TevoxGrabPath=" + root.filePath(folder)}, registry);
        // cleanPath removes a closing slash, so datei/aufnahmen/ must appear in the message as the
        // scratch path with datei/aufnahmen at its end.
        const QString expected =
            problem.isEmpty() ? QString()
                              : "Tevox: " + problem.arg(QDir::cleanPath(root.filePath(folder))) +
                                    "\nNichts wurde geändert.\n";
        QCOMPARE(result.error, expected);
        QCOMPARE(result.exitCode, problem.isEmpty() ? 0 : 2);
    }

    void setSaysWhenTheFileCannotBeWritten()
    {
        QTemporaryDir dir;
        // A folder where the file should be: nothing can be written there.
        QVERIFY(QDir(dir.path()).mkdir("registry.ini"));
        // A folder in the way stops root as well, so this test needs no skip. The port is valid,
        // which is why the code is 1 and not 2.
        Registry registry(dir.filePath("registry.ini"));
        const SettingsCommands::Result result = SettingsCommands::set({"DBoxPort=4000"}, registry);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.error, "Tevox: Die Einstellungen konnten nicht in " + registry.filePath() +
                                   " gespeichert werden.\n");
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include must stay,
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSettingsCommands)
#include "TestSettingsCommands.moc"
