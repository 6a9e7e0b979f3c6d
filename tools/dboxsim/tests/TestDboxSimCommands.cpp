/*
 * Runs the simulator as a process of its own and plays the recording server that its record and
 * stop commands go to. A table of console lines goes in; what comes back over TCP is compared byte
 * for byte with a sample file or with a document written out here. A second table holds lines that
 * must fail, with the start of the expected error. The server has to listen before a command goes
 * out, and receiveCommand has to read it before the next one is sent.
 */
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

constexpr quint16 httpPort = 8080;
constexpr quint16 recorderPort = 4000;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays the recording server: takes one connection and reads it to its end.
struct ReceivedCommand
{
    QHostAddress sender;
    QByteArray text;
};

// The sender's close marks the end of a command, so reading goes on until waitForReadyRead fails,
// on the close or after five silent seconds. When nobody connects, the result has a null sender
// and no text, and the caller's comparison fails.
ReceivedCommand receiveCommand(QTcpServer& server)
{
    if (!server.waitForNewConnection(5000))
        return {};
    // nextPendingConnection leaves the socket a child of the server; owning it here closes it as
    // soon as its command is read, not when the server goes.
    std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    ReceivedCommand received{socket->peerAddress(), {}};
    while (socket->waitForReadyRead(5000))
        received.text += socket->readAll();
    received.text += socket->readAll();
    return received;
}

} // namespace

class TestDboxSimCommands : public QObject
{
    Q_OBJECT

private slots:
    void sendsTheReceiversCommands_data();
    void sendsTheReceiversCommands();
    void reportsWhatCouldNotBeSent_data();
    void reportsWhatCouldNotBeSent();
};

void TestDboxSimCommands::sendsTheReceiversCommands_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("lastCommand");

    // From the source folder: built through ccache, this file's own path is relative.
    const QByteArray record = fileBytes(QFINDTESTDATA("tests/data/record-2009.xml"));
    const QByteArray stop = fileBytes(QFINDTESTDATA("tests/data/stop-2009.xml"));
    QVERIFY(!record.isEmpty() && !stop.isEmpty());

    // The characters XML reserves come out as entities, the line feed in info2 as it is and the
    // umlaut as two UTF-8 bytes. The audio list keeps the order of the --apid options, while
    // "selected" names 257, the last of them.
    const QByteArray ownProgramme =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
                   "\t<record command=\"record\">\n"
                   "\t\t<channelname>Sat.1 &amp; &lt;Pro7&gt;</channelname>\n"
                   "\t\t<epgtitle>Wer wird Million\xc3\xa4r?</epgtitle>\n"
                   "\t\t<id>3ef0001283d</id>\n"
                   "\t\t<info1>&quot;Quiz&apos;</info1>\n"
                   "\t\t<info2>Zeile 1\nZeile 2</info2>\n"
                   "\t\t<epgid>1234567</epgid>\n"
                   "\t\t<mode>1</mode>\n"
                   "\t\t<videopid>255</videopid>\n"
                   "\t\t<audiopids selected=\"257\">\n"
                   "\t\t\t<audio pid=\"256\" name=\"Deutsch (AC3)\"/>\n"
                   "\t\t\t<audio pid=\"258\" name=\"English\"/>\n"
                   "\t\t\t<audio pid=\"257\" name=\"Deutsch\"/>\n"
                   "\t\t</audiopids>\n"
                   "\t\t<vtxtpid>0</vtxtpid>\n"
                   "\t</record>\n</neutrino>\n");
    const QStringList ownOptions{"--channel",    "Sat.1 & <Pro7>",
                                 "--title",      "Wer wird Millionär?",
                                 "--channel-id", "3ef0001283d",
                                 "--info1",      "\"Quiz'",
                                 "--info2",      "Zeile 1\nZeile 2",
                                 "--epgid",      "1234567",
                                 "--vpid",       "255",
                                 "--apid",       "256=Deutsch (AC3)",
                                 "--apid",       "258=English",
                                 "--apid",       "257=Deutsch",
                                 "--vtxtpid",    "0"};

    QTest::newRow("record") << QStringList() << QStringList{"record"} << record;
    QTest::newRow("stop") << QStringList() << QStringList{"stop"} << stop;
    QTest::newRow("record, programme from the command line")
        << ownOptions << QStringList{"record"} << ownProgramme;
    // The first line sets the PIDs; the second gives none and must still send 511 and 512. One
    // --apid stands for the whole list, so the AC3 line drops out. replace() works in place, hence
    // the copy of the sample.
    QTest::newRow("stop keeps the tuned PIDs")
        << QStringList() << QStringList{"record --vpid 511 --apid 512=Deutsch", "stop"}
        << QByteArray(stop)
               .replace("101", "511")
               .replace("\"102\"", "\"512\"")
               .replace("\t\t\t<audio pid=\"106\" name=\"Dolby Digital (AC3)\"/>\n", "");
    QTest::newRow("options of a command line stay")
        << QStringList() << QStringList{"record --title \"Das Wetter\" --epgid 7", "record"}
        << QByteArray(record)
               .replace("<epgtitle>Tagesschau", "<epgtitle>Das Wetter")
               .replace("309903955495366031", "7");
}

void TestDboxSimCommands::sendsTheReceiversCommands()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, lastCommand);
    const QString receiver = freeLoopbackAddress();
    const QString recorder = freeLoopbackAddress({recorderPort});
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress(recorder), recorderPort));
    DboxSimProcess simulator(receiver, httpPort);
    QVERIFY2(simulator.start(options + QStringList{"--recorder", recorder + ":4000"}),
             qPrintable(simulator.errorString()));

    ReceivedCommand received;
    // Each command is read, though the last alone is compared: an unread connection would stay
    // queued in the server and be taken for the next command.
    for (const QString& command : commands) {
        QVERIFY2(simulator.command(command), qPrintable(simulator.errorString()));
        received = receiveCommand(server);
    }
    // The connection has to come from the simulated receiver's own address, not from whichever one
    // the system would pick.
    QCOMPARE(received.sender, QHostAddress(receiver));
    QCOMPARE(received.text, lastCommand);
}

void TestDboxSimCommands::reportsWhatCouldNotBeSent_data()
{
    QTest::addColumn<QString>("command");
    // The start of the error text is enough, since the recorder's address differs from run to run.
    QTest::addColumn<QString>("report");

    QTest::newRow("nobody listening") << "record"
                                      << "failed record to ";
    QTest::newRow("unknown command") << "pause"
                                     << "error: ";
    QTest::newRow("bad option") << "record --recorder nowhere"
                                << "error: ";
    QTest::newRow("unknown option") << "stop --colour red"
                                    << "error: ";
}

void TestDboxSimCommands::reportsWhatCouldNotBeSent()
{
    QFETCH(QString, command);
    QFETCH(QString, report);
    // Free and left without a listener for now, so the "record" row meets a refused connection.
    const QString recorder = freeLoopbackAddress({recorderPort});
    DboxSimProcess simulator(freeLoopbackAddress({httpPort}), httpPort);
    QVERIFY2(simulator.start({"--recorder", recorder + ":4000"}),
             qPrintable(simulator.errorString()));

    QVERIFY(!simulator.command(command));
    QVERIFY2(simulator.errorString().startsWith(report), qPrintable(simulator.errorString()));
    // The simulator goes on: a later command still goes out.
    QTcpServer server;
    // Listening starts after the failed command; any earlier, the "record" row would have been
    // delivered.
    QVERIFY(server.listen(QHostAddress(recorder), recorderPort));
    QVERIFY2(simulator.command("stop --recorder " + recorder + ":4000"),
             qPrintable(simulator.errorString()));
    // 38 is the length of the XML declaration: a document arrived, whatever it holds.
    QCOMPARE(receiveCommand(server).text.left(38),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

QTEST_GUILESS_MAIN(TestDboxSimCommands)
#include "TestDboxSimCommands.moc"
