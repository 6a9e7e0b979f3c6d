/*
 * Drives a recording server over loopback sockets and checks how it reacts to record and stop
 * commands, broken input and unknown senders. Each test builds a Fixture, lets send() play the
 * receiver, then reads the tray states, programme fields and messages collected by the fake view.
 * Server and test share one thread, so the server works while the test waits in the event loop.
 * send() returns after the listener is listening again, which is why results can be checked
 * straight after it.
 */
#include "EncoderChain.h"
#include "FakeStatusView.h"
#include "ProgramFolder.h"
#include "ProgramObjects.h"
#include "RecordingServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two loopback addresses let one machine play two hosts; the fixture's settings name the first as
// the receiver.
const char* ReceiverAddress = "127.0.0.141";
const char* StrangerAddress = "127.0.0.142";

// The title goes in as raw bytes, so a test can choose its encoding. It is not escaped and must
// not hold markup characters.
QByteArray recordCommand(const QByteArray& title = "Tagesschau")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
           "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
           "\t\t<epgtitle>" +
           title +
           "</epgtitle>\n\t\t<id>44d00016dca</id>\n"
           "\t\t<epgid>309903955495366031</epgid>\n\t\t<videopid>101</videopid>\n"
           "\t\t<audiopids selected=\"102\">\n\t\t</audiopids>\n\t</record>\n</neutrino>\n";
}

// Carries no ids and "unknown" as its channel, so the command itself does not say which recording
// to end.
QByteArray stopCommand()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
           "\t<record command=\"stop\">\n\t\t<channelname>unknown</channelname>\n\t</record>\n"
           "</neutrino>\n";
}

} // namespace

class TestCommandListener : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        explicit Fixture(quint16 commandPort)
            : port(commandPort), settings(std::make_shared<clsZedParameterBag>()),
              server(settings, view)
        {
            // The receiver's HTTP port is closed: connecting fails fast, recording needs no stream.
            settings->setSItem("DBoxIPAdress", QString(ReceiverAddress) + ":1");
            // The setting holds a signed 16-bit number: 32101 fits, while a port above 32767 would
            // turn negative in the cast.
            settings->setNItem("DBoxPort", static_cast<qint16>(commandPort));
            settings->setSItem("TevoxGrabPath", grab.path() + "/");
            settings->setNItem("HarvexEngineStreamType", 2);
            settings->setNItem("TevoxSyncTime", 0);
            server.createEngine();
            server.startListening();
        }
        ~Fixture() { server.unload(); }

        // Connects from `from`, sends the pieces with a pause between them, then closes.
        void send(const QList<QByteArray>& pieces, const char* from = ReceiverAddress)
        {
            QTcpSocket socket;
            // The bound address becomes the source address, by which the server tells the receiver
            // from a stranger.
            socket.bind(QHostAddress(from));
            // While a connection is handled nothing listens: try again as the receiver would.
            for (int attempt = 0; attempt < 100; ++attempt) {
                socket.connectToHost(QHostAddress(from), port);
                if (socket.waitForConnected(1000))
                    break;
                // abort() drops the binding together with the failed attempt, so the socket has to
                // be bound again before the next one.
                socket.abort();
                socket.bind(QHostAddress(from));
                QTest::qWait(10);
            }
            // On failure this leaves send() and not the calling test, which runs on with the
            // failure recorded.
            QVERIFY(socket.state() == QAbstractSocket::ConnectedState);
            for (const QByteArray& piece : pieces) {
                socket.write(piece);
                socket.waitForBytesWritten(1000);
                // The wait runs the event loop in which the server reads, and keeps the pieces
                // from arriving as one block.
                QTest::qWait(150);
            }
            socket.disconnectFromHost();
            // Listening again means that the connection has been dealt with.
            QTRY_COMPARE(server.listener().socket().state(), WinsockControl::Listening);
        }

        // server comes last because it is built from settings and view; it is also destroyed
        // before them.
        quint16 port;
        QTemporaryDir grab;
        std::shared_ptr<clsZedParameterBag> settings;
        FakeStatusView view;
        RecordingServer server;
    };

private slots:
    void recordThenStop()
    {
        Fixture f(32101);
        QCOMPARE(f.view.trayStates.last().first, "Disconnected");
        f.send({recordCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
        QCOMPARE(f.view.trayStates.last().second,
                 "Tevox - Tagesschau von Das Erste wird aufgenommen.");
        // The values come from recordCommand(): channel, title, EPG id, video PID and audio PID.
        // The fourth field is expected empty although the command has an id element.
        QCOMPARE(f.view.programme,
                 QStringList({"Das Erste", "Tagesschau", "309903955495366031", "", "101", "102"}));
        QVERIFY(f.server.display().refreshEnabled());

        f.send({stopCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Connected");
        QCOMPARE(f.view.clears, 1);
        QVERIFY(!f.server.display().refreshEnabled());
    }

    void commandInPieces()
    {
        Fixture f(32102);
        const QByteArray command = recordCommand();
        // The first 40 bytes are the XML declaration with its two line ends, the cut at 140 falls
        // inside the epgtitle tag, and the last piece brings the closing tag. No piece is a whole
        // command, so the listener has to join them.
        f.send({command.left(40), command.mid(40, 100), command.mid(140)});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
    }

    void ignoredTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Has the closing tag of a command but its marker in capitals: the marker is matched by
        // case.
        QTest::newRow("marker in capitals") << QByteArray("<x COMMAND=\"RECORD\"></neutrino>");
        QTest::newRow("no marker") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        // Sends no bytes at all: a connection that is opened and closed again.
        QTest::newRow("nothing at all") << QByteArray();
    }
    void ignoredTexts()
    {
        QFETCH(QByteArray, text);
        Fixture f(32103);
        // Counting the states also catches an update that would show the same picture again.
        const int shown = f.view.trayStates.size();
        f.send({text});
        QCOMPARE(f.view.trayStates.size(), shown);
        QCOMPARE(f.view.clears, 0);
        // Still listening and still working.
        f.send({recordCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
    }

    void stopWithoutRecord()
    {
        Fixture f(32104);
        // With nothing recording, a stop still clears the view once and turns the picture from
        // Disconnected to Connected.
        f.send({stopCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Connected");
        QCOMPARE(f.view.clears, 1);
    }

    void strangerIsTurnedAway()
    {
        Fixture f(32105);
        f.send({recordCommand()}, StrangerAddress);
        QCOMPARE(f.view.trayStates.last().first, "Disconnected");
        // The refusal is reported with the sender's address, and the receiver is still served
        // afterwards.
        QVERIFY2(f.view.messages.contains(StrangerAddress), qPrintable(f.view.messages));
        f.send({recordCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
    }

    void garbageFloodThenRecord()
    {
        Fixture f(32106);
        for (int i = 0; i < 1000; ++i) {
            QTcpSocket socket;
            socket.bind(QHostAddress(ReceiverAddress));
            socket.connectToHost(QHostAddress(ReceiverAddress), f.port);
            // A failed connect is passed over, as the listener may be busy with the one before;
            // what counts is the record command after the flood.
            if (socket.waitForConnected(1000)) {
                // Sends 0 to 49 equal letters: for i = 27 that is 27 times "B".
                socket.write(QByteArray(i % 50, char('A' + i % 26)));
                socket.waitForBytesWritten(100);
                socket.disconnectFromHost();
            }
            QCoreApplication::processEvents();
        }
        f.send({recordCommand()});
        QCOMPARE(f.view.trayStates.last().first, "Streaming");
    }

    void latin1CommandKeepsUmlauts()
    {
        Fixture f(32107);
        // 0xfc is "ü" in ISO-8859-1 but no valid UTF-8 here, so the title comes out right if the
        // bytes are read in the encoding declared below.
        QByteArray command = recordCommand("M\xfc"
                                           "ller");
        command.replace("UTF-8", "iso-8859-1");
        f.send({command});
        QCOMPARE(f.view.programme.value(1), QString::fromUtf8("Müller"));
    }

    void stopStartsTheEncoderChainWhenAsked()
    {
        QTemporaryDir programFolder;
        setProgramFolder(programFolder.path());
        Fixture f(32109);
        f.send({recordCommand()});
        f.send({stopCommand()});
        // An id of 0 means that no wait timer runs: without the setting, a stop leaves the chain
        // alone.
        QCOMPARE(EncoderChain::instance().waitTimerId(), 0);

        f.settings->setSItem("StartMPEG2Encoder", "1");
        f.send({recordCommand()});
        f.send({stopCommand()});
        QVERIFY(EncoderChain::instance().waitTimerId() != 0);
        // The program folder is set outside the fixture and would otherwise still point to the
        // temporary folder in later tests.
        setProgramFolder({});
    }

    void busyPortKeepsTheProgramRunning()
    {
        QTcpServer blocker;
        // Takes the port before the fixture is built, so startListening() finds it in use.
        QVERIFY(blocker.listen(QHostAddress::Any, 32108));
        Fixture f(32108);
        QCOMPARE(f.server.listener().socket().state(), WinsockControl::Closed);
        QCOMPARE(f.view.trayStates.last().first, "Disconnected");
    }
};

QTEST_GUILESS_MAIN(TestCommandListener)
#include "TestCommandListener.moc"
