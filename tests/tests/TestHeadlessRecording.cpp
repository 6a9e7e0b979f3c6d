#include "EndToEnd.h"
#include "components/ReceiverWeb/HttpGetter.h"
#include "tools/dboxsim/support/DboxSimProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace EndToEnd;

namespace {

// What the first part of the recording in `grab` holds so far.
qint64 recordedBytes(const QDir& grab)
{
    const QFileInfoList files = grab.entryInfoList({"*.m2p"}, QDir::Files);
    return files.isEmpty() ? 0 : files.first().size();
}

// Stands in for systemd's notification socket: what Tevox tells it through sd_notify, one
// datagram a message.
class NotifySocket
{
public:
    explicit NotifySocket(const QString& path) : m_path(path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        if (m_socket >= 0 &&
            ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ~NotifySocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool listening() const { return m_socket >= 0; }
    QString path() const { return m_path; }
    // Every message received so far, one a line of each datagram.
    QStringList messages()
    {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(m_socket, buffer, sizeof buffer, 0)) > 0)
            m_messages << QString::fromUtf8(buffer, got).split(u'\n', Qt::SkipEmptyParts);
        return m_messages;
    }

private:
    QString m_path;
    int m_socket = -1;
    QStringList m_messages;
};

} // namespace

class TestHeadlessRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordFromStartToStop()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        DboxSimProcess& receiver = bench.receiver;

        TevoxProcess tevox(bench.registryFile(), {"--headless"});
        const QString connected = bench.connectedText();
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(receiver.command("record"));
        QVERIFY2(tevox.waitForLine("Tevox - Tagesschau von Das Erste wird aufgenommen."),
                 qPrintable(tevox.output()));
        // Some GOPs of every stream, so the recording's check has something to judge.
        QTRY_VERIFY_WITH_TIMEOUT(recordedBytes(QDir(bench.grabFolder())) > 2 * 1024 * 1024, 30000);
        QVERIFY(receiver.command("stop"));
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);

        QCOMPARE(recordingFaults(bench.grabFolder()), QString());
        QCOMPARE(QDir(bench.grabFolder()).entryList({"*.txt"}, QDir::Files).size(), 1);
        // The receiver was greeted and told goodbye.
        const QStringList requests = receiver.takeRequests();
        QVERIFY(requests.contains("/control/message?popup=Streamingserver beendet!"));
    }

    // Under systemd the journal reads each line's priority from its prefix and adds the time
    // itself. A start says only what is so: no "not reachable" just before "verbunden". systemd
    // learns that Tevox is ready once it listens, how it stands, and that it stops.
    void underAServiceManagerEveryLineHasItsPriority()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        NotifySocket serviceManager(bench.work.filePath("notify"));
        QVERIFY(serviceManager.listening());
        QProcessEnvironment environment = terminalEnvironment();
        environment.insert("NOTIFY_SOCKET", serviceManager.path());
        // Qt warns of the missing runtime folder on standard error: with its priority too.
        environment.remove("XDG_RUNTIME_DIR");
        TevoxProcess tevox(bench.registryFile(), {"--headless"}, environment);
        QVERIFY2(tevox.waitForLine("<6>" + bench.connectedText()), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);
        const QStringList printed = tevox.lines().filter(QRegularExpression("."));
        QVERIFY2(printed.filter(QRegularExpression("^<[3467]>\\D")).size() == printed.size(),
                 qPrintable(tevox.output()));
        QVERIFY2(printed.filter("DBox konnte nicht erreicht werden").isEmpty(),
                 qPrintable(tevox.output()));
        const QStringList told = serviceManager.messages();
        const qsizetype ready = told.indexOf("READY=1");
        const qsizetype connected =
            told.indexOf("STATUS=verbunden mit " + bench.receiver.receiverAddress());
        QVERIFY2(ready >= 0 && connected >= 0 && told.last() == "STOPPING=1",
                 qPrintable(told.join(" | ")));
    }

    // SIGHUP from a terminal means the terminal is gone: Tevox ends as at SIGTERM, the recording
    // finished. From a service manager it is a reload: the new command port listens at once and
    // the recording goes on.
    void hangUp_data()
    {
        QTest::addColumn<QString>("invocation");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("terminal") << QString() << false;
        QTest::newRow("service manager") << "0b5d8a3c6e2f4d1e9a7b3c5d7e9f1a2b" << true;
    }
    void hangUp()
    {
        QFETCH(QString, invocation);
        QFETCH(bool, reloads);
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        QProcessEnvironment environment = terminalEnvironment();
        if (!invocation.isEmpty())
            environment.insert("INVOCATION_ID", invocation);
        TevoxProcess tevox(bench.registryFile(), {"--headless"}, environment);
        const QString stamp = reloads ? "<6>" : "";
        QVERIFY2(tevox.waitForLine(stamp + bench.connectedText()), qPrintable(tevox.output()));
        QVERIFY(bench.receiver.command("record"));
        const QDir grab(bench.grabFolder());
        QTRY_VERIFY_WITH_TIMEOUT(recordedBytes(grab) > 100 * 1024, 15000);

        const quint16 newPort = freeCommandPort();
        QVERIFY(writeRegistry(bench.registryFile(), bench.receiver.receiverAddress(), newPort,
                              bench.grabFolder()));
        QVERIFY(::kill(pid_t(tevox.pid()), SIGHUP) == 0);
        if (!reloads) {
            QCOMPARE(tevox.waitForExit(), 0);
            QCOMPARE(recordingFaults(bench.grabFolder()), QString());
            return;
        }
        QVERIFY2(tevox.waitForLine("<6>Einstellungen neu gelesen."), qPrintable(tevox.output()));
        QTcpSocket command;
        command.connectToHost(QHostAddress::LocalHost, newPort);
        QVERIFY2(command.waitForConnected(5000), qPrintable(tevox.takeOutput()));
        const qint64 before = recordedBytes(grab);
        QTRY_VERIFY_WITH_TIMEOUT(recordedBytes(grab) > before, 15000);
        QVERIFY(tevox.running());
        QCOMPARE(tevox.terminate(), 0);
        QCOMPARE(recordingFaults(bench.grabFolder()), QString());
    }

    // What a service manager sends at shutdown ends the recording as a stop command would.
    void terminationDuringARecordingFinishesIt()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        TevoxProcess tevox(bench.registryFile(), {"--headless"});
        QVERIFY2(tevox.waitForLine(bench.connectedText()), qPrintable(tevox.output()));
        QVERIFY(bench.receiver.command("record"));
        QVERIFY2(tevox.waitForLineWith("[01].m2p"), qPrintable(tevox.output()));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(bench.grabFolder()).entryInfoList({"*.m2p"}).value(0).size() > 100 * 1024, 15000);
        bench.receiver.takeRequests();

        QCOMPARE(tevox.terminate(), 0);
        QCOMPARE(recordingFaults(bench.grabFolder()), QString());
        QVERIFY(bench.receiver.takeRequests().contains(
            "/control/message?popup=Streamingserver beendet!"));
        // The notification carries the summary: duration, size, errors.
        const QStringList ended =
            tevox.lines().filter(QRegularExpression("^Aufnahme beendet: Tagesschau von Das Erste – "
                                                    "\\d+:\\d\\d:\\d\\d, .* MB in 1 Datei\\. "
                                                    "Kontinuitätsfehler: 0"));
        QVERIFY2(ended.size() == 1, qPrintable(tevox.output()));
    }

    // A reader of the output that goes away (Tevox --headless | head -1) costs nothing: the
    // recording started afterwards is finished at SIGTERM, its log written, the receiver told
    // goodbye, and Tevox ends as usual.
    void closedOutputPipeCostsNothing()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        DboxSimProcess& receiver = bench.receiver;
        QProcess tevox;
        QProcess head;
        QProcessEnvironment environment = terminalEnvironment();
        environment.insert("TEVOX_REGISTRY", bench.registryFile());
        tevox.setProcessEnvironment(environment);
        tevox.setStandardOutputProcess(&head);
        head.start("head", {"-1"});
        tevox.start(qEnvironmentVariable("TEVOX_BIN_DIR") + "/Tevox", {"--headless"});
        QVERIFY(head.waitForFinished(15000));
        // One whole line, with its time.
        const QString first = QString::fromUtf8(head.readAllStandardOutput());
        QVERIFY2(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT[^ ]+ [^\\n]+\\n$").match(first).hasMatch(),
            qPrintable(first));

        QStringList requests;
        const QString greeting = "/control/message?popup=Streamingserver bereit!";
        QTRY_VERIFY_WITH_TIMEOUT((requests += receiver.takeRequests()).contains(greeting), 15000);
        QVERIFY(receiver.command("record"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(bench.grabFolder()).entryInfoList({"*.m2p"}).value(0).size() > 100 * 1024, 15000);
        QCOMPARE(tevox.state(), QProcess::Running);

        tevox.terminate();
        QVERIFY(tevox.waitForFinished(15000));
        QCOMPARE(tevox.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tevox.exitCode(), 0);
        QCOMPARE(recordingFaults(bench.grabFolder()), QString());
        // Under load the simulator may print the request only after Tevox has given up waiting.
        QTRY_VERIFY_WITH_TIMEOUT((requests += receiver.takeRequests())
                                     .contains("/control/message?popup=Streamingserver beendet!"),
                                 HttpGetter::DefaultRequestTimeoutMs);
    }

    // A file-size limit (ulimit -f) ends the writing like a full disk, not the program.
    void fileSizeLimitIsAWriteError()
    {
        constexpr int LimitKiB = 1024;
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        DboxSimProcess& receiver = bench.receiver;
        TevoxProcess tevox(bench.registryFile(), {"--headless"}, terminalEnvironment(), LimitKiB);
        const QString connected = bench.connectedText();
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(receiver.command("record"));

        const QDir grab(bench.grabFolder());
        // The capture reports the failed write of its part.
        QVERIFY2(tevox.waitForLineWith("[01].m2p: ", 30000), qPrintable(tevox.output()));
        // Past the limit the stream goes on arriving: the program must outlive the next writes.
        QTest::qWait(2000);
        QVERIFY2(tevox.running(), qPrintable(tevox.takeOutput()));
        QVERIFY(receiver.command("stop"));
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);
        QVERIFY(recordedBytes(grab) <= LimitKiB * 1024);
        const QFileInfoList logs = grab.entryInfoList({"*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(logs.first().size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessRecording)
#include "TestHeadlessRecording.moc"
