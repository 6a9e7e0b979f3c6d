/*
 * Checks how the server notices a receiver that comes and goes, with a simulated receiver whose
 * web interface can be switched on and off while it runs. The fixture loads its settings from a
 * temporary registry, shortens the probe intervals and then starts listening. The tests switch the
 * simulator, wait for the matching tray picture, and at the end compare the whole sequence of
 * pictures, so that a short-lived wrong state is found as well.
 */
#include "FakeStatusView.h"
#include "app/core/RecordingServer.h"
#include "app/core/SettingsStore.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr quint16 HttpPort = 8080;
// Compared with whole entries of the simulator's request list, so each character counts.
const QString Greeting = QStringLiteral("/control/message?popup=Streamingserver bereit!");

// The system picks the port, which is free again once the probe is destroyed. A failed listen
// gives 0.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

// Tevox with its registry in a temporary folder, probing every 100 ms, against a simulated
// receiver.
struct Fixture
{
    explicit Fixture(const DboxSimProcess& receiver)
        : port(freePort()), registry(grab.filePath("registry.ini")),
          settings(std::make_shared<clsZedParameterBag>()), server(settings, view, registry)
    {
        write("DBoxIPAdress", receiver.receiverAddress());
        write("DBoxPort", QString::number(port));
        write("TevoxGrabPath", grab.path() + "/");
        write("TevoxSyncTime", "0");
        write("TevoxWriteLog", "1");
        write("TevoxGrabEPG", "1");
        write("HarvexEngineStreamType", "1");
        write("HarvexEngineSplitFile", "0");
        LoadSettings(*settings, registry);
        server.createEngine();
        // Goes between the two calls around it: the short intervals are in place before listening
        // starts.
        server.listener().presence().setIntervals(100, 100);
        server.startListening();
    }
    ~Fixture() { server.unload(); }

    void write(const char* name, const QString& value)
    {
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, "Software\\Tevox\\", name, value,
                                    true);
    }

    // Needs at least one tray state; the tests call it right after building the fixture and get
    // the state of start-up.
    QString picture() const { return view.trayStates.last().first; }

    // The tray pictures shown so far, each change once.
    QStringList pictures() const
    {
        // Compares neighbours, so a return to an earlier picture is kept: Connected, Connected,
        // Disconnected, Connected gives Connected, Disconnected, Connected. A new tool tip under
        // the same picture adds nothing.
        QStringList shown;
        for (const auto& [picture, toolTip] : view.trayStates)
            if (shown.isEmpty() || shown.last() != picture)
                shown << picture;
        return shown;
    }

    // Where the simulated receiver sends its record and stop commands: the port the server listens
    // on.
    QString recorder() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    // Built from top to bottom: grab must exist before registry, and settings, view and registry
    // before server.
    quint16 port;
    QTemporaryDir grab;
    Registry registry;
    std::shared_ptr<clsZedParameterBag> settings;
    FakeStatusView view;
    RecordingServer server;
};

} // namespace

class TestReceiverPresence : public QObject
{
    Q_OBJECT

private slots:
    // A receiver switched on after Tevox is connected to and greeted once; switched off, it is
    // announced gone; on again, connected and greeted again.
    void followsTheReceiverOffAndOn()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        // Starts with the web interface refusing, so that Tevox is up first and finds no receiver.
        QVERIFY2(receiver.start({"--refuse-http"}), qPrintable(receiver.errorString()));
        Fixture f(receiver);
        QCOMPARE(f.picture(), "Disconnected");
        QCOMPARE(f.view.trayStates.last().second, "Tevox - DBox konnte nicht erreicht werden.");

        // The second round shows that going away resets the state, so that a return is greeted
        // anew.
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(receiver.switchHttp(true), qPrintable(receiver.errorString()));
            QTRY_COMPARE(f.picture(), "Connected");
            QCOMPARE(f.view.trayStates.last().second,
                     "Tevox - verbunden mit " + receiver.receiverAddress());
            QVERIFY2(receiver.switchHttp(false), qPrintable(receiver.errorString()));
            QTRY_COMPARE(f.picture(), "Disconnected");
            // Counted after the switch-off, so a greeting repeated by later probes would show. A
            // count of 1 in the second round too relies on takeRequests() emptying the list.
            QCOMPARE(receiver.takeRequests().count(Greeting), 1);
        }
        // The state of start-up plus two changes in each of two rounds makes five.
        QCOMPARE(f.pictures(), QStringList({"Disconnected", "Connected", "Disconnected",
                                            "Connected", "Disconnected"}));
    }

    // A receiver that stops answering its web interface during a recording is left alone until
    // the recording ends; then it counts as gone.
    void noProbeDuringARecording()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort, 31339}), HttpPort);
        QVERIFY2(receiver.start({"--stream"}), qPrintable(receiver.errorString()));
        Fixture f(receiver);
        QCOMPARE(f.picture(), "Connected");
        QVERIFY2(receiver.command("record --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Streaming");
        QVERIFY2(receiver.switchHttp(false), qPrintable(receiver.errorString()));
        const auto engine = f.server.listener().engine();
        const QString part = HarvexCapture::partPath(engine->recordingFiles().programStream, 1);
        // Many probe periods pass while the stream grows.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 10000);
        // Growth from this size on shows that the recording goes on with the web interface off.
        // Waiting for bytes instead of a fixed time adapts to the machine's speed, with 10 seconds
        // as the limit.
        const qint64 written = QFileInfo(part).size();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > written + 200000, 10000);
        QCOMPARE(f.picture(), "Streaming");

        QVERIFY2(receiver.command("stop --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Disconnected");
        // The second Connected is the state right after the stop; probing then resumes, finds the
        // web interface off and leads to Disconnected.
        QCOMPARE(f.pictures(),
                 QStringList({"Connected", "Streaming", "Connected", "Disconnected"}));
    }
};

QTEST_GUILESS_MAIN(TestReceiverPresence)
#include "TestReceiverPresence.moc"
