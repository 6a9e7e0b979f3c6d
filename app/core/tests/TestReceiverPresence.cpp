#include "RecordingServerFixture.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "components/ReceiverWeb/HttpGetter.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr quint16 HttpPort = 8080;
const QString Greeting = QStringLiteral("/control/message?popup=Streamingserver bereit!");

// Probes every 100 ms.
void probeOften(RecordingServerFixture& f)
{
    f.server.presence().setIntervals(100, 100);
}

} // namespace

class TestReceiverPresence : public QObject
{
    Q_OBJECT

private slots:
    // A receiver switched on after Tevox is connected to and greeted once, and what it offers
    // for recording is found from its answers (the dBox2 sends record commands); switched off,
    // it is announced gone and nothing is known of it; on again, connected and greeted again.
    void followsTheReceiverOffAndOn()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start({"--refuse-http"}), qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver);
        probeOften(f);
        QCOMPARE(f.picture(), "Disconnected");
        QCOMPARE(f.view.trayStates.last().second, "Tevox - DBox konnte nicht erreicht werden.");

        for (int round = 0; round < 2; ++round) {
            QVERIFY2(receiver.switchHttp(true), qPrintable(receiver.errorString()));
            QTRY_COMPARE(f.picture(), "Connected");
            QCOMPARE(f.view.trayStates.last().second,
                     "Tevox - verbunden mit " + receiver.receiverAddress());
            QTRY_COMPARE(f.view.receiverOffers, "sendet Aufnahmebefehle");
            QVERIFY2(receiver.switchHttp(false), qPrintable(receiver.errorString()));
            QTRY_COMPARE(f.picture(), "Disconnected");
            QTRY_COMPARE(f.view.receiverOffers, "");
            QCOMPARE(receiver.takeRequests().count(Greeting), 1);
        }
        QCOMPARE(f.pictures(), QStringList({"Disconnected", "Connected", "Disconnected",
                                            "Connected", "Disconnected"}));
    }

    // Today's receiver lacks pages of the dBox2 era; it is connected to and greeted all the same,
    // without a message, and Tevox records from it.
    void todaysReceiverIsConnectedAndRecordedByTevox()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort}), HttpPort);
        QVERIFY2(receiver.start({"--generation", "today"}), qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver);
        QCOMPARE(f.picture(), "Connected");
        QCOMPARE(f.view.trayStates.last().second,
                 "Tevox - verbunden mit " + receiver.receiverAddress());
        QTRY_COMPARE(f.view.receiverOffers, "Aufnahme durch Tevox");
        QCOMPARE(f.view.messages, QString());
        const QStringList requests = receiver.takeRequests();
        QCOMPARE(requests.count(Greeting), 1);
        QVERIFY2(requests.contains("/control/getchannelid"), qPrintable(requests.join(' ')));
    }

    // A receiver still booting when Tevox starts (its web server takes connections and answers
    // nothing yet, so the first Connect times out) is found within the watch's interval once it
    // answers, here 20 s after Tevox.
    void receiverBootingAtStartIsFoundLater()
    {
        constexpr int AwayMs = 5000;
        constexpr int BootMs = 20000;
        QElapsedTimer sinceStart;
        sinceStart.start();
        const QString address = freeLoopbackAddress({HttpPort});
        auto booting = std::make_unique<QTcpServer>();
        QVERIFY(booting->listen(QHostAddress(address), HttpPort));
        RecordingServerFixture f(QStringLiteral("%1:%2").arg(address).arg(HttpPort));
        f.server.presence().setIntervals(AwayMs, ReceiverPresence::ConnectedProbeMs);
        // German, with the time it happened; libcurl's English explanation is for the log only.
        const QString timedOut =
            f.view.messages.split("\r\n").filter("Zeitüberschreitung").value(0);
        QVERIFY2(QRegularExpression(
                     "^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d .*: Zeitüberschreitung$")
                     .match(timedOut)
                     .hasMatch(),
                 qPrintable(f.view.messages));
        const auto connected = [&] {
            return !f.view.trayStates.isEmpty() && f.picture() == "Connected";
        };
        QTest::qWait(int(std::max<qint64>(0, BootMs - sinceStart.elapsed())));
        QVERIFY(!connected());

        booting.reset();
        DboxSimProcess receiver(address, HttpPort);
        QVERIFY2(receiver.start(), qPrintable(receiver.errorString()));
        // A probe already under way may still meet the booting server and time out.
        QTRY_VERIFY_WITH_TIMEOUT(connected(),
                                 AwayMs + 2 * HttpGetter::DefaultRequestTimeoutMs + 2000);
        QCOMPARE(receiver.takeRequests().count(Greeting), 1);
    }

    // A receiver that stops answering its web interface during a recording is left alone until
    // the recording ends; then it counts as gone.
    void noProbeDuringARecording()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort, 31339}), HttpPort);
        QVERIFY2(receiver.start({"--stream"}), qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver);
        probeOften(f);
        QCOMPARE(f.picture(), "Connected");
        QVERIFY2(receiver.command("record --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Streaming");
        QVERIFY2(receiver.switchHttp(false), qPrintable(receiver.errorString()));
        const auto engine = f.server.engine();
        const QString part = HarvexCapture::partPath(engine->FileSystemInfo()->sItem("1"), 1);
        // Many probe periods pass while the stream grows.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 10000);
        const qint64 written = QFileInfo(part).size();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > written + 200000, 10000);
        QCOMPARE(f.picture(), "Streaming");

        QVERIFY2(receiver.command("stop --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Disconnected");
        QCOMPARE(f.pictures(),
                 QStringList({"Connected", "Streaming", "Connected", "Disconnected"}));
    }

    // A record command ends the running recording and then cannot start its own (the grab folder
    // takes no file): nothing records, so the receiver is probed again and found gone.
    void probedAgainAfterAFailedSecondStart()
    {
        DboxSimProcess receiver(freeLoopbackAddress({HttpPort, 31339}), HttpPort);
        QVERIFY2(receiver.start({"--stream"}), qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver);
        probeOften(f);
        QVERIFY2(receiver.command("record --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Streaming");
        f.settings->setSItem("TevoxGrabPath", "/proc/");
        QVERIFY2(receiver.command("record --title Zweite --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.server.engine()->ConnectionState(), TevoxEngine10::Connected);
        QVERIFY2(f.view.trayStates.last().second.startsWith("Tevox - Aufnahme fehlgeschlagen: "),
                 qPrintable(f.view.trayStates.last().second));

        QVERIFY2(receiver.switchHttp(false), qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.server.engine()->ConnectionState(), TevoxEngine10::Disconnected);
    }
};

QTEST_GUILESS_MAIN(TestReceiverPresence)
#include "TestReceiverPresence.moc"
