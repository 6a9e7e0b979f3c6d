#include "FakeClock.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/ComError.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QSignalSpy>
#include <QTest>

#include <clocale>

using namespace TevoxEngine10;

namespace {

constexpr quint16 HttpPort = 8080;

std::shared_ptr<clsZedParameterBag> settingsFor(const DboxSimProcess& receiver,
                                                const char* syncTime)
{
    auto bag = std::make_shared<clsZedParameterBag>();
    bag->setSItem("DBoxIPAdress", receiver.receiverAddress());
    bag->setSItem("TevoxSyncTime", syncTime);
    return bag;
}

QStringList infoEntries(clsTevoxEngine& engine)
{
    QStringList entries;
    for (const char* key : {"1", "2", "3", "4"})
        entries << engine.dBoxInfo()->sItem(key);
    return entries;
}

} // namespace

class TestEngineConnect : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_clock = FakeClock::install(); }

    void receiverNotAnswering_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("receiver off") << QStringList{"--refuse-http"};
        QTest::newRow("empty info") << QStringList{"--empty-info"};
    }
    void receiverNotAnswering()
    {
        QFETCH(QStringList, options);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start(options), qPrintable(receiver.errorString()));
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, "1"));
        engine.dBoxInfo()->setSItem("4", "2");
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        QVERIFY(!engine.Connect());
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0][0].toInt(), int(Disconnected));
        QCOMPARE(infoEntries(engine), QStringList(4));
        for (const QString& request : receiver.takeRequests())
            QVERIFY2(!request.contains("popup") && !request.contains("time"), qPrintable(request));
    }

    void greetingAndFarewellPerFirmware_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("farewell");
        QTest::newRow("1") << "1"
                           << "/control/popup=Streamingserver bereit!"
                           << "/control/popup=Streamingserver wurde beendet!";
        QTest::newRow("2") << "2"
                           << "/control/message?popup=Streamingserver bereit!"
                           << "/control/message?popup=Streamingserver beendet!";
        // Every server since 2004: the message call of "2" still works.
        QTest::newRow("3") << "3"
                           << "/control/message?popup=Streamingserver bereit!"
                           << "/control/message?popup=Streamingserver beendet!";
    }
    void greetingAndFarewellPerFirmware()
    {
        QFETCH(QString, version);
        QFETCH(QString, greeting);
        QFETCH(QString, farewell);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start({"--httpdversion", version}), qPrintable(receiver.errorString()));
        {
            clsTevoxEngine engine;
            engine.Init(settingsFor(receiver, "0"));
            QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
            QVERIFY(engine.Connect());
            QCOMPARE(states.size(), 1);
            QCOMPARE(engine.ConnectionState(), Connected);
            QCOMPARE(engine.dBoxInfo()->sItem("4"), version);
            QVERIFY(!engine.dBoxInfo()->sItem("1").isEmpty());
            const QStringList requests = receiver.takeRequests();
            QCOMPARE(requests.mid(0, 5),
                     QStringList({"/control/info", "/control/info", "/control/info?version",
                                  "/control/info?settings", "/control/info?httpdversion"}));
            QCOMPARE(requests.mid(5), greeting.isEmpty() ? QStringList() : QStringList{greeting});
        }
        QCOMPARE(receiver.takeRequests(),
                 farewell.isEmpty() ? QStringList() : QStringList{farewell});
    }

    // The receiver's clock is read alike in every locale, also in the bare one a service gets.
    void clockSetting_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("syncTime");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime midnight(QDate(2009, 12, 31), QTime(0, 0, 0));
        QTest::newRow("on, midnight") << QByteArray("de_DE.UTF-8") << "1" << midnight;
        QTest::newRow("on, C.UTF-8") << QByteArray("C.UTF-8") << "1" << midnight;
        QTest::newRow("on, en_GB") << QByteArray("en_GB.UTF-8") << "1" << midnight;
        QTest::newRow("off") << QByteArray("de_DE.UTF-8") << "0" << QDateTime();
    }
    void clockSetting()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, syncTime);
        QFETCH(QDateTime, expected);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start({"--clock", "2009-12-31 00:00:00"}));
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, qPrintable(syncTime)));
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        QVERIFY(std::setlocale(LC_ALL, locale.constData()));
        const bool connected = engine.Connect();
        std::setlocale(LC_ALL, previous.constData());
        QVERIFY(connected);
        QCOMPARE(*m_clock, expected);
        const QStringList requests = receiver.takeRequests();
        QCOMPARE(requests.contains("/control/gettime"), expected.isValid());
        QCOMPARE(requests.contains("/control/getdate"), expected.isValid());
    }

    void refusedClockIsReportedAndConnectGoesOn()
    {
        m_clock = FakeClock::install(true);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start());
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, "1"));
        QVERIFY(engine.Connect());
        QVERIFY(m_clock->isValid());
        QVERIFY(engine.Messages().contains("Uhrzeit"));
    }

    void errorInTheMiddleKeepsWhatWasDone()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start({"--httpdversion", "2"}));
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, "kaputt"));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        QVERIFY_THROWS_EXCEPTION(ComError, engine.Connect());
        QCOMPARE(states.size(), 0);
        QCOMPARE(engine.ConnectionState(), Disconnected);
        QCOMPARE(engine.dBoxInfo()->sItem("4"), "2");
        QVERIFY(receiver.takeRequests().contains("/control/message?popup=Streamingserver bereit!"));
    }

    void settingsAreReadAtEachConnect()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start({"--httpdversion", "1"}));
        auto settings = settingsFor(receiver, "0");
        {
            clsTevoxEngine engine;
            engine.Init(settings);
            QVERIFY(engine.Connect());
            QCOMPARE(engine.dBoxInfo()->sItem("4"), "1");

            // A failed Connect after a good one clears the version: no farewell at the end.
            // Nothing listens on port 1 there.
            settings->setSItem("DBoxIPAdress",
                               receiver.receiverAddress().section(':', 0, 0) + ":1");
            QVERIFY(!engine.Connect());
            QCOMPARE(engine.dBoxInfo()->sItem("4"), QString());
            receiver.takeRequests();
        }
        QCOMPARE(receiver.takeRequests(), QStringList());
    }

private:
    QDateTime* m_clock = nullptr;
};

QTEST_GUILESS_MAIN(TestEngineConnect)
#include "TestEngineConnect.moc"
