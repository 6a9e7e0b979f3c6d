/*
 * Runs the engine's Connect against a simulated receiver in a process of its own and checks the
 * requests that arrive there, the states announced, the info entries and the messages. A test
 * starts the simulator on a free loopback address, hands the engine a settings bag pointing to it,
 * connects and waits in the event loop until the steps have ended. The simulator's request list is
 * emptied by each reading, so the order of takeRequests() calls decides which requests a
 * comparison sees. The PC clock is replaced by a fake before every test.
 */
#include "FakeClock.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/ComError.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <clocale>

using namespace TevoxEngine10;

namespace {

// The port is the same everywhere; what differs is the loopback address, chosen so that this port
// is free on it.
constexpr quint16 HttpPort = 8080;

// The sync setting is passed as text so that a test can also give one that is no number. The bag
// is shared with the engine, which lets a test change an entry between two connects.
std::shared_ptr<clsZedParameterBag> settingsFor(const DboxSimProcess& receiver,
                                                const char* syncTime)
{
    auto bag = std::make_shared<clsZedParameterBag>();
    bag->setSItem("DBoxIPAdress", receiver.receiverAddress());
    bag->setSItem("TevoxSyncTime", syncTime);
    return bag;
}

// Connects and waits until the engine has taken in the receiver's answers; the error that ended
// the steps, if any.
std::optional<QString> connectAndWait(clsTevoxEngine& engine)
{
    // The spy is set up before Connect(), so that a failure signalled during the call itself is
    // caught too.
    QSignalSpy failed(&engine, &clsTevoxEngine::ConnectFailed);
    engine.Connect();
    // qWaitFor() keeps the event loop running, without which the engine would not get the answers.
    // The limit turns a hanging connect into an error text instead of a hanging test.
    if (!QTest::qWaitFor([&] { return !engine.isConnecting(); }, 30000))
        return QStringLiteral("still connecting after 30 s");
    // No error does not mean connected: a receiver that is switched off also ends here, with the
    // state Disconnected.
    if (failed.isEmpty())
        return std::nullopt;
    return failed[0][0].toString();
}

QStringList infoEntries(clsTevoxEngine& engine)
{
    // The entry for key "1" comes first, so index 3 is key "4", the web server's version.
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
    // Qt Test calls this before each test function and each of its data rows; installing the fake
    // also resets the remembered time to an invalid one.
    void init() { m_clock = FakeClock::install(); }

    void receiverNotAnswering_data()
    {
        QTest::addColumn<QStringList>("options");
        // No HTTP at all and an empty info page must lead to the same result: no receiver there.
        QTest::newRow("receiver off") << QStringList{"--refuse-http"};
        QTest::newRow("empty info") << QStringList{"--empty-info"};
    }
    void receiverNotAnswering()
    {
        QFETCH(QStringList, options);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start(options), qPrintable(receiver.errorString()));
        clsTevoxEngine engine;
        // The clock setting is on, so the missing time requests below show that the steps stopped
        // early and not that the clock was switched off.
        engine.Init(settingsFor(receiver, "1"));
        // A version left over from an earlier receiver; Connect has to clear it even though no new
        // one arrives.
        engine.dBoxInfo()->setSItem("4", "2");
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        // An absent receiver is an outcome and not a failure: no error, but one announcement of
        // Disconnected.
        QCOMPARE(connectAndWait(engine), std::nullopt);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0][0].toInt(), int(Disconnected));
        // QStringList(4) is four empty strings, one for each info entry.
        QCOMPARE(infoEntries(engine), QStringList(4));
        for (const QString& request : receiver.takeRequests())
            QVERIFY2(!request.contains("popup") && !request.contains("time"), qPrintable(request));
    }

    // A server that does not know the popup page it is sent to (its version answer promises
    // another) has answered everything else: connected, and the refusal noted in the messages.
    void greetingAndFarewellPerFirmware_data()
    {
        QTest::addColumn<QString>("server");  // the web server's generation
        QTest::addColumn<QString>("version"); // its answer to "/control/info?httpdversion"
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("farewell");
        QTest::addColumn<QString>("refusal"); // why the greeting was not shown; "" when it was
        const QString oldGreeting = "/control/popup=Streamingserver bereit!";
        const QString oldFarewell = "/control/popup=Streamingserver wurde beendet!";
        const QString greeting = "/control/message?popup=Streamingserver bereit!";
        const QString farewell = "/control/message?popup=Streamingserver beendet!";
        // The first value decides which pages the simulator knows, the second which call the
        // engine chooses. In the first three rows they agree, in the last three they do not.
        QTest::newRow("1") << "1"
                           << "1" << oldGreeting << oldFarewell << "";
        QTest::newRow("2") << "2"
                           << "2" << greeting << farewell << "";
        // Every server since 2004: the message call of "2" still works.
        QTest::newRow("3") << "3"
                           << "3" << greeting << farewell << "";
        QTest::newRow("1 from nhttpd of 2002-09: 404")
            << "2"
            << "1" << oldGreeting << oldFarewell << "Seite nicht vorhanden (HTTP 404)";
        QTest::newRow("2 from nhttpd of 2002-08: 404")
            << "1"
            << "2" << greeting << farewell << "Seite nicht vorhanden (HTTP 404)";
        QTest::newRow("1 from yhttpd: 501")
            << "3"
            << "1" << oldGreeting << oldFarewell << "Fehler im Receiver (HTTP 501)";
    }
    void greetingAndFarewellPerFirmware()
    {
        QFETCH(QString, server);
        QFETCH(QString, version);
        QFETCH(QString, greeting);
        QFETCH(QString, farewell);
        QFETCH(QString, refusal);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start({"--httpdversion", server, "--httpdversion-answer", version}),
                 qPrintable(receiver.errorString()));
        {
            // The engine lives in a block of its own because its destruction is part of the test:
            // that is what sends the farewell.
            clsTevoxEngine engine;
            // With the clock setting off no clock pages are asked, so the greeting is the last
            // request of the connect.
            engine.Init(settingsFor(receiver, "0"));
            QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
            QCOMPARE(connectAndWait(engine), std::nullopt);
            QCOMPARE(states.size(), 1);
            QCOMPARE(engine.ConnectionState(), Connected);
            QCOMPARE(engine.dBoxInfo()->sItem("4"), version);
            QVERIFY(!engine.dBoxInfo()->sItem("1").isEmpty());
            const QStringList requests = receiver.takeRequests();
            // The version has to be known before the greeting, since it selects the form of the
            // call; hence the greeting comes sixth.
            QCOMPARE(requests.mid(0, 5),
                     QStringList({"/control/info", "/control/info", "/control/info?version",
                                  "/control/info?settings", "/control/info?httpdversion"}));
            QCOMPARE(requests.mid(5), QStringList{greeting});
            const QString lines = engine.Messages();
            if (refusal.isEmpty()) {
                QCOMPARE(lines, QString());
            } else {
                // One line only, and its end is compared; what stands before the text is left
                // open.
                QCOMPARE(lines.count("\r\n"), 1);
                QVERIFY2(lines.endsWith(" Meldung auf dem Receiver nicht angezeigt: http://" +
                                        receiver.receiverAddress() + greeting + ": " + refusal +
                                        "\r\n"),
                         qPrintable(lines));
            }
        }
        // Said on the requests' worker after the engine has gone.
        QStringList afterwards;
        // Each try adds what has arrived since the last one, because takeRequests() hands a
        // request out only once.
        QTRY_VERIFY((afterwards += receiver.takeRequests()).contains(farewell));
        // The farewell is sent even when the greeting was refused, and nothing else follows it.
        QCOMPARE(afterwards, QStringList{farewell});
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
        // The invalid time has two uses in the test: it is the value of a fake clock that was
        // never set, and it says that the clock pages must not be asked.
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
        // The byte array makes a copy: the text setlocale() returns may be overwritten by the next
        // call.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        // This fails where the locale is not installed, so all the locales of the rows are needed
        // on the machine.
        QVERIFY(std::setlocale(LC_ALL, locale.constData()));
        const std::optional<QString> error = connectAndWait(engine);
        // Put back before the first comparison, because a failing QCOMPARE leaves the function at
        // once and would hand the foreign locale on to the next tests.
        std::setlocale(LC_ALL, previous.constData());
        QCOMPARE(error, std::nullopt);
        QCOMPARE(engine.ConnectionState(), Connected);
        QCOMPARE(*m_clock, expected);
        const QStringList requests = receiver.takeRequests();
        QCOMPARE(requests.contains("/control/gettime"), expected.isValid());
        QCOMPARE(requests.contains("/control/getdate"), expected.isValid());
    }

    // Today's firmware lacks pages of the dBox2 era ("?settings" answers "error", the clock pages
    // are not found): connected and greeted all the same, with what it answered, its clock left
    // alone and no message.
    void todaysReceiverLacksOldPages_data()
    {
        QTest::addColumn<QString>("syncTime");
        // Asked or not, the clock must stay alone; the second row differs only in the two extra
        // requests.
        QTest::newRow("clock not asked") << "0";
        QTest::newRow("clock asked") << "1";
    }
    void todaysReceiverLacksOldPages()
    {
        QFETCH(QString, syncTime);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start({"--generation", "today"}), qPrintable(receiver.errorString()));
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, qPrintable(syncTime)));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        QCOMPARE(connectAndWait(engine), std::nullopt);
        QCOMPARE(states.size(), 1);
        QCOMPARE(engine.ConnectionState(), Connected);
        QCOMPARE(*m_clock, QDateTime());
        const QStringList info = infoEntries(engine);
        // The line break is part of the expected entry: the info answer is kept as it was sent.
        QCOMPARE(info.at(0), "Tuxbox-Neutrino 2026.7.53\n");
        QVERIFY2(info.at(1).startsWith("version="), qPrintable(info.at(1)));
        // The "error" answer to the settings page becomes an empty entry, and the version after it
        // is still taken in.
        QCOMPARE(info.mid(2), QStringList({"", "3"}));
        QCOMPARE(engine.Messages(), QString());
        QStringList expected{"/control/info",
                             "/control/info",
                             "/control/info?version",
                             "/control/info?settings",
                             "/control/info?httpdversion",
                             "/control/message?popup=Streamingserver bereit!"};
        // The clock comes after the greeting, so a receiver without clock pages has been greeted
        // by then.
        if (syncTime == "1")
            expected << "/control/gettime"
                     << "/control/getdate";
        QCOMPARE(receiver.takeRequests(), expected);
    }

    void refusedClockIsReportedAndConnectGoesOn()
    {
        // Replaces the fake from init() by one that refuses; it still remembers the value first.
        m_clock = FakeClock::install(true);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start());
        clsTevoxEngine engine;
        engine.Init(settingsFor(receiver, "1"));
        QCOMPARE(connectAndWait(engine), std::nullopt);
        QCOMPARE(engine.ConnectionState(), Connected);
        // A valid time here proves that the engine did try to set the clock and was turned down.
        QVERIFY(m_clock->isValid());
        QVERIFY(engine.Messages().contains("Uhrzeit"));
    }

    void errorInTheMiddleKeepsWhatWasDone()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start({"--httpdversion", "2"}));
        clsTevoxEngine engine;
        // The value is no number, and it is needed only after the greeting. So the version and the
        // greeting are there when the error comes.
        engine.Init(settingsFor(receiver, "kaputt"));
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        const std::optional<QString> error = connectAndWait(engine);
        QVERIFY(error && error->contains("TevoxSyncTime"));
        // Unlike an absent receiver, this error announces no state at all; it is told by
        // ConnectFailed alone, naming the setting.
        QCOMPARE(states.size(), 0);
        QCOMPARE(engine.ConnectionState(), Disconnected);
        QCOMPARE(engine.dBoxInfo()->sItem("4"), "2");
        QVERIFY(receiver.takeRequests().contains("/control/message?popup=Streamingserver bereit!"));
    }

    void settingsAreReadAtEachConnect()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start({"--httpdversion", "1"}));
        // Kept in a variable because the same bag gets another address while the engine is using
        // it.
        auto settings = settingsFor(receiver, "0");
        {
            clsTevoxEngine engine;
            engine.Init(settings);
            QCOMPARE(connectAndWait(engine), std::nullopt);
            QCOMPARE(engine.dBoxInfo()->sItem("4"), "1");

            // A failed Connect after a good one clears the version: no farewell at the end.
            // Nothing listens on port 1 there.
            settings->setSItem("DBoxIPAdress",
                               receiver.receiverAddress().section(':', 0, 0) + ":1");
            QCOMPARE(connectAndWait(engine), std::nullopt);
            QCOMPARE(engine.ConnectionState(), Disconnected);
            QCOMPARE(engine.dBoxInfo()->sItem("4"), QString());
            // Throws away the requests of the good connect, greeting included, so that the list
            // below can be compared with an empty one.
            receiver.takeRequests();
        }
        QCOMPARE(receiver.takeRequests(), QStringList());
    }

    // A Connect to an address where no receiver answers leaves nothing of the last receiver:
    // neither answers still under way (the worker asks one after the other, so they have ended
    // when the new ones arrive) nor answers taken in before.
    void anAddressWithoutReceiverLeavesNothingOfTheLast_data()
    {
        QTest::addColumn<QStringList>("options"); // the last receiver's
        QTest::addColumn<bool>("lastAnswered");   // its answers were taken in before
        QTest::addColumn<bool>("silent"); // the new address takes connections and says nothing
        QTest::addColumn<QString>("error");
        // The delay keeps the first receiver's answers under way while the second Connect begins.
        // The refused connection ends without an error text.
        QTest::newRow("refusing, the last still asked")
            << QStringList{"--http-delay", "1000", "--httpdversion", "2"} << false << false << "";
        // A connection that is accepted but never answered ends in a timeout, which is reported as
        // an error as well as by the state.
        QTest::newRow("silent, the last connected")
            << QStringList{"--httpdversion", "2"} << true << true
            << QString::fromUtf8("Zeitüberschreitung");
    }
    void anAddressWithoutReceiverLeavesNothingOfTheLast()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, lastAnswered);
        QFETCH(bool, silent);
        QFETCH(QString, error);
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY(receiver.start(options));
        auto settings = settingsFor(receiver, "0");
        clsTevoxEngine engine;
        engine.Init(settings);
        if (lastAnswered) {
            QCOMPARE(connectAndWait(engine), std::nullopt);
            QCOMPARE(engine.dBoxInfo()->sItem("4"), "2");
        } else {
            // Not waited for: it is enough that the first request has reached the receiver, so
            // that its answer is still outstanding.
            engine.Connect();
            QStringList asked;
            QTRY_VERIFY((asked += receiver.takeRequests()).contains("/control/info"));
        }
        // From here on only requests made after the change of address count.
        receiver.takeRequests();

        // The first receiver still holds the port on its own address, so the free address found
        // here is a different one.
        const QString newAddress = freeLoopbackAddress({HttpPort});
        QTcpServer silentServer;
        if (silent)
            QVERIFY(silentServer.listen(QHostAddress(newAddress), HttpPort));
        // The silent case points to the listening server on port 8080, the refusing one to port 1,
        // where nothing listens.
        settings->setSItem("DBoxIPAdress",
                           QStringLiteral("%1:%2").arg(newAddress).arg(silent ? HttpPort : 1));
        // Set up after the first connect, so its announcement is not counted.
        QSignalSpy states(&engine, &clsTevoxEngine::ConnectionStateChanged);
        const std::optional<QString> failure = connectAndWait(engine);
        // An empty expected text means that there must be no failure at all, not just any text.
        QVERIFY2(error.isEmpty() ? !failure : failure && failure->contains(error),
                 qPrintable(failure.value_or("no error")));
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0][0].toInt(), int(Disconnected));
        QCOMPARE(infoEntries(engine), QStringList(4));
        // A late answer of the first receiver must not make the engine greet it.
        QVERIFY(receiver.takeRequests().filter("popup").isEmpty());
    }

private:
    // Points to a static inside FakeClock::install(), so it is not owned here and stays valid
    // after the clock itself is replaced.
    QDateTime* m_clock = nullptr;
};

// Runs with a core application only: the event loop is needed, a display is not.
QTEST_GUILESS_MAIN(TestEngineConnect)
#include "TestEngineConnect.moc"
