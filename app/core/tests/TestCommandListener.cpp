#include "FileContents.h"
#include "RecordingServerFixture.h"
#include "TevoxEngine/tests/ReceiverCommandTexts.h"
#include "app/core/encoder/EncoderChain.h"
#include "app/core/program/ProgramFolder.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/SettingsStore.h"
#include "components/HarvexEngine/CaptureTexts.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "platform/UserNotifier.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

// Each its own, chosen when the tests start: test runs side by side never meet.
QString ReceiverAddress;
QString StrangerAddress;
// A receiver whose web interface is a simulator that answers slowly.
QString SlowReceiverAddress;
QString StreamingReceiverAddress;

// A port beyond 16 bits' signed range that nobody listens on right now; 0 if none is found.
quint16 freePortAbove32767()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(32768, 65536));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}

// What the receiver side does on one connection. The connections run on threads of their own,
// so that they go on while the program blocks in a command.
struct Connection
{
    int startAfterMs = 0;
    QByteArray bytes;
    int byteIntervalMs = 0; // > 0: one byte at a time
    bool stayIdle = false;  // connects and sends nothing until the program hangs up
    QString from = ReceiverAddress;
};

class ReceiverThreads
{
public:
    explicit ReceiverThreads(quint16 port) : m_port(port) {}
    ~ReceiverThreads()
    {
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // The connections one after another, each after its pause, on a thread of their own.
    void run(const QList<Connection>& sequence)
    {
        m_threads.emplace_back([sequence, port = m_port] {
            for (const Connection& connection : sequence)
                connect(connection, port);
        });
    }

private:
    static void connect(const Connection& connection, quint16 port)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(connection.startAfterMs));
        QTcpSocket socket;
        socket.bind(QHostAddress(connection.from));
        socket.connectToHost(QHostAddress(connection.from), port);
        if (!socket.waitForConnected(5000))
            return;
        if (connection.stayIdle) {
            socket.waitForDisconnected(20000);
            return;
        }
        if (connection.byteIntervalMs > 0) {
            for (char byte : connection.bytes) {
                socket.write(&byte, 1);
                socket.waitForBytesWritten(1000);
                if (socket.state() != QAbstractSocket::ConnectedState)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(connection.byteIntervalMs));
            }
        } else {
            socket.write(connection.bytes);
            socket.waitForBytesWritten(5000);
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(5000);
    }

    quint16 m_port;
    std::vector<std::thread> m_threads;
};

// A message box that blocks its caller as a modal one does: with an event loop of its own.
class BlockingNotifier : public UserNotifier
{
public:
    explicit BlockingNotifier(std::function<void()> whileShown = {})
        : m_whileShown(std::move(whileShown))
    {
    }
    void showMessage(const QString& text, const QString&, Icon) override
    {
        shown << text;
        QEventLoop loop;
        QTimer::singleShot(700, &loop, &QEventLoop::quit);
        if (m_whileShown)
            QTimer::singleShot(100, &loop, m_whileShown);
        loop.exec();
    }
    QStringList shown;

private:
    std::function<void()> m_whileShown;
};

} // namespace

class TestCommandListener : public QObject
{
    Q_OBJECT

private:
    struct Fixture : RecordingServerFixture
    {
        explicit Fixture(const QString& receiver = QString(ReceiverAddress) + ":1",
                         quint16 commandPort = freePort(), const QString& streamType = "1")
            : RecordingServerFixture(receiver, commandPort, streamType),
              // The first record tooltip or connected state after this belongs to a command.
              shownAtStart(view.trayStates.size())
        {
        }

        // Connects from `from`, sends the pieces with a pause between them, closes, and waits
        // until the command is through.
        void send(const QList<QByteArray>& pieces, const QString& from = ReceiverAddress)
        {
            QTcpSocket socket;
            socket.bind(QHostAddress(from));
            socket.connectToHost(QHostAddress(from), port);
            QVERIFY(socket.waitForConnected(5000));
            for (const QByteArray& piece : pieces) {
                socket.write(piece);
                socket.waitForBytesWritten(1000);
                QTest::qWait(150);
            }
            socket.disconnectFromHost();
            QTRY_COMPARE(server.listener().socket().state(), WinsockControl::Listening);
        }

        // The commands handled so far, as the engine's states show them: "record <title>" for a
        // recording that started, "stop" for one that ended.
        QStringList handled() const
        {
            QStringList commands;
            for (qsizetype i = shownAtStart; i < view.trayStates.size(); ++i) {
                const auto& [picture, toolTip] = view.trayStates[i];
                if (picture == "Streaming")
                    commands << "record " + toolTip.section(" von ", 0, 0).mid(8);
                else if (picture == "Connected")
                    commands << "stop";
            }
            return commands;
        }

        // A file of the recording started last, by its FileSystemInfo key.
        QString fileOfRecording(int key) const
        {
            return server.engine()->FileSystemInfo()->sItem(QString::number(key));
        }

        qsizetype shownAtStart = 0;
    };

private slots:
    void initTestCase()
    {
        QStringList chosen;
        while (chosen.size() < 4) {
            const QString address = freeLoopbackAddress({8080});
            if (!address.isEmpty() && !chosen.contains(address))
                chosen << address;
        }
        ReceiverAddress = chosen[0];
        StrangerAddress = chosen[1];
        SlowReceiverAddress = chosen[2];
        StreamingReceiverAddress = chosen[3];
    }

    void cleanup() { UserNotifier::setInstance(nullptr); }

    // A stop clears the window; the summary is then shown and stays in the messages box until
    // the next record clears it.
    void recordThenStop()
    {
        Fixture f;
        QCOMPARE(f.view.trayStates.last().first, "Disconnected");
        f.send({recordCommandText()});
        QCOMPARE(f.view.trayStates.last().second,
                 "Tevox - Tagesschau von Das Erste wird aufgenommen.");
        QCOMPARE(f.view.programme,
                 QStringList({"Das Erste", "Tagesschau", "309903955495366031", "", "101", "102"}));
        QVERIFY(f.server.display().refreshEnabled());
        QCOMPARE(f.view.clears, 1);

        f.send({stopCommandText()});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau", "stop"}));
        QVERIFY(!f.server.display().refreshEnabled());
        QCOMPARE(f.view.clears, 2);
        QCOMPARE(f.view.programme, QStringList(6));
        QVERIFY2(!f.view.messages.isEmpty(), "the engine's last messages were not shown");
        const QString afterStop = f.view.messages;

        f.send({recordCommandText("Wetter")});
        QCOMPARE(f.view.clears, 3);
        QVERIFY(!f.view.messages.contains(afterStop));
    }

    // After a stop no row of the ended capture is left or comes back with the next recording,
    // and the figures the window keeps, the summary's, are the capture's last.
    void stopLeavesNoRowOfTheEndedCapture()
    {
        DboxSimProcess receiver(StreamingReceiverAddress, 8080);
        QVERIFY2(receiver.start({"--stream", "--httpdversion", "2"}),
                 qPrintable(receiver.errorString()));
        Fixture f(receiver.receiverAddress());
        f.send({recordCommandText()}, StreamingReceiverAddress);
        QTRY_VERIFY_WITH_TIMEOUT(!f.view.threadRows.isEmpty(), 10000);

        f.send({stopCommandText()}, StreamingReceiverAddress);
        QVERIFY(f.view.threadRows.isEmpty());
        QCOMPARE(f.view.programme, QStringList(6));
        const QString written =
            f.server.engine()->StateMessages()->sItem(CaptureTexts::WriteThread);
        QVERIFY2(written.startsWith("Beendet, ") && written.endsWith(" geschrieben"),
                 qPrintable(written));
        const QString size = written.section(", ", 1).section(" geschrieben", 0, 0);
        QVERIFY2(f.view.messages.contains(QRegularExpression(
                     "Aufnahme beendet: [0-9:]+, " + QRegularExpression::escape(size) + " in ")),
                 qPrintable(size + " | " + f.view.messages));

        f.send({recordCommandText("Wetter")}, StreamingReceiverAddress);
        f.server.display().RefreshStateList();
        for (const auto& [name, state] : f.view.threadRows)
            QVERIFY2(!state.startsWith("Beendet"), qPrintable(name + ": " + state));
        f.send({stopCommandText()}, StreamingReceiverAddress);
        QVERIFY(f.view.threadRows.isEmpty());
    }

    void commandInPieces()
    {
        Fixture f;
        const QByteArray command = recordCommandText();
        f.send({command.left(40), command.mid(40, 100), command.mid(140)});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau"}));
    }

    void unrecognisedTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line"); // empty: nothing is said
        QTest::newRow("marker in capitals")
            << QByteArray("<x COMMAND=\"RECORD\"></neutrino>")
            << "Unbekannter Befehl von der DBox: <x COMMAND=\"RECORD\"></neutrino>";
        QTest::newRow("binary") << QByteArray("\x01\x02GET\x1b[2J\n", 9)
                                << "Unbekannter Befehl von der DBox: ??GET?[2J";
        QTest::newRow("nothing at all") << QByteArray() << QString();
    }
    void unrecognisedTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        Fixture f;
        f.send({text});
        QCOMPARE(f.handled(), QStringList());
        QCOMPARE(f.view.messages, line.isEmpty() ? QString() : line + "\r\n");
        // Still listening and still working.
        f.send({recordCommandText()});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau"}));
    }

    void stopWithoutRecord()
    {
        Fixture f;
        f.send({stopCommandText()});
        QCOMPARE(f.handled(), QStringList({"stop"}));
        // A stop clears the window, with or without a recording.
        QCOMPARE(f.view.clears, 1);
    }

    // Every command is handled, in the order it came, whatever blocks or dawdles before it.
    void commandPortRaces_data()
    {
        // Each sequence runs on a thread of its own.
        QTest::addColumn<QList<QList<Connection>>>("senders");
        QTest::addColumn<bool>("slowReceiver");
        QTest::addColumn<QStringList>("handled");
        QTest::newRow("commands back to back")
            << QList<QList<Connection>>{QList<Connection>{{0, recordCommandText("Eins")},
                                                          {0, stopCommandText()},
                                                          {0, recordCommandText("Zwei")},
                                                          {0, stopCommandText()}}}
            << false << QStringList{"record Eins", "stop", "record Zwei", "stop"};
        // The EPG page answers after 1.5 s; the stop comes while the program waits for it.
        QTest::newRow("stop during a slow EPG answer")
            << QList<QList<Connection>>{QList<Connection>{{0, recordCommandText()},
                                                          {400, stopCommandText()}}}
            << true << QStringList{"record Tagesschau", "stop"};
        QTest::newRow("idle connection first")
            << QList<QList<Connection>>{QList<Connection>{{0, {}, 0, true}},
                                        QList<Connection>{{300, recordCommandText()},
                                                          {0, stopCommandText()}}}
            << false << QStringList{"record Tagesschau", "stop"};
        QTest::newRow("one byte a second first")
            << QList<QList<Connection>>{QList<Connection>{{0, QByteArray(20, 'x'), 1000}},
                                        QList<Connection>{{300, recordCommandText()},
                                                          {0, stopCommandText()}}}
            << false << QStringList{"record Tagesschau", "stop"};
    }
    void commandPortRaces()
    {
        QFETCH(QList<QList<Connection>>, senders);
        QFETCH(bool, slowReceiver);
        QFETCH(QStringList, handled);
        DboxSimProcess receiver(SlowReceiverAddress, 8080);
        std::optional<Fixture> f;
        if (slowReceiver) {
            QVERIFY2(receiver.start({"--http-delay", "1500", "--httpdversion", "2"}),
                     qPrintable(receiver.errorString()));
            f.emplace(receiver.receiverAddress());
            for (QList<Connection>& sequence : senders) {
                for (Connection& connection : sequence)
                    connection.from = SlowReceiverAddress;
            }
        } else {
            f.emplace();
        }
        {
            ReceiverThreads threads(f->port);
            for (const QList<Connection>& sequence : senders)
                threads.run(sequence);
            QTRY_COMPARE_WITH_TIMEOUT(f->handled(), handled, 30000);
        }
        if (slowReceiver)
            QVERIFY(!receiver.takeRequests().filter("/control/epg").isEmpty());
    }

    // A receiver that answers its web pages after 3 s: its record command, sent while Tevox is
    // still connecting, starts the capture at once, and the Connect that ends later leaves the
    // recording its Streaming.
    void recordCommandDuringASlowConnect()
    {
        DboxSimProcess receiver(freeLoopbackAddress({8080, 31339}), 8080);
        QVERIFY2(receiver.start({"--stream", "--http-delay", "3000", "--httpdversion", "2"}),
                 qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver.receiverAddress(), freePort(), "1",
                                 RecordingServerFixture::Start::Connecting);
        const auto engine = f.server.engine();
        QVERIFY(engine->isConnecting());
        QElapsedTimer sinceCommand;
        sinceCommand.start();
        QVERIFY2(receiver.command("record --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(engine->ConnectionState(), TevoxEngine10::Streaming, 5000);
        QVERIFY2(sinceCommand.elapsed() < 500,
                 qPrintable(QString("%1 ms").arg(sinceCommand.elapsed())));
        QVERIFY(engine->isConnecting());

        QTRY_VERIFY_WITH_TIMEOUT(!engine->isConnecting(), 60000);
        QVERIFY(!engine->dBoxInfo()->sItem("1").isEmpty());
        QCOMPARE(f.pictures(), QStringList{"Streaming"});
        const QString part = HarvexCapture::partPath(engine->FileSystemInfo()->sItem("1"), 1);
        QVERIFY(QFileInfo(part).size() > 0);
        QVERIFY2(receiver.command("stop --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.pictures(), QStringList({"Streaming", "Connected"}));
    }

    // A handler that shows a blocking box runs an event loop: no other command may start in it,
    // and the connection in hand must survive it.
    void blockingBoxInsideACommand()
    {
        Fixture f;
        auto owned = std::make_unique<BlockingNotifier>();
        BlockingNotifier& notifier = *owned;
        UserNotifier::setInstance(std::move(owned));
        QStringList handledDuringBox;
        connect(f.server.engine().get(), &clsTevoxEngine::ConnectionStateChanged, this,
                [&](int state) {
                    if (state != TevoxEngine10::Streaming)
                        return;
                    const QStringList before = f.handled();
                    UserNotifier::instance().showMessage("Das Grab-Verzeichnis fehlt.", "Tevox");
                    if (f.handled() != before)
                        handledDuringBox = f.handled();
                });
        {
            ReceiverThreads threads(f.port);
            threads.run({{0, recordCommandText("Eins")},
                         {0, stopCommandText()},
                         {0, recordCommandText("Zwei")},
                         {0, stopCommandText()}});
            QTRY_COMPARE_WITH_TIMEOUT(
                f.handled(), QStringList({"record Eins", "stop", "record Zwei", "stop"}), 20000);
        }
        QCOMPARE(notifier.shown.size(), 2);
        QCOMPARE(handledDuringBox, QStringList());
    }

    // The shutdown path may come while a command waits in a box: the engine goes only after it.
    void unloadDuringACommand()
    {
        auto f = std::make_unique<Fixture>();
        UserNotifier::setInstance(std::make_unique<BlockingNotifier>([&] { f->server.unload(); }));
        connect(f->server.engine().get(), &clsTevoxEngine::ConnectionStateChanged, this,
                [](int state) {
                    if (state == TevoxEngine10::Streaming)
                        UserNotifier::instance().showMessage("Bitte warten", "Tevox");
                });
        {
            ReceiverThreads threads(f->port);
            threads.run({{0, recordCommandText()}});
            QTRY_COMPARE_WITH_TIMEOUT(f->handled(), QStringList({"record Tagesschau", "stop"}),
                                      10000);
        }
        QCOMPARE(f->server.listener().socket().state(), WinsockControl::Closed);
        const QFileInfoList logs = QDir(f->grab.path()).entryInfoList({"*.log"});
        QCOMPARE(logs.size(), 1);
        QVERIFY(logs.first().size() > 0);
    }

    // Quitting during a recording stops it: its log is written, its last messages shown.
    void unloadStopsTheRecording()
    {
        Fixture f;
        f.send({recordCommandText()});
        const QString log = f.fileOfRecording(TevoxEngine10::LOGFile);
        f.server.unload();
        QCOMPARE(f.handled(), QStringList({"record Tagesschau", "stop"}));
        QVERIFY(QFileInfo(log).size() > 0);
        QVERIFY(!f.view.messages.isEmpty());
    }

    void failedStartIsAProblem()
    {
        Fixture f;
        f.send({QByteArray(recordCommandText()).replace("<videopid>101", "<videopid>x1")});
        QCOMPARE(f.view.trayStates.last().first, "Problem");
        QVERIFY2(f.view.trayStates.last().second.startsWith("Tevox - Aufnahme fehlgeschlagen: "),
                 qPrintable(f.view.trayStates.last().second));
        f.send({recordCommandText()});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
    }

    // A record command during a recording ends it; when the new capture then cannot start, the
    // engine is back at Connected (the tray names the failure over it) and the next stop ends no
    // recording, so no encoder job starts on a file that is not there.
    void failedSecondStart()
    {
        Fixture f;
        f.write("StartMPEG2Encoder", "1");
        LoadSettings(*f.settings, f.registry);
        f.send({recordCommandText()});
        f.settings->setSItem("TevoxGrabPath", "/proc/");
        f.send({recordCommandText("Zweite")});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau", "stop"}));
        QCOMPARE(f.server.engine()->ConnectionState(), TevoxEngine10::Connected);
        QVERIFY2(f.view.trayStates.last().second.startsWith("Tevox - Aufnahme fehlgeschlagen: "),
                 qPrintable(f.view.trayStates.last().second));
        const int chainTimer = EncoderChain::instance().waitTimerId();
        f.send({stopCommandText()});
        QCOMPARE(EncoderChain::instance().waitTimerId(), chainTimer);
        QVERIFY(!EncoderChain::instance().isWaiting());
    }

    // Strangers cost one line, not one per connection.
    void strangersAreCounted()
    {
        Fixture f;
        for (int i = 0; i < 20; ++i)
            f.send({recordCommandText()}, StrangerAddress);
        QCOMPARE(f.view.messages,
                 QString("Verbindung von %1 abgewiesen: das ist nicht die eingestellte DBox.\r\n")
                     .arg(StrangerAddress));
        QCOMPARE(f.handled(), QStringList());
        f.send({recordCommandText()});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau"}));
    }

    void busyPortIsNamedAndRetried()
    {
        const quint16 port = freePort();
        auto blocker = std::make_unique<QTcpServer>();
        QVERIFY(blocker->listen(QHostAddress::Any, port));
        Fixture f(QString(ReceiverAddress) + ":1", port);
        QCOMPARE(f.server.listener().socket().state(), WinsockControl::Closed);
        QCOMPARE(f.view.trayStates.last(),
                 qMakePair(QString("Problem"), QString("Tevox - Port %1 ist belegt").arg(port)));
        QCOMPARE(f.view.messages,
                 QString("Port %1 ist bereits belegt – läuft Tevox schon?\r\n").arg(port));

        blocker.reset();
        QTRY_COMPARE_WITH_TIMEOUT(f.server.listener().socket().state(), WinsockControl::Listening,
                                  CommandListener::ListenRetryMs + 5000);
        QVERIFY(f.view.trayStates.last().first != "Problem");
        f.send({recordCommandText()});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau"}));
    }

    void portAbove32767()
    {
        const quint16 port = freePortAbove32767();
        QVERIFY(port != 0);
        Fixture f(QString(ReceiverAddress) + ":1", port);
        QCOMPARE(f.settings->lItem("DBoxPort"), port);
        f.send({recordCommandText()});
        QCOMPARE(f.handled(), QStringList({"record Tagesschau"}));
    }

    void badSettingIsNamedAndTakenOnceCorrected()
    {
        Fixture f(QString(ReceiverAddress) + ":1", freePort(), "4");
        QCOMPARE(f.view.trayStates.last(),
                 qMakePair(QString("Problem"),
                           QString("Tevox - Einstellung HarvexEngineStreamType ungültig")));
        QVERIFY2(f.view.messages.contains("Einstellung HarvexEngineStreamType: 4 "),
                 qPrintable(f.view.messages));
        // Still listening.
        f.send({stopCommandText()});

        f.write("HarvexEngineStreamType", "0");
        QTRY_VERIFY_WITH_TIMEOUT(f.view.trayStates.last().first != "Problem",
                                 RecordingServer::SettingsRecheckMs + 5000);
        QCOMPARE(f.settings->nItem("HarvexEngineStreamType"), 0);
    }

    void encoderChainOnlyAfterAWrittenRecording_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("streamType");
        QTest::newRow("stop without a recording") << "stop" << false << false << 1;
        QTest::newRow("recording that wrote nothing") << "record stop" << false << false << 1;
        // The chain needs a program stream: it says so. (Before a row that starts the chain: its
        // wait stays.)
        QTest::newRow("transport stream") << "record stop" << true << false << 2;
        QTest::newRow("Matroska") << "record stop" << true << false << 3;
        QTest::newRow("recording with a file") << "record stop" << true << true << 1;
    }
    void encoderChainOnlyAfterAWrittenRecording()
    {
        QFETCH(QString, commands);
        QFETCH(bool, stream);
        QFETCH(bool, started);
        QFETCH(int, streamType);
        QTemporaryDir programFolder;
        setProgramFolder(programFolder.path());
        DboxSimProcess receiver(StreamingReceiverAddress, 8080);
        QVERIFY2(receiver.start(stream ? QStringList{"--stream", "--httpdversion", "2"}
                                       : QStringList{"--httpdversion", "2"}),
                 qPrintable(receiver.errorString()));
        {
            Fixture f(receiver.receiverAddress());
            f.write("StartMPEG2Encoder", "1");
            f.write("HarvexEngineStreamType", QString::number(streamType));
            // A target folder the chain can write into.
            QVERIFY(basTevoxD2s::ensureD2SFolder());
            basTevoxD2s::WriteIniValue(basTevoxD2s::d2sFolder() + basTevoxD2s::ProjectFileName,
                                       "Filenames", "TargetFolder", programFolder.path());
            LoadSettings(*f.settings, f.registry);
            for (const QString& command : commands.split(' ')) {
                if (command == "record") {
                    f.send({recordCommandText()}, StreamingReceiverAddress);
                    QString log = f.fileOfRecording(TevoxEngine10::LOGFile);
                    const QString ending = streamType == 2 ? ").ts" : ").mkv";
                    const QString part =
                        streamType >= 2
                            ? HarvexCapture::partPath(log.replace(").log", ending), 1)
                            : HarvexCapture::partPath(f.fileOfRecording(TevoxEngine10::M2PFile), 1);
                    if (stream)
                        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 20000);
                } else {
                    f.send({stopCommandText()}, StreamingReceiverAddress);
                }
            }
            QCOMPARE(EncoderChain::instance().waitTimerId() != 0, started);
            QCOMPARE(f.view.messages.count("Encoder nicht gestartet"), streamType >= 2 ? 1 : 0);
        }
        setProgramFolder({});
    }
};

QTEST_GUILESS_MAIN(TestCommandListener)
#include "TestCommandListener.moc"
