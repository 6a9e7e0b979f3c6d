#include "DboxSimProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* ReceiverAddress = "127.0.0.200";
constexpr quint16 HttpPort = 8080;
constexpr quint16 CommandPort = 32200;

// Tevox --headless with a private registry; collects what it prints.
class HeadlessTevox
{
public:
    explicit HeadlessTevox(const QString& registryFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TEVOX_REGISTRY", registryFile);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(qEnvironmentVariable("TEVOX_BIN_DIR") + "/Tevox", {"--headless"});
    }
    ~HeadlessTevox()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until `count` printed lines equal `line`.
    bool waitForLine(const QString& line, int count = 1, int msecs = 15000)
    {
        QDeadlineTimer deadline(msecs);
        while (lines().count(line) < count) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return true;
    }

    QStringList lines() const { return QString::fromUtf8(m_output).split('\n'); }
    QString output() const { return QString::fromUtf8(m_output); }

    int terminate()
    {
        m_process.terminate();
        m_process.waitForFinished(15000);
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

QString ffprobeErrors(const QString& path, QString* codecs)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of",
                              "default=nw=1:nk=1", path});
    ffprobe.waitForFinished(30000);
    *codecs = QString::fromUtf8(ffprobe.readAllStandardOutput()).simplified();
    return QString::fromUtf8(ffprobe.readAllStandardError());
}

} // namespace

class TestHeadlessRecording : public QObject
{
    Q_OBJECT

private slots:
    void recordFromStartToStop()
    {
        QTemporaryDir work;
        QDir().mkpath(work.path() + "/grab");
        QFile registry(work.path() + "/registry.ini");
        QVERIFY(registry.open(QIODevice::WriteOnly));
        registry.write(
            QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n"
                           "DBoxIPAdress=%1:%2\r\nDBoxPort=%3\r\nTevoxGrabPath=%4/grab/\r\n"
                           "TevoxSyncTime=0\r\nTevoxWriteLog=1\r\nTevoxGrabEPG=1\r\n"
                           "HarvexEngineSplitFile=0\r\nHarvexEngineStreamType=1\r\n")
                .arg(ReceiverAddress)
                .arg(HttpPort)
                .arg(CommandPort)
                .arg(work.path())
                .toUtf8());
        registry.close();

        DboxSimProcess receiver(ReceiverAddress, HttpPort);
        QVERIFY2(receiver.start({"--stream", "--httpdversion", "2", "--recorder",
                                 QStringLiteral("127.0.0.1:%1").arg(CommandPort)}),
                 qPrintable(receiver.errorString()));

        HeadlessTevox tevox(registry.fileName());
        const QString connected =
            QStringLiteral("Tevox - verbunden mit %1:%2").arg(ReceiverAddress).arg(HttpPort);
        QVERIFY2(tevox.waitForLine(connected), qPrintable(tevox.output()));
        QVERIFY(receiver.command("record"));
        QVERIFY2(tevox.waitForLine("Tevox - Tagesschau von Das Erste wird aufgenommen."),
                 qPrintable(tevox.output()));
        QTest::qWait(5000);
        QVERIFY(receiver.command("stop"));
        QVERIFY2(tevox.waitForLine(connected, 2), qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);

        const QDir grab(work.path() + "/grab");
        const QStringList recordings = grab.entryList({"*.m2p"}, QDir::Files);
        QCOMPARE(recordings.size(), 1);
        QString codecs;
        QCOMPARE(ffprobeErrors(grab.filePath(recordings.first()), &codecs), QString());
        QCOMPARE(codecs, "mpeg2video mp2");
        const QStringList logs = grab.entryList({"*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(QFileInfo(grab.filePath(logs.first())).size() > 0);
        QCOMPARE(grab.entryList({"*.txt"}, QDir::Files).size(), 1);
        // The receiver was greeted and told goodbye.
        const QStringList requests = receiver.takeRequests();
        QVERIFY(requests.contains("/control/message?popup=Streamingserver beendet!"));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessRecording)
#include "TestHeadlessRecording.moc"
