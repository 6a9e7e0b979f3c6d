#include "DboxSimProcess.h"
#include "EndToEnd.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace EndToEnd;

namespace {

constexpr quint16 HttpPort = 8080;

} // namespace

class TestHeadlessRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordFromStartToStop()
    {
        QTemporaryDir work;
        QDir().mkpath(work.path() + "/grab");
        const QString address = freeLoopbackAddress(HttpPort);
        const quint16 commandPort = freeCommandPort();
        DboxSimProcess receiver(address, HttpPort);
        const QString registry = work.filePath("registry.ini");
        QVERIFY(writeRegistry(registry, receiver.receiverAddress(), commandPort,
                              work.filePath("grab")));
        QVERIFY2(receiver.start({"--stream", "--httpdversion", "2", "--recorder",
                                 QStringLiteral("127.0.0.1:%1").arg(commandPort)}),
                 qPrintable(receiver.errorString()));

        TevoxProcess tevox(registry, {"--headless"});
        const QString connected = "Tevox - verbunden mit " + receiver.receiverAddress();
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(receiver.command("record"));
        QVERIFY2(tevox.waitForLine("Tevox - Tagesschau von Das Erste wird aufgenommen."),
                 qPrintable(tevox.output()));
        QTest::qWait(5000);
        QVERIFY(receiver.command("stop"));
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);

        QCOMPARE(recordingFaults(work.filePath("grab")), QString());
        QCOMPARE(QDir(work.filePath("grab")).entryList({"*.txt"}, QDir::Files).size(), 1);
        // The receiver was greeted and told goodbye.
        const QStringList requests = receiver.takeRequests();
        QVERIFY(requests.contains("/control/message?popup=Streamingserver beendet!"));
    }

    // A file-size limit (ulimit -f) ends the writing like a full disk, not the program.
    void fileSizeLimitIsAWriteError()
    {
        constexpr int LimitKiB = 1024;
        QTemporaryDir work;
        QDir().mkpath(work.filePath("grab"));
        const QString address = freeLoopbackAddress(HttpPort);
        const quint16 commandPort = freeCommandPort();
        DboxSimProcess receiver(address, HttpPort);
        const QString registry = work.filePath("registry.ini");
        QVERIFY(writeRegistry(registry, receiver.receiverAddress(), commandPort,
                              work.filePath("grab")));
        QVERIFY2(receiver.start({"--stream", "--httpdversion", "2", "--recorder",
                                 QStringLiteral("127.0.0.1:%1").arg(commandPort)}),
                 qPrintable(receiver.errorString()));
        TevoxProcess tevox(registry, {"--headless"}, QProcessEnvironment::systemEnvironment(),
                           LimitKiB);
        const QString connected = "Tevox - verbunden mit " + receiver.receiverAddress();
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(receiver.command("record"));

        const QDir grab(work.filePath("grab"));
        const auto recordedBytes = [&grab] {
            const QFileInfoList files = grab.entryInfoList({"*.m2p"}, QDir::Files);
            return files.isEmpty() ? 0 : files.first().size();
        };
        // The capture reports the failed write of its part.
        QVERIFY2(tevox.waitForLineWith("[01].m2p: ", 30000), qPrintable(tevox.output()));
        // Past the limit the stream goes on arriving: the program must outlive the next writes.
        QTest::qWait(2000);
        QVERIFY2(tevox.running(), qPrintable(tevox.takeOutput()));
        QVERIFY(receiver.command("stop"));
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);
        QVERIFY(recordedBytes() <= LimitKiB * 1024);
        const QFileInfoList logs = grab.entryInfoList({"*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(logs.first().size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessRecording)
#include "TestHeadlessRecording.moc"
