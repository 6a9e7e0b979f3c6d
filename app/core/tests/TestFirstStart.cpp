#include "EnvironmentVariable.h"
#include "FakeStatusView.h"
#include "FileContents.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/FirstStart.h"
#include "app/core/settings/SettingsCheck.h"
#include "app/core/settings/SettingsCommands.h"
#include "app/core/settings/SettingsStore.h"
#include "app/core/status/HeadlessStatusView.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

const QByteArray PageTreeOnly = "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox]\r\n"
                                "Name=DBox\r\nFrame=frmDBoxSettings\r\n";

// What a HeadlessStatusView printed.
QString printed(std::FILE* file)
{
    std::rewind(file);
    QByteArray bytes;
    char buffer[512];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(got));
    return QString::fromUtf8(bytes);
}

// The recording server started on the settings file at `path` as the program starts it.
struct StartedServer
{
    StartedServer(const QString& path, FakeStatusView& view)
        : registry(path), server(settings, view, registry)
    {
        LoadSettings(*settings, registry);
        server.createEngine();
        server.startListening();
    }
    ~StartedServer() { server.unload(); }

    Registry registry;
    std::shared_ptr<clsZedParameterBag> settings = std::make_shared<clsZedParameterBag>();
    RecordingServer server;
};

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    // Without settings Tevox is not set up: no "Problem", no registry talk, one hint, and the
    // settings file stays as it was (missing, or holding only the page tree).
    void aFirstStartSaysWhatToSetAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<missing>" or the file's bytes
        QTest::newRow("no settings file") << QByteArray("<missing>");
        QTest::newRow("only the settings window's page tree") << PageTreeOnly;
    }
    void aFirstStartSaysWhatToSetAndWritesNothing()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.ini");
        if (file != "<missing>")
            QVERIFY(writeFile(path, file));
        FakeStatusView view;
        {
            StartedServer started(path, view);
            QCOMPARE(view.trayStates.last(),
                     qMakePair(QString("NotSetUp"), QString("Tevox - noch nicht eingerichtet")));
            QCOMPARE(view.setupHints, 1);
            QVERIFY(!started.server.display().serviceStatus().isEmpty());
        }
        for (const auto& [picture, toolTip] : view.trayStates)
            QVERIFY2(picture != "Problem", qPrintable(toolTip));
        for (const char* registryTalk : {"HKEY", "Registrierung", "Einstellung "})
            QVERIFY2(!view.messages.contains(QLatin1String(registryTalk)),
                     qPrintable(view.messages));
        QCOMPARE(fileBytes(path), file);
    }

    // Settings stored by the window end the first start at once.
    void storedSettingsEndTheFirstStart()
    {
        QTemporaryDir dir;
        FakeStatusView view;
        StartedServer started(dir.filePath("registry.ini"), view);
        QCOMPARE(view.trayStates.last().first, "NotSetUp");

        // Set up in part: what is still wrong is a fault now, and named.
        started.settings->setSItem("DBoxIPAdress", freeLoopbackAddress({1}) + ":1");
        started.settings->setSItem("HarvexEngineStreamType", "1");
        SaveSettings(*started.settings, started.registry);
        started.server.settingsStored();
        QCOMPARE(view.trayStates.last(),
                 qMakePair(QString("Problem"), QString("Tevox - Einstellung DBoxPort ungültig")));
        QCOMPARE(view.setupHints, 1);
    }

    // The headless hint is a whole command line: run as it stands, it sets up a recording of a
    // program stream with its log and EPG text, and names where the other settings are listed.
    void theHeadlessHintSetsUpAFirstRecording()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir("Videos"));
        EnvironmentVariable homeVariable("HOME", home.path().toUtf8());
        EnvironmentVariable configVariable("XDG_CONFIG_HOME", QByteArray());
        std::FILE* out = std::tmpfile();
        HeadlessStatusView(out, ConsoleLine::Form::Journal).showSetupHint();
        // The journal form: a priority, no time stamp.
        const QString line = printed(out).trimmed().remove(QRegularExpression("^<\\d>"));
        std::fclose(out);
        QVERIFY2(line.startsWith("Tevox ist noch nicht eingerichtet."), qPrintable(line));
        QVERIFY2(line.contains("--list-settings"), qPrintable(line));

        QStringList assignments;
        const QRegularExpression set("--set (\\S+)");
        for (auto match = set.globalMatch(line); match.hasNext();)
            assignments << match.next().captured(1);
        QCOMPARE(assignments.size(), 6);
        Registry registry(home.filePath("registry.ini"));
        const SettingsCommands::Result result = SettingsCommands::set(assignments, registry);
        QVERIFY2(result.exitCode == 0, qPrintable(result.error));
        QVERIFY(result.output.contains("--list-settings"));
        clsZedParameterBag settings;
        LoadSettings(settings, registry);
        QVERIFY(!notSetUp(registry));
        QCOMPARE(checkSettings(settings, registry).size(), 0);
        QCOMPARE(settings.sItem("DBoxPort"), QString::number(FirstStart::UsualPort));
        QCOMPARE(settings.sItem("TevoxGrabPath"), home.filePath("Videos/Tevox/"));
        for (const char* on : {"HarvexEngineStreamType", "TevoxWriteLog", "TevoxGrabEPG"})
            QCOMPARE(settings.nItem(on), 1);
    }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "TestFirstStart.moc"
