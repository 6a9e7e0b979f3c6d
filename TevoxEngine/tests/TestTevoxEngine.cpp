/*
 * Drives a clsTevoxEngine through recording starts and stops without a real receiver and pins what
 * it reports back. A test builds its own engine, hands Init a settings bag, feeds in a record
 * command or calls the On... methods, and reads the outcome from StreamInfo, FileSystemInfo,
 * Messages and the Qt signals. Connect, GrabStart and OnStateChange throw ComError until Init has
 * run. Messages empties the engine's queue when read, so tests that wait for a text gather the
 * pieces. Requests go to a refusing loopback port or, for the EPG answers, to a LoopbackServer
 * with a canned reply.
 */
#include "RecordingNotifier.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/ComError.h"
#include "components/ReceiverWeb/tests/LoopbackServer.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TevoxEngine10;

namespace {

// Nothing listens on port 1: every request is refused at once.
constexpr const char* NoReceiver = "127.0.0.100:1";

// A program stream by default: its capture starts and keeps trying the missing receiver.
std::shared_ptr<clsZedParameterBag> settings(const QString& grabPath, int streamType = 1)
{
    auto bag = std::make_shared<clsZedParameterBag>();
    bag->setSItem("DBoxIPAdress", NoReceiver);
    bag->setSItem("TevoxGrabPath", grabPath);
    // Narrowed to 16 bits, so a stream type has to fit that range; the tests pass 1 and 4.
    bag->setNItem("HarvexEngineStreamType", static_cast<std::int16_t>(streamType));
    bag->setNItem("TevoxGrabEPG", 1);
    bag->setNItem("TevoxWriteLog", 1);
    bag->setNItem("TevoxSyncTime", 0);
    return bag;
}

// The values here are the ones the tests expect back: StreamInfo keys 1, 2, 3, 5 and 6 hold
// channel, title, EPG id, video PID and audio PIDs, and the file names are built from title and
// channel. Changing a value here means changing those checks too.
const char* recordCommand =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
    "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
    "\t\t<epgtitle>Tagesschau</epgtitle>\n\t\t<epgid>309903955495366031</epgid>\n"
    "\t\t<videopid>101</videopid>\n\t\t<audiopids selected=\"102 106\">\n"
    "\t\t</audiopids>\n\t</record>\n</neutrino>\n";

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row; the names in QFETCH must match those given to
// addColumn.
class TestTevoxEngine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so notices recorded by one
    // run do not count against the next.
    void init() { m_notices = RecordingNotifier::install(); }

    // Pins the engine's behaviour without a settings bag: the getters answer with empty values,
    // the working calls throw, and GrabStop alone goes through and announces Connected.
    void beforeInit()
    {
        clsTevoxEngine engine;
        QCOMPARE(int(engine.ConnectionState()), 0);
        QVERIFY(!engine.StreamInfo());
        QCOMPARE(engine.Messages(), QString());
        QVERIFY(!engine.Init(nullptr));
        QVERIFY_THROWS_EXCEPTION(ComError, engine.Connect());
        QVERIFY_THROWS_EXCEPTION(ComError, engine.GrabStart(recordCommand));
        QVERIFY_THROWS_EXCEPTION(ComError, engine.OnStateChange("Netz", "läuft"));
        // Attached only after the failing calls, so the single signal counted below comes from
        // GrabStop.
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        engine.GrabStop();
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), int(Connected));
    }

    void initGivesNewTablesAndNoEvent()
    {
        clsTevoxEngine engine;
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        QVERIFY(engine.Init(settings("/tmp/")));
        QCOMPARE(engine.ConnectionState(), Disconnected);
        QCOMPARE(states.size(), 0);

        // Holding the reference across the second Init shows that the table is replaced rather
        // than cleared: the old one must still read "verbunden" while the new one is empty. A
        // caller that kept the earlier table therefore keeps its contents.
        auto earlier = engine.StateMessages();
        engine.OnStateChange("Netz", "verbunden");
        QVERIFY(engine.Init(settings("/tmp/")));
        QVERIFY(engine.StateMessages() != earlier);
        QVERIFY(engine.StateMessages()->bEmpty());
        QCOMPARE(earlier->sItem("Netz"), "verbunden");
    }

    void messagesAreHandedOutOnceAndLogged()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        engine.OnMessage("eins");
        engine.OnMessage("zwei");
        // Each message ends in its own line break, so two messages split into three parts, the
        // last of them empty.
        const QStringList lines = engine.Messages().split("\r\n");
        QCOMPARE(lines.size(), 3);
        const QRegularExpression line(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d (eins|zwei)$)");
        QVERIFY2(line.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY(lines[1].endsWith(" zwei"));
        QCOMPARE(lines[2], QString());
        // The first read took both messages out, which leaves nothing for a second one.
        QCOMPARE(engine.Messages(), QString());
    }

    void stateNamesIgnoreCase()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        engine.OnStateChange("Netz", "verbindet");
        engine.OnStateChange("Schreiber", "bereit");
        // Same name as the first call, but in other letters. The entry must be replaced and not
        // doubled: two keys remain, and the changed one now stands last, at 1-based position 2,
        // with its new spelling.
        engine.OnStateChange("NETZ", "verbunden");
        auto keys = engine.StateMessages()->colKeys();
        QCOMPARE(keys->count(), 2);
        QCOMPARE(*keys->item(2).toText(), "NETZ");
        QCOMPARE(engine.StateMessages()->sItem("netz"), "verbunden");
    }

    // Without an answering receiver the record start still names files, starts the capture,
    // tries the EPG and announces.
    void grabStartWithoutReceiverNamesFilesAndGoesOn()
    {
        QTemporaryDir grab;
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + "/"));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        engine.GrabStart(recordCommand);
        // The state is reached although the receiver refuses the connection, since for this stream
        // type the capture keeps trying on its own.
        QCOMPARE(engine.ConnectionState(), Streaming);
        QCOMPARE(states.size(), 1);

        auto stream = engine.StreamInfo();
        QCOMPARE(stream->sItem("1"), "Das Erste");
        QCOMPARE(stream->sItem("2"), "Tagesschau");
        QCOMPARE(stream->sItem("3"), "309903955495366031");
        // The command has no field for key 4, and the table gives an empty text for it instead of
        // an error.
        QCOMPARE(stream->sItem("4"), QString());
        QCOMPARE(stream->sItem("5"), "101");
        QCOMPARE(stream->sItem("6"), "102 106");

        // The names carry a part in brackets after title and channel that differs between runs, so
        // only the beginning and the ending are compared.
        auto files = engine.FileSystemInfo();
        QVERIFY(files->sItem("1").startsWith(grab.path() + "/Tagesschau (Das Erste) ("));
        QVERIFY(files->sItem("1").endsWith(").m2p"));
        QVERIFY(files->sItem("5").startsWith(grab.path() + "/Tagesschau (Das Erste) ("));
        QVERIFY(files->sItem("5").endsWith(").txt"));
        QVERIFY(files->sItem("4").endsWith(").log"));
        // The EPG text is asked for after the start, on the requests' worker.
        QString messages;
        // The macro evaluates the expression again until it holds. Since each read empties the
        // queue, the pieces have to be added up, or a text that arrived in an earlier round would
        // be lost.
        QTRY_VERIFY2((messages += engine.Messages()).contains("EPG"),
                     "the failed EPG request is reported");
        // The text file has its name from the start on, but a failed request must not leave an
        // empty file behind.
        QVERIFY(!QFile::exists(files->sItem("5")));
    }

    // Radio is published with video PID "000"; video alone with no audio PIDs.
    void videoPidZeroAndMissingAudio_data()
    {
        QTest::addColumn<QString>("pids");
        QTest::addColumn<QString>("videoPid");
        QTest::addColumn<QString>("audioPids");
        QTest::newRow("radio") << "<videopid>0</videopid><audiopids selected=\"102\">"
                               << "000"
                               << "102";
        QTest::newRow("no audio") << "<videopid>101</videopid>"
                                  << "101" << QString();
    }
    void videoPidZeroAndMissingAudio()
    {
        QFETCH(QString, pids);
        QFETCH(QString, videoPid);
        QFETCH(QString, audioPids);
        QTemporaryDir grab;
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + "/"));
        // The fields come without XML header or root element and in another order than in
        // recordCommand, so the test also relies on the engine finding them by tag alone.
        engine.GrabStart("<epgid>1</epgid><channelname>K</channelname><epgtitle>T</epgtitle>" +
                         pids);
        QCOMPARE(engine.StreamInfo()->sItem("5"), videoPid);
        QCOMPARE(engine.StreamInfo()->sItem("6"), audioPids);
    }

    // A stop after a refused start ends no recording: no log, no end announced.
    void grabStopAfterARefusedStartWritesNoLog()
    {
        QTemporaryDir grab;
        clsTevoxEngine engine;
        // Stream type 4 is the one GrabStart refuses here with a ComError, before any recording
        // exists.
        engine.Init(settings(grab.path() + "/", 4));
        int finished = 0;
        connect(&engine, &clsTevoxEngine::RecordingFinished, this, [&] { ++finished; });
        QVERIFY_THROWS_EXCEPTION(ComError, engine.GrabStart(recordCommand));
        // Gives the engine a message that a log could have held; reading Messages then takes it
        // out of the queue, as a caller would before stopping.
        engine.OnMessage("erste Aufnahme");
        engine.Messages();
        engine.GrabStop();
        QCOMPARE(QDir(grab.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(finished, 0);
        // The stop still moves the engine to Connected, although there was no recording to end.
        QCOMPARE(engine.ConnectionState(), Connected);
    }

    // A grab folder that is missing is created (one level); one without its trailing separator
    // is the folder it names.
    void grabFolder_data()
    {
        // The setting is appended to the temporary folder's path, which has no trailing separator.
        // In the last row the setting is therefore the bare path: taken as a mere prefix, it would
        // put the files beside the folder instead of inside it.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << "/neu/"
                                 << "/neu/";
        QTest::newRow("missing, no separator") << "/neu"
                                               << "/neu/";
        QTest::newRow("existing, no separator") << ""
                                                << "/";
    }
    void grabFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QTemporaryDir grab;
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + setting));
        engine.GrabStart(recordCommand);
        QVERIFY(QFileInfo(grab.path() + folder).isDir());
        const QString log = engine.FileSystemInfo()->sItem("4");
        // absolutePath() returns the folder without a trailing separator, so one is added to match
        // the expected form.
        QCOMPARE(QFileInfo(log).absolutePath() + "/", grab.path() + folder);
        QVERIFY(QFileInfo(log).fileName().startsWith("Tagesschau (Das Erste) ("));
    }

    // A folder that cannot be made: one error result says which and why; nothing else happens.
    void uncreatableGrabFolder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("reason");
        // Only the last level of a path is created. With "fehlt" absent too, "neu" has no parent
        // to be made in, and the system's ENOENT is passed on as the reason.
        QTest::newRow("parent missing")
            << "/fehlt/neu/" << QString::fromUtf8("Datei oder Ordner nicht vorhanden (ENOENT)");
        QTest::newRow("a file in the way") << "/datei/"
                                           << "kein Ordner (ENOTDIR)";
    }
    void uncreatableGrabFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, reason);
        QTemporaryDir grab;
        // An ordinary file that bears the folder's name in the second row. The first row has it as
        // well, which is why the folder listing below expects it in both.
        QFile blocker(grab.path() + "/datei");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + setting));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        try {
            engine.GrabStart(recordCommand);
            // QFAIL leaves the test function, so the checks after the catch block are reached only
            // when a ComError was thrown.
            QFAIL("no error result");
        } catch (const ComError& error) {
            QCOMPARE(error.description(),
                     QString::fromUtf8("Der Aufnahmeordner %1 kann nicht angelegt werden: %2")
                         .arg(grab.path() + setting, reason));
        }
        QCOMPARE(engine.Messages(), QString());
        QCOMPARE(states.size(), 0);
        // The refusal comes before the command's fields are published: the title is still empty,
        // no state change was signalled and no message was queued.
        QCOMPARE(engine.StreamInfo()->sItem("2"), QString());
        // The listing proves that a failed attempt leaves nothing half made, not even the missing
        // parent folder.
        QCOMPARE(QDir(grab.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"datei"});
        QVERIFY(m_notices->isEmpty());
    }

    // The capture's word on the data flow becomes the recording's problem, told on changes only.
    void dataFlowIsTheRecordingProblem()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        QSignalSpy problems(&engine, &clsTevoxEngine::RecordingProblem);
        // Four calls give two signals. Data counts as flowing at the outset, so this first call is
        // silent; the first false reports the problem, the repeated false is silent, and the last
        // true clears it with an empty text.
        engine.OnDataFlow(true);
        engine.OnDataFlow(false);
        engine.OnDataFlow(false);
        engine.OnDataFlow(true);
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0][0].toString(),
                 QString::fromUtf8("Aufnahme gestört: keine Daten vom Receiver"));
        QCOMPARE(problems[1][0].toString(), QString());
    }

    // Receiver text cannot forge lines: one message is one line.
    void messageIsOneLine()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        // Carriage return, line feed and escape each become one question mark. The rest, including
        // "[2J" and the umlaut, stays, so the text keeps its length and the only real line break
        // is the one that ends the message.
        engine.OnMessage("Titel\r\n01.01.2026 00:00:00 \x1b[2Jgefälscht");
        const QString lines = engine.Messages();
        QCOMPARE(lines.count("\r\n"), 1);
        QVERIFY2(lines.endsWith(" Titel??01.01.2026 00:00:00 ?[2Jgefälscht\r\n"),
                 qPrintable(lines));
    }

    // An EPG answer that is missing or too short for its three parts is said, not passed over.
    void epgAnswerMissingOrShort_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // An EPG answer needs three parts, and this body has two lines. It gets the
        // "unvollständig" message, while the rows with no usable content get the one for missing
        // data.
        QTest::newRow("two lines")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nTitel\r\nGenre\r\n")
            << QString::fromUtf8("EPG-Daten des Receivers unvollständig: kein EPG-Text "
                                 "geschrieben");
        QTest::newRow("closed at once")
            << QByteArray() << "Keine EPG-Daten vom Receiver: kein EPG-Text geschrieben";
        // The id is 0 whenever the programme has no EPG; old nhttpd then falls through into a
        // second answer.
        QTest::newRow("old firmware, unknown event: header again and error")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                          "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nerror")
            << "Keine EPG-Daten vom Receiver: kein EPG-Text geschrieben";
        QTest::newRow("yhttpd, unknown event: empty body")
            << QByteArray("HTTP/1.1 200 OK\r\nServer: yhttpd\r\nContent-Type: text/plain\r\n"
                          "Content-Length: 0\r\nCache-Control: no-cache\r\n"
                          "Connection: close\r\n\r\n")
            << "Keine EPG-Daten vom Receiver: kein EPG-Text geschrieben";
    }
    void epgAnswerMissingOrShort()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // The server needs port 8080 on a loopback address where it is free, so the address is
        // chosen at run time.
        const QString address = freeLoopbackAddress({8080});
        LoopbackServer receiver(address, 8080, answer);
        QVERIFY(receiver.isListening());
        QTemporaryDir grab;
        clsTevoxEngine engine;
        auto bag = settings(grab.path() + "/");
        // Overwrites the refusing address that settings() put in, which sends the engine's
        // requests to the server above.
        bag->setSItem("DBoxIPAdress", address + ":8080");
        engine.Init(bag);
        engine.GrabStart(recordCommand);
        // The event id in the request is the epgid from recordCommand, so this also shows that the
        // field reaches the EPG request.
        QVERIFY(receiver.request().startsWith("GET /control/epg?eventid=309903955495366031 "));
        // The capture, missing its stream, reports on its own.
        QString messages;
        QTRY_VERIFY((messages += engine.Messages()).contains("EPG"));
        // Other messages may lie between, so only the EPG lines are counted; exactly one shows
        // that a failure is reported once and not repeated.
        const QStringList lines = messages.split("\r\n").filter("EPG");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(" " + message), qPrintable(lines.first()));
        QCOMPARE(QDir(grab.path()).entryList({"*.txt"}, QDir::Files), QStringList());
    }

private:
    // Null until init() has run. uncreatableGrabFolder reads it to show that a refused start
    // raises no notice.
    QStringList* m_notices = nullptr;
};

// Runs the tests under a QCoreApplication, so no display is needed while the waiting macros still
// have events processed. The generated moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestTevoxEngine)
#include "TestTevoxEngine.moc"
