#include "DboxSimProcess.h"
#include "FakeClock.h"
#include "FreeLoopback.h"
#include "RecordingNotifier.h"
#include "clsTevoxEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr quint16 HttpPort = 8080;
constexpr quint16 StreamPort = 31339;

const char* RecordCommand =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
    "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
    "\t\t<epgtitle>Tagesschau</epgtitle>\n\t\t<id>44d00016dca</id>\n"
    "\t\t<epgid>309903955495366031</epgid>\n\t\t<mode>1</mode>\n\t\t<videopid>101</videopid>\n"
    "\t\t<audiopids selected=\"102\">\n\t\t\t<audio pid=\"102\" name=\"Deutsch\"/>\n"
    "\t\t</audiopids>\n\t</record>\n</neutrino>\n";

struct Probe
{
    QStringList codecs;
    double duration = 0;
    QString errors;
};

// What ffprobe finds in a recording, errors included.
Probe probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name:format=duration",
                              "-of", "default=nw=1", path});
    ffprobe.waitForFinished(30000);
    Probe result;
    result.errors = QString::fromUtf8(ffprobe.readAllStandardError());
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("codec_name="))
            result.codecs << line.mid(11);
        else if (line.startsWith("duration="))
            result.duration = line.mid(9).toDouble();
    }
    return result;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList logLines(const QString& path)
{
    return QString::fromUtf8(contents(path)).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

class TestEngineRecording : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        explicit Fixture(int streamType, int splitMb = 0)
            : receiver(freeLoopbackAddress({HttpPort, StreamPort}), HttpPort),
              settings(std::make_shared<clsZedParameterBag>())
        {
            started = receiver.start({"--stream", "--httpdversion", "2", "--info2",
                                      QString::fromUtf8("Wetter für Sie")});
            settings->setSItem("DBoxIPAdress", receiver.receiverAddress());
            settings->setSItem("TevoxGrabPath", grab.path() + "/");
            settings->setNItem("HarvexEngineStreamType", static_cast<qint16>(streamType));
            settings->setNItem("HarvexEngineSplitFile", static_cast<qint16>(splitMb));
            settings->setNItem("TevoxGrabEPG", 1);
            settings->setNItem("TevoxWriteLog", 1);
            settings->setSItem("TevoxSyncTime", "0");
            engine.Init(settings);
        }

        // Records for about `seconds` while the status window would fetch messages.
        double record(double seconds)
        {
            QElapsedTimer clock;
            clock.start();
            engine.GrabStart(RecordCommand);
            while (clock.elapsed() < seconds * 1000) {
                QTest::qWait(250);
                messages += engine.Messages();
            }
            engine.GrabStop();
            const double recorded = clock.elapsed() / 1000.0;
            messages += engine.Messages();
            return recorded;
        }

        QStringList files(const QString& pattern) const
        {
            QStringList paths;
            for (const QString& name :
                 QDir(grab.path()).entryList({pattern}, QDir::Files, QDir::Name))
                paths << grab.path() + "/" + name;
            return paths;
        }

        DboxSimProcess receiver;
        bool started = false;
        QTemporaryDir grab;
        std::shared_ptr<clsZedParameterBag> settings;
        clsTevoxEngine engine;
        QString messages;
    };

private slots:
    void init()
    {
        m_notices = RecordingNotifier::install();
        FakeClock::install();
    }

    void programStreamPlaysAndEpgTextIsWritten()
    {
        Fixture f(1);
        QVERIFY2(f.started, qPrintable(f.receiver.errorString()));
        const double recorded = f.record(5);

        const QString m2p = f.engine.FileSystemInfo()->sItem("1");
        QVERIFY(m2p.endsWith(").m2p"));
        QCOMPARE(f.files("*.m2p").size(), 1);
        const Probe part = probe(f.files("*.m2p").first());
        QCOMPARE(part.errors, QString());
        QCOMPARE(part.codecs, QStringList({"mpeg2video", "mp2"}));
        QVERIFY2(qAbs(part.duration - recorded) < 1.0,
                 qPrintable(QString("%1 s of %2 s").arg(part.duration).arg(recorded)));

        QCOMPARE(contents(f.engine.FileSystemInfo()->sItem("5")),
                 QByteArray("Titel: Tagesschau\r\n\r\n\r\nGenre: Nachrichten\r\n\r\n\r\n"
                            "Beschreibung: Wetter f\xc3\xbcr Sie\r\n\r\n\r\n"));
        QVERIFY(!f.engine.StateMessages()->bEmpty());
        QVERIFY(m_notices->isEmpty());
    }

    void splitPartsEachPlay()
    {
        Fixture f(1, 1);
        QVERIFY(f.started);
        f.record(8);
        const QStringList parts = f.files("*.m2p");
        QVERIFY2(parts.size() >= 2, qPrintable(parts.join(", ")));
        QVERIFY(parts[0].endsWith(")[01].m2p"));
        for (const QString& part : parts) {
            const Probe found = probe(part);
            QVERIFY2(found.errors.isEmpty(), qPrintable(part + ": " + found.errors));
            QVERIFY2(found.codecs.contains("mpeg2video"), qPrintable(part));
        }
    }

    void elementaryStreamsDecode()
    {
        Fixture f(0);
        QVERIFY(f.started);
        f.record(4);
        const Probe video = probe(f.engine.FileSystemInfo()->sItem("3"));
        const Probe audio = probe(f.engine.FileSystemInfo()->sItem("2"));
        QCOMPARE(video.codecs, QStringList{"mpeg2video"});
        QCOMPARE(audio.codecs, QStringList{"mp2"});
        QVERIFY(video.errors.isEmpty() && audio.errors.isEmpty());
    }

    // Two recordings of the same programme in the same minute: nothing recorded before is lost,
    // and each log holds its own lines, its own summary last, and nothing of the other.
    void twoRecordingsKeepTheirOwnLogs()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.record(2);
        const QString firstLog = f.engine.FileSystemInfo()->sItem("4");
        const QString firstSummary = f.engine.LastSummary();
        const QString firstPart = HarvexCapture::partPath(f.engine.FileSystemInfo()->sItem("1"), 1);
        const QByteArray firstVideo = contents(firstPart);
        f.record(2);
        const QString secondLog = f.engine.FileSystemInfo()->sItem("4");
        QVERIFY(secondLog != firstLog);
        QVERIFY(f.engine.FileSystemInfo()->sItem("1") != firstPart);
        QCOMPARE(f.files("*.m2p").size(), 2);
        QCOMPARE(contents(firstPart), firstVideo);

        const QStringList first = logLines(firstLog);
        const QStringList second = logLines(secondLog);
        QVERIFY2(first.last().endsWith(" " + firstSummary), qPrintable(first.join('|')));
        QVERIFY2(second.last().endsWith(" " + f.engine.LastSummary()),
                 qPrintable(second.join('|')));
        QVERIFY(firstSummary.startsWith("Aufnahme beendet: "));
        for (const QStringList& log : {first, second})
            QCOMPARE(log.filter(" Aufnahme beendet: ").size(), 1);
        for (const QString& line : first)
            QVERIFY2(!second.contains(line), qPrintable(line));
        // The summary is still handed out after the stop, for the status window.
        QCOMPARE(f.messages.count(" Aufnahme beendet: "), 2);
        // A file for people: UTF-8.
        QVERIFY(contents(firstLog).contains("Kontinuit\xc3\xa4tsfehler"));
    }

    void failedLogWriteIsShownAndStopGoesOn()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.engine.GrabStart(RecordCommand);
        QTest::qWait(1000);
        f.engine.Messages();
        // The grab folder goes away while the recording runs.
        const QString moved = f.grab.path() + "-moved";
        QVERIFY(QDir().rename(f.grab.path(), moved));
        f.engine.GrabStop();
        QCOMPARE(*m_notices, QStringList{"Fehler beim Schreiben der Log-Datei!"});
        QCOMPARE(f.engine.ConnectionState(), TevoxEngine10::Connected);
        QDir(moved).removeRecursively();
    }

private:
    QStringList* m_notices = nullptr;
};

QTEST_GUILESS_MAIN(TestEngineRecording)
#include "TestEngineRecording.moc"
