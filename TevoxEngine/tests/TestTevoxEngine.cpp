#include "ComError.h"
#include "RecordingNotifier.h"
#include "clsTevoxEngine.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TevoxEngine10;

namespace {

// Nothing listens on port 1: every request is refused at once.
constexpr const char* NoReceiver = "127.0.0.100:1";

std::shared_ptr<clsZedParameterBag> settings(const QString& grabPath, int streamType = 2)
{
    auto bag = std::make_shared<clsZedParameterBag>();
    bag->setSItem("DBoxIPAdress", NoReceiver);
    bag->setSItem("TevoxGrabPath", grabPath);
    bag->setNItem("HarvexEngineStreamType", static_cast<std::int16_t>(streamType));
    bag->setNItem("TevoxGrabEPG", 1);
    bag->setNItem("TevoxWriteLog", 1);
    bag->setNItem("TevoxSyncTime", 0);
    return bag;
}

const char* recordCommand =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
    "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
    "\t\t<epgtitle>Tagesschau</epgtitle>\n\t\t<epgid>309903955495366031</epgid>\n"
    "\t\t<videopid>101</videopid>\n\t\t<audiopids selected=\"102 106\">\n"
    "\t\t</audiopids>\n\t</record>\n</neutrino>\n";

} // namespace

class TestTevoxEngine : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_notices = RecordingNotifier::install(); }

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
        const QStringList lines = engine.Messages().split("\r\n");
        QCOMPARE(lines.size(), 3);
        const QRegularExpression line(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d (eins|zwei)$)");
        QVERIFY2(line.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY(lines[1].endsWith(" zwei"));
        QCOMPARE(lines[2], QString());
        QCOMPARE(engine.Messages(), QString());
    }

    void stateNamesIgnoreCase()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        engine.OnStateChange("Netz", "verbindet");
        engine.OnStateChange("Schreiber", "bereit");
        engine.OnStateChange("NETZ", "verbunden");
        auto keys = engine.StateMessages()->colKeys();
        QCOMPARE(keys->count(), 2);
        QCOMPARE(*keys->item(2).toText(), "NETZ");
        QCOMPARE(engine.StateMessages()->sItem("netz"), "verbunden");
    }

    // Without a capture type the record start still names files, tries the EPG and announces.
    void grabStartWithoutCaptureNamesFilesAndGoesOn()
    {
        QTemporaryDir grab;
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + "/"));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        engine.GrabStart(recordCommand);
        QCOMPARE(engine.ConnectionState(), Streaming);
        QCOMPARE(states.size(), 1);

        auto stream = engine.StreamInfo();
        QCOMPARE(stream->sItem("1"), "Das Erste");
        QCOMPARE(stream->sItem("2"), "Tagesschau");
        QCOMPARE(stream->sItem("3"), "309903955495366031");
        QCOMPARE(stream->sItem("4"), QString());
        QCOMPARE(stream->sItem("5"), "101");
        QCOMPARE(stream->sItem("6"), "102 106");

        auto files = engine.FileSystemInfo();
        QCOMPARE(files->sItem("1"), QString());
        QVERIFY(files->sItem("5").startsWith(grab.path() + "/Tagesschau (Das Erste) ("));
        QVERIFY(files->sItem("5").endsWith(").txt"));
        QVERIFY(files->sItem("4").endsWith(").log"));
        QVERIFY2(engine.Messages().contains("EPG"), "the failed EPG request is reported");
        QVERIFY(!QFile::exists(files->sItem("5")));
    }

    void videoPidZeroAndMissingAudio()
    {
        clsTevoxEngine engine;
        engine.Init(settings("/tmp/"));
        engine.GrabStart("<epgid>1</epgid><channelname>K</channelname><videopid>0</videopid>"
                         "<epgtitle>T</epgtitle>");
        QCOMPARE(engine.StreamInfo()->sItem("5"), "000");
        QCOMPARE(engine.StreamInfo()->sItem("6"), QString());
    }

    void grabStopWithoutCaptureWritesNoLog()
    {
        QTemporaryDir grab;
        clsTevoxEngine engine;
        engine.Init(settings(grab.path() + "/", 2));
        engine.GrabStart(recordCommand);
        engine.OnMessage("erste Aufnahme");
        engine.Messages();
        engine.GrabStop();
        QVERIFY(!QFile::exists(engine.FileSystemInfo()->sItem("4")));
        QCOMPARE(engine.ConnectionState(), Connected);
    }

private:
    QStringList* m_notices = nullptr;
};

QTEST_GUILESS_MAIN(TestTevoxEngine)
#include "TestTevoxEngine.moc"
